/*
 * Draws the notebook and the wall plate face on, in coordinates starting at the origin: 150 by 210
 * and 297 by 210. With no curved body to shade, depth comes from diagonal gradients, narrow strips
 * along the edges and small shadows. Surface effects are clipped to the rounded outline, while
 * stitching, band and standoffs are painted afterwards on top.
 */
#include "tools/asset_generator/paint_helpers.h"
#include "tools/asset_generator/product_drawings.h"

#include <QPainterPath>

namespace asset_generator {

namespace {

// A chrome standoff cap screwed through the plate, with its small contact shadow.
void paint_standoff(QPainter& p, QPointF centre, double radius)
{
    // The shadow is 1.5 times the cap's radius and shifted down and right, matching light from the
    // top left. For radius 5.4 it reaches 8.1, and its middle stop falls at 0.65 · 8.1 = 5.3, just
    // under the cap's edge, so only the fading part shows.
    QRadialGradient shadow(centre + QPointF(0.8, 1.1), radius * 1.5);
    shadow.setStops(stops(
        {{0.0, QColor(30, 40, 50, 110)}, {0.65, QColor(30, 40, 50, 50)}, {1.0, QColor(30, 40, 50, 0)}}));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(centre + QPointF(0.8, 1.1), radius * 1.5, radius * 1.5);

    QLinearGradient metal(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
    metal.setStops(stops({{0.0, QColor("#f4f6f7")},
                          {0.45, QColor("#a7aeb4")},
                          {0.7, QColor("#6b737a")},
                          {1.0, QColor("#c7ccd0")}}));
    p.setBrush(metal);
    p.drawEllipse(centre, radius, radius);
    // The smaller disc leaves a ring of 0.22 of the radius, about 1.2 for a cap of 5.4, in which
    // the first gradient stays visible as a bevel.
    QRadialGradient top(centre - QPointF(radius * 0.3, radius * 0.35), radius * 0.9);
    top.setStops(stops({{0.0, QColor("#ffffff")}, {0.5, QColor("#d5d9dc")}, {1.0, QColor("#8d949a")}}));
    p.setBrush(top);
    p.drawEllipse(centre, radius * 0.78, radius * 0.78);
}

} // namespace

void draw_notebook(QPainter& p)
{
    // Hard cover in sand-coloured faux leather, stitched, with an elastic band.
    const QRectF cover(0, 0, 150, 210);
    QLinearGradient leather(0, 0, 150, 210);
    leather.setStops(stops({{0.0, QColor("#e2dbcf")}, {0.5, QColor("#d5cdbf")}, {1.0, QColor("#c2b9a9")}}));
    const QPainterPath cover_path = rounded(cover, 3.5);
    p.fillPath(cover_path, leather);
    p.save();
    p.setClipPath(cover_path);
    paint_speckles(p, cover, 40000, 41, 0.16, 18);
    // Spine side and the hinge groove.
    p.fillRect(QRectF(0, 0, 12, 210), across(0, 12,
                                             stops({{0.0, QColor(60, 45, 30, 70)},
                                                    {0.7, QColor(60, 45, 30, 20)},
                                                    {1.0, QColor(60, 45, 30, 40)}})));
    // The groove overlaps the spine shading by 0.6 and ends at 12.8, where the light strip begins.
    // Dark beside light makes the hinge look pressed in.
    p.fillRect(QRectF(11.4, 0, 1.4, 210),
               across(11.4, 12.8, stops({{0.0, QColor(60, 45, 30, 110)}, {1.0, QColor(60, 45, 30, 0)}})));
    p.fillRect(QRectF(12.8, 0, 0.8, 210), QColor(255, 255, 255, 70));
    // Board edges catch the light on top and left, fall off at the bottom and right.
    p.fillRect(QRectF(0, 0, 150, 2),
               down(0, 2, stops({{0.0, QColor(255, 255, 255, 90)}, {1.0, QColor(255, 255, 255, 0)}})));
    p.fillRect(QRectF(0, 207, 150, 3),
               down(207, 210, stops({{0.0, QColor(50, 40, 30, 0)}, {1.0, QColor(50, 40, 30, 70)}})));
    p.fillRect(QRectF(147, 0, 3, 210),
               across(147, 150, stops({{0.0, QColor(50, 40, 30, 0)}, {1.0, QColor(50, 40, 30, 70)}})));
    p.restore();

    QPen stitch(QColor("#8f8473"), 0.45, Qt::CustomDashLine, Qt::RoundCap);
    // Dash lengths are multiples of the pen width: 5 · 0.45 = 2.25 drawn and 4 · 0.45 = 1.8 empty.
    // The round caps add 0.225 at both ends, so a visible stitch is 2.7 long with a gap of 1.35.
    stitch.setDashPattern({5, 4});
    p.setPen(stitch);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(16, 5.5, 129, 199), 2.5, 2.5);

