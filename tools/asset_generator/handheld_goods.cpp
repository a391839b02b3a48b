/*
 * Paints a pen, a keychain, a phone case and a power bank with QPainter, in millimetre
 * coordinates. Shapes are laid down back to front, so a later fill hides the joins and ends of
 * earlier ones, and the order of calls matters. Metal and plastic shading comes from two shared
 * colour ramps, and the two flat products start from the same slab helper. Pen and brush carry
 * over from one step to the next, while clips are set between save and restore.
 */
#include "tools/asset_generator/paint_helpers.h"
#include "tools/asset_generator/product_drawings.h"

#include <QPainterPath>

namespace asset_generator {

namespace {

// Polished chrome for horizontal parts (top-lit) or vertical parts (left-lit).
QGradientStops chrome_stops()
{
    // Positions are fractions of whatever span the caller gives. On a band from y 0.5 to 11.5 the
    // white peak at 0.32 lands at y 4.02, a little above the middle, which makes a flat rectangle
    // look round.
    return stops({{0.00, QColor("#5e666d")},
                  {0.18, QColor("#d9dde0")},
                  {0.32, QColor("#ffffff")},
                  {0.50, QColor("#9ba2a8")},
                  {0.70, QColor("#5b636a")},
                  {0.86, QColor("#b9bfc4")},
                  {1.00, QColor("#7b838a")}});
}

// Both ends are grey so that a white part keeps a visible edge against the pale backdrop.
QGradientStops white_plastic_stops()
{
    return stops({{0.00, QColor("#b7bcc2")},
                  {0.10, QColor("#e4e7ea")},
                  {0.30, QColor("#ffffff")},
                  {0.55, QColor("#f2f4f6")},
                  {0.85, QColor("#d3d7dc")},
                  {1.00, QColor("#aeb4ba")}});
}

// A flat slab seen from the front: darker rounded rim, lighter face inset by `rim`.
void paint_slab(QPainter& p, const QRectF& rect, double radius, double rim, const QGradientStops& rim_stops,
                const QBrush& face)
{
    // The rim colour fills the whole slab; the face painted next leaves just the border of it
    // showing.
    p.fillPath(rounded(rect, radius), across(rect.left(), rect.right(), rim_stops));
    const QRectF inner = rect.adjusted(rim, rim, -rim, -rim);
    // Taking the rim off the radius keeps both corner arcs concentric: 11 - 1.8 = 9.2 for the
    // phone case, 9 - 2 = 7 for the power bank. Those callers repeat the results in their own clip
    // paths, so change them together.
    p.fillPath(rounded(inner, radius - rim), face);
    p.setPen(QPen(QColor(255, 255, 255, 150), 0.3));
    p.setBrush(Qt::NoBrush);
    // The inset of 0.15 is half the pen width, which keeps the highlight on the face instead of
    // spilling onto the rim.
    p.drawPath(rounded(inner.adjusted(0.15, 0.15, -0.15, -0.15), radius - rim));
}

} // namespace

void draw_pen(QPainter& p)
{
    // Lying pen, tip to the left; gradients run top to bottom.
    const auto band = [&](const QRectF& rect, double radius, const QGradientStops& gradient_stops) {
        // fillPath uses neither the current pen nor the current brush, so bands can be mixed with
        // outlined shapes without resetting the painter.
        p.fillPath(rounded(rect, radius), down(rect.top(), rect.bottom(), gradient_stops));
    };
    // The cone is symmetric about y 6, the middle of the 12 mm height, and runs to x 8, under the
    // grip that starts at x 7, so no gap opens between them.
    QPainterPath tip;
    tip.moveTo(0.4, 5.6);
    tip.lineTo(8, 2.6);
    tip.lineTo(8, 9.4);
    tip.lineTo(0.4, 6.4);
    tip.closeSubpath();
    p.fillPath(tip, down(2.6, 9.4, chrome_stops()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#2b3035"));
    p.drawEllipse(QPointF(0.6, 6), 0.6, 0.6);

    band(QRectF(7, 1.5, 25, 9), 1.2,
         stops({{0.0, QColor("#1f272d")},
                {0.3, QColor("#56626b")},
                {0.6, QColor("#2e373e")},
                {1.0, QColor("#161b1f")}}));
    p.setPen(QPen(QColor(0, 0, 0, 80), 0.25));
    // Ridges run from x 9 to x 30.6, which keeps them off the grip's rounded ends at 7 and 32.
    for (double x = 9; x < 31; x += 1.2) {
        p.drawLine(QPointF(x, 1.8), QPointF(x, 10.2));
    }
    band(QRectF(33, 0, 93.5, 12), 2.0, white_plastic_stops());
    // Painted after the grip and the barrel because it covers the 1 mm gap between them, from x 32
    // to 33.
    band(QRectF(31, 0.5, 3.5, 11), 0.8, chrome_stops());
    p.save();
    p.setClipRect(QRectF(34, 0, 91, 12));
    // A soft streak, brightest at y 3.0 and gone at 2.2 and 3.8. Its square right end at x 125
    // disappears under the ring painted next, which starts at 124.5.
    p.fillRect(QRectF(34, 2.2, 91, 1.6), down(2.2, 3.8,
                                              stops({{0.0, QColor(255, 255, 255, 0)},
                                                     {0.5, QColor(255, 255, 255, 230)},
                                                     {1.0, QColor(255, 255, 255, 0)}})));
    p.restore();
    band(QRectF(124.5, 0.5, 3.0, 11), 0.8, chrome_stops());
    QPainterPath top_cap;
    top_cap.moveTo(127.3, 0.6);
    top_cap.lineTo(135.5, 1.6);
    top_cap.quadTo(137.6, 1.9, 137.6, 4.0);
    top_cap.lineTo(137.6, 8.0);
    top_cap.quadTo(137.6, 10.1, 135.5, 10.4);
    top_cap.lineTo(127.3, 11.4);
    top_cap.closeSubpath();
    p.fillPath(top_cap, down(0.6, 11.4, white_plastic_stops()));
    // Overlaps the cap by 0.6 mm and ends at x 140, the full length of the pen.
    band(QRectF(137.0, 3.4, 3.0, 5.2), 1.3, chrome_stops());

    // The clip faces the camera down the middle of the cap, its shadow just below.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 50, 60));
    // Lies 0.6 mm right of the clip and reaches 1 mm below it, so that strip stays visible once
    // the clip is painted on top.
    p.drawRoundedRect(QRectF(112.6, 4.6, 20, 4.4), 2.0, 2.0);
    band(QRectF(112, 3.8, 20.5, 4.2), 2.1, chrome_stops());
    band(QRectF(129.0, 3.3, 5.0, 5.4), 1.0, chrome_stops());
}

void draw_keychain(QPainter& p)
{
    // Split ring first: the tag hides the part that passes behind it.
    p.setBrush(Qt::NoBrush);
    // The outer turn reaches 5.45 + 0.4 = 5.85 mm from here, so its top edge is at y 0.25, still
    // inside the layer.
    const QPointF ring_centre(17.5, 6.1);
    QLinearGradient ring_gradient(11, 0, 24, 12);
    ring_gradient.setStops(chrome_stops());
    // Two turns of wire: that is what makes it read as a split ring.
    const auto paint_ring = [&] {
        for (const double radius : {5.45, 4.75}) {
            // The 0.8 stroke under the 0.6 one leaves a dark edge of 0.1 mm on both sides of the
            // wire. With radii 0.7 apart, the facing edges of the two turns fall together as a
            // single dark line.
            p.setPen(QPen(QColor(112, 121, 129), 0.8));
            p.drawEllipse(ring_centre, radius, radius);
            p.setPen(QPen(QBrush(ring_gradient), 0.6));
            p.drawEllipse(ring_centre, radius, radius);
        }
    };
    paint_ring();

    QPainterPath hole;
    hole.addEllipse(QPointF(17.5, 11.2), 1.9, 1.9);
    const QRectF tag(0, 7.5, 35, 47.5);
    // Subtracting the hole leaves real transparency there, so the backdrop and the ring can be
    // seen through the tag.
    QPainterPath outline = rounded(tag, 6.5).subtracted(hole);
    p.fillPath(outline, across(0, 35, chrome_stops()));

    const QRectF face = tag.adjusted(1.3, 1.3, -1.3, -1.3);
    QLinearGradient satin(face.topLeft(), face.bottomRight());
    satin.setStops(stops({{0.00, QColor("#f3f5f6")},
                          {0.30, QColor("#d3d8dc")},
                          {0.55, QColor("#eef1f2")},
                          {0.80, QColor("#c4cacf")},
                          {1.00, QColor("#dde1e4")}}));
    QPainterPath face_path = rounded(face, 5.2).subtracted(hole);
    p.fillPath(face_path, satin);
    p.save();
    p.setClipPath(face_path);
    // Strokes cross the full rectangle; the clip keeps them out of the hole and the rounded
    // corners.
    paint_strokes(p, face, Qt::Horizontal, 500, 23, 0.06, 30);
    p.restore();
    p.setPen(QPen(QColor(60, 70, 80, 140), 0.35));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(17.5, 11.2), 2.2, 2.2);
    p.setPen(QPen(QColor(255, 255, 255, 170), 0.3));
    p.drawPath(rounded(face.adjusted(0.1, 0.1, -0.1, -0.1), 5.1));

    // The ring shows again through the hole.
    p.save();
    p.setClipPath(hole);
    // Draws full circles again, cut to the hole by the clip. It relies on the NoBrush set above:
    // with a brush active the circles would be filled in.
    paint_ring();
    p.restore();
}

void draw_phone_case(QPainter& p)
{
    // Matte white case seen from the back, camera opening at the upper left.
    const QRectF outer(0, 0, 75, 155);
    QLinearGradient face(0, 0, 75, 155);
    face.setStops(stops({{0.0, QColor("#fdfdfd")}, {0.5, QColor("#f1f3f5")}, {1.0, QColor("#e0e4e8")}}));
    paint_slab(p, outer, 11, 1.8, white_plastic_stops(), face);
    p.save();
    // Same inset and radius as the slab's face, so neither speckles nor glare reach the rim.
    p.setClipPath(rounded(outer.adjusted(1.8, 1.8, -1.8, -1.8), 9.2));
    paint_speckles(p, outer, 6000, 31, 0.12, 18);
    paint_glare(p, QRectF(6, 0, 9, 155), 70);
    p.restore();

    const QRectF opening(5, 4.5, 22.5, 19.5);
    // The surround is 0.8 mm larger on each side, and its radius grows by the same amount to stay
    // parallel to the opening.
    p.fillPath(rounded(opening.adjusted(-0.8, -0.8, 0.8, 0.8), 5.8),
               across(opening.left(), opening.right(), white_plastic_stops()));
    p.fillPath(rounded(opening, 5), down(opening.top(), opening.bottom(),
                                         stops({{0.0, QColor("#151a1e")}, {1.0, QColor("#2c343a")}})));
    const auto lens = [&](QPointF centre, double radius) {
        // The bright spot is shifted up and left by 0.3 of the radius, 1.08 mm for a 3.6 mm lens.
        // The far edge lies beyond the gradient's reach and keeps its darkest colour.
        QRadialGradient glass(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.2);
        glass.setStops(
            stops({{0.0, QColor("#4f6a7a")}, {0.35, QColor("#16232c")}, {1.0, QColor("#05080a")}}));
        p.setPen(QPen(QColor("#8b949b"), 0.5));
        p.setBrush(glass);
        p.drawEllipse(centre, radius, radius);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 130));
        p.drawEllipse(centre - QPointF(radius * 0.35, radius * 0.35), radius * 0.22, radius * 0.22);
    };
    lens(QPointF(11.6, 10.4), 3.6);
    lens(QPointF(11.6, 18.6), 3.6);
    p.setBrush(QColor("#f3e9c6"));
    p.setPen(QPen(QColor("#7d858c"), 0.3));
    p.drawEllipse(QPointF(21.4, 9.6), 1.6, 1.6);
    p.setBrush(QColor("#0b0e10"));
    p.drawEllipse(QPointF(21.4, 16.0), 0.6, 0.6);
}