    // Elastic band with its shadow on the cover.
    const QRectF band(132.5, 0, 6.5, 210);
    p.fillRect(QRectF(band.right(), 0, 2.5, 210),
               across(band.right(), band.right() + 2.5,
                      stops({{0.0, QColor(30, 30, 30, 90)}, {1.0, QColor(30, 30, 30, 0)}})));
    p.fillRect(band, across(band.left(), band.right(),
                            stops({{0.0, QColor("#1c2328")},
                                   {0.35, QColor("#46525a")},
                                   {0.7, QColor("#2b343a")},
                                   {1.0, QColor("#161b1f")}})));
    p.save();
    p.setClipRect(band);
    p.setPen(QPen(QColor(255, 255, 255, 22), 0.3));
    // Faint threads every 0.9, each dropping 0.3 across the band, give a woven look. The clip cuts
    // off the pen caps at the band's sides.
    for (double y = 0.4; y < 210; y += 0.9) {
        p.drawLine(QPointF(band.left(), y), QPointF(band.right(), y + 0.3));
    }
    p.restore();
}

void draw_plate(QPainter& p)
{
    // White acrylic sign with a polished edge on four standoffs.
    const QRectF outer(0, 0, 297, 210);
    QLinearGradient edge(0, 0, 297, 210);
    edge.setStops(stops({{0.0, QColor("#e8f3f1")}, {0.5, QColor("#b9d6d2")}, {1.0, QColor("#93b9b4")}}));
    p.fillPath(rounded(outer, 7), edge);

    // The inset leaves 2.4 of the edge gradient visible all round as the polished rim.
    const QRectF face = outer.adjusted(2.4, 2.4, -2.4, -2.4);
    QLinearGradient white(face.topLeft(), face.bottomRight());
    white.setStops(stops({{0.0, QColor("#ffffff")}, {0.55, QColor("#f3f5f6")}, {1.0, QColor("#e3e7ea")}}));
    const QPainterPath face_path = rounded(face, 5);
    p.fillPath(face_path, white);
    p.save();
    p.setClipPath(face_path);
    // A broad, soft window reflection across the gloss.
    QPainterPath reflection;
    // The slanted strip is 80 wide and shifts 80 to the left on its way down, so its lower left
    // corner lies at x = -20, outside the plate; the clip cuts it there.
    reflection.moveTo(60, 0);
    reflection.lineTo(140, 0);
    reflection.lineTo(60, 210);
    reflection.lineTo(-20, 210);
    reflection.closeSubpath();
    p.fillPath(reflection, QColor(255, 255, 255, 110));
    p.fillRect(face, down(face.top(), face.bottom(),
                          stops({{0.0, QColor(255, 255, 255, 0)},
                                 {0.8, QColor(255, 255, 255, 0)},
                                 {1.0, QColor(70, 90, 100, 30)}})));
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, 220), 0.5));
    p.setBrush(Qt::NoBrush);
    // The corner radius shrinks with the inset, 7 - 0.4 = 6.6, which keeps the highlight parallel
    // to the outer edge around the corners.
    p.drawPath(rounded(outer.adjusted(0.4, 0.4, -0.4, -0.4), 6.6));
    p.setPen(QPen(QColor(90, 130, 125, 120), 0.35));
    p.drawPath(face_path);

    // The centres sit 10 from both nearest edges. A shadow reaches at most 8.1 + 1.1 = 9.2 from
    // its cap's centre along either axis, so it stays on the plate; a larger radius would need a
    // larger margin.
    for (const QPointF centre : {QPointF(10, 10), QPointF(287, 10), QPointF(10, 200), QPointF(287, 200)}) {
        paint_standoff(p, centre, 5.4);
    }
}

} // namespace asset_generator