void draw_powerbank(QPainter& p)
{
    // Glossy white face in an aluminium frame.
    const QRectF outer(0, 0, 62, 94);
    QLinearGradient face(0, 0, 30, 94);
    face.setStops(stops({{0.0, QColor("#ffffff")}, {0.6, QColor("#f0f2f4")}, {1.0, QColor("#dde1e5")}}));
    paint_slab(p, outer, 9, 2.0, chrome_stops(), face);
    const QRectF inner = outer.adjusted(2.0, 2.0, -2.0, -2.0);
    p.save();
    p.setClipPath(rounded(inner, 7));
    // A triangle over the upper left corner with a hard slanted edge, which reads as a reflection
    // on gloss.
    QPainterPath gloss;
    gloss.moveTo(0, 0);
    gloss.lineTo(40, 0);
    gloss.lineTo(0, 58);
    gloss.closeSubpath();
    p.fillPath(gloss, QColor(255, 255, 255, 90));
    // Stays transparent down to 0.85 of the face, y 78.5, then darkens slightly towards the bottom
    // edge at y 92.
    p.fillRect(inner, down(inner.top(), inner.bottom(),
                           stops({{0.0, QColor(255, 255, 255, 0)},
                                  {0.85, QColor(255, 255, 255, 0)},
                                  {1.0, QColor(80, 90, 100, 40)}})));
    p.restore();
    // Charge indicator below the print area.
    for (int i = 0; i < 4; ++i) {
        const bool lit = i < 3;
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? QColor("#19b3a6") : QColor("#c3c8cd"));
        // Centres fall at x 25, 29, 33 and 37, symmetric about 31, the middle of the 62 mm width.
        p.drawEllipse(QPointF(25.0 + i * 4.0, 89.6), 0.7, 0.7);
    }
}

} // namespace asset_generator
