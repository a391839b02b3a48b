/*
 * Draws the mug, bottle and thermos as layered vector paintings, each in its own coordinates
 * starting at the origin. Later layers cover earlier ones, so the order of the fills is part of
 * the picture. Gradients give the round shapes their volume; grain, glare and edge shadows are
 * then painted with the outline as clip, and save and restore pairs remove that clip before the
 * next part. Pen and brush are left changed when a drawing ends.
 */
#include "tools/asset_generator/paint_helpers.h"
#include "tools/asset_generator/product_drawings.h"

#include <QPainterPath>
#include <QPainterPathStroker>

namespace asset_generator {

namespace {

// Glossy white ceramic lit from the left, with a faint reflected light on the far edge.
QGradientStops ceramic_stops()
{
    return stops({{0.00, QColor("#b9bec4")},
                  {0.06, QColor("#dde1e5")},
                  {0.22, QColor("#fbfcfc")},
                  {0.34, QColor("#ffffff")},
                  {0.60, QColor("#eef0f2")},
                  {0.84, QColor("#d3d7dc")},
                  {0.95, QColor("#b6bbc1")},
                  {1.00, QColor("#c9cdd2")}});
}

// Bright and dark bands alternate across the width, which makes a surface read as polished metal
// rather than as ceramic. The bottle's cap and the thermos's body and ring share these stops, so a
// change here shows in all three.
QGradientStops steel_stops()
{
    return stops({{0.00, QColor("#6f767c")},
                  {0.07, QColor("#a9afb4")},
                  {0.18, QColor("#e3e6e8")},
                  {0.27, QColor("#f7f8f9")},
                  {0.38, QColor("#c3c8cc")},
                  {0.55, QColor("#9aa1a6")},
                  {0.72, QColor("#c9cdd1")},
                  {0.86, QColor("#8e959b")},
                  {0.95, QColor("#6a7177")},
                  {1.00, QColor("#858c92")}});
}

// A cylinder seen slightly from above: straight sides, elliptic top edge and base.
QPainterPath cylinder_side(double left, double right, double top, double bottom, double ellipse_ry)
{
    QPainterPath path;
    // The sides stop one ellipse_ry short of top and bottom, where the arcs take over. For the mug
    // (0 to 95, ellipse_ry 5) they run from y = 5 to 90. Qt counts angles anticlockwise from three
    // o'clock, so the first arc goes from the left side through the lowest point to the right, and
    // the second returns over the top.
    path.moveTo(left, top + ellipse_ry);
    path.lineTo(left, bottom - ellipse_ry);
    path.arcTo(QRectF(left, bottom - 2 * ellipse_ry, right - left, 2 * ellipse_ry), 180, 180);
    path.lineTo(right, top + ellipse_ry);
    path.arcTo(QRectF(left, top, right - left, 2 * ellipse_ry), 0, 180);
    path.closeSubpath();
    return path;
}

} // namespace

void draw_mug(QPainter& p)
{
    constexpr double BODY_RIGHT = 76.0;
    constexpr double RIM_RY = 5.0;

    // The handle goes first: its roots disappear behind the body.
    QPainterPath handle_line;
    // Both ends lie at x = 70, 6 units inside the body's right edge at 76, so no gap shows at the
    // joints. The curve reaches about x = 90.3, and half the stroke width takes the handle to
    // 94.5.
    handle_line.moveTo(70, 21);
    handle_line.cubicTo(97.5, 14, 96.5, 64, 70, 75);
    QPainterPathStroker stroker;
    stroker.setWidth(8.5);
    stroker.setCapStyle(Qt::RoundCap);
    // The stroke is turned into an outline so that it can take gradients and an edge line of its
    // own. Simplifying removes overlaps that the edge line would otherwise trace inside the
    // handle.
    const QPainterPath handle = stroker.createStroke(handle_line).simplified();
    p.fillPath(handle, across(72, 95,
                              stops({{0.0, QColor("#c4c9ce")},
                                     {0.35, QColor("#f4f5f7")},
                                     {0.62, QColor("#ffffff")},
                                     {0.85, QColor("#d2d6da")},
                                     {1.0, QColor("#aab0b6")}})));
    p.fillPath(handle, down(14, 80, stops({{0.0, QColor(255, 255, 255, 0)}, {1.0, QColor(60, 70, 80, 45)}})));
    p.strokePath(handle, QPen(QColor(110, 120, 130, 120), 0.35));

    const QPainterPath body = cylinder_side(0, BODY_RIGHT, 0, 95, RIM_RY);
    p.fillPath(body, across(0, BODY_RIGHT, ceramic_stops()));
    p.save();
    p.setClipPath(body);
    p.fillRect(QRectF(0, 0, BODY_RIGHT, 95), down(0, 95,
                                                  stops({{0.0, QColor(255, 255, 255, 0)},
                                                         {0.75, QColor(255, 255, 255, 0)},
                                                         {1.0, QColor(70, 80, 90, 60)}})));
    paint_glare(p, QRectF(13, 8, 7, 84), 200);
    paint_glare(p, QRectF(62, 8, 4, 84), 70);
    // The glaze thins at the foot: a slightly darker ring.
    p.setPen(QPen(QColor(90, 100, 110, 70), 0.7));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree: starting at 180 and spanning 180 gives the lower half
    // of the ellipse. Its box ends at 95 - 2.2 = 92.8, so the ring runs 2.2 above the lowest point
    // of the foot.
    p.drawArc(QRectF(0.5, 95 - 2 * 3.6 - 2.2, BODY_RIGHT - 1, 2 * 3.6), 180 * 16, 180 * 16);
    p.restore();
    // Drawn after the clip is gone, or the outer half of the line would be cut off.
    p.strokePath(body, QPen(QColor(110, 120, 130, 90), 0.3));

    // Rim and the inside of the mug.
    const QRectF rim(0, 0, BODY_RIGHT, 2 * RIM_RY);
    p.setPen(Qt::NoPen);
    p.setBrush(across(0, BODY_RIGHT,
                      stops({{0.0, QColor("#e2e5e8")}, {0.4, QColor("#ffffff")}, {1.0, QColor("#dfe2e6")}})));
    p.drawEllipse(rim);
    // The insets leave a lip 1.6 wide at the sides but 1.0 at front and back, matching the
    // flattened view from above.
    const QRectF inside = rim.adjusted(1.6, 1.0, -1.6, -1.0);
    p.setBrush(down(inside.top(), inside.bottom(),
                    stops({{0.0, QColor("#9aa1a8")}, {0.45, QColor("#c9ced3")}, {1.0, QColor("#eceef0")}})));
    p.drawEllipse(inside);
    p.setPen(QPen(QColor(255, 255, 255, 200), 0.35));
    p.setBrush(Qt::NoBrush);
    p.drawArc(rim.adjusted(0.4, 0.3, -0.4, -0.3), 180 * 16, 180 * 16);
}

void draw_bottle(QPainter& p)
{
    // Frosted glass with a brushed aluminium screw cap.
    QPainterPath glass;
    // The outline is symmetric about x = 35: the neck spans 22 to 48 and the body 0 to 70. A
    // changed point needs its mirror point changed too, and the cap and neck ring are centred on
    // the same axis.
    glass.moveTo(22, 25);
    glass.lineTo(22, 33);
    glass.cubicTo(22, 44, 0, 44, 0, 57);
    glass.lineTo(0, 212);
    glass.quadTo(0, 220, 8, 220);
    glass.lineTo(62, 220);
    glass.quadTo(70, 220, 70, 212);
    glass.lineTo(70, 57);
    glass.cubicTo(70, 44, 48, 44, 48, 33);
    glass.lineTo(48, 25);
    glass.closeSubpath();

    p.fillPath(glass, across(0, 70,
                             stops({{0.00, QColor("#8ea5ab")},
                                    {0.05, QColor("#b7cacf")},
                                    {0.18, QColor("#dde8ea")},
                                    {0.32, QColor("#e9f0f1")},
                                    {0.55, QColor("#d6e2e4")},
                                    {0.80, QColor("#c0d1d5")},
                                    {0.94, QColor("#97adb3")},
                                    {1.00, QColor("#a8bcc1")}})));
    p.save();
    p.setClipPath(glass);
    paint_speckles(p, QRectF(0, 20, 70, 200), 20000, 7, 0.1, 16);
    paint_glare(p, QRectF(9, 50, 8, 162), 190);
    paint_glare(p, QRectF(57, 55, 4, 150), 90);
    // Thick glass at the base and the shoulder catch more colour.
    p.fillRect(QRectF(0, 206, 70, 14), down(206, 220,
                                            stops({{0.0, QColor(70, 105, 112, 0)},
                                                   {0.4, QColor(70, 105, 112, 70)},
                                                   {1.0, QColor(40, 70, 78, 110)}})));
    p.fillRect(QRectF(0, 30, 70, 30),
               down(30, 60, stops({{0.0, QColor(60, 95, 104, 70)}, {1.0, QColor(60, 95, 104, 0)}})));
    p.restore();
    p.setPen(QPen(QColor(60, 90, 98, 110), 0.45));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);

    // Neck finish ring and the cap.
    p.setPen(Qt::NoPen);
    p.setBrush(across(21, 49,
                      stops({{0.0, QColor("#91a7ad")}, {0.3, QColor("#eef4f5")}, {1.0, QColor("#8ca2a8")}})));
    // The ring spans y = 23 to 27, which hides the open glass edge at 25. The cap, painted next,
    // ends at 24 and overlaps the ring by 1, so no gap appears between them.
    p.drawRoundedRect(QRectF(20.5, 23.0, 29, 4.0), 1.2, 1.2);
    const QRectF cap(19.5, 0, 31, 24);
    p.setBrush(across(cap.left(), cap.right(), steel_stops()));
    p.drawRoundedRect(cap, 2.2, 2.2);
    p.save();
    // The grooves are drawn over the full height and cut to y = 2.5 to 22.5, leaving a smooth band
    // at the top. The dark strip from 22.4 to 24 then covers their lower ends.
    p.setClipRect(cap.adjusted(0, 2.5, 0, -1.5));
    p.setPen(QPen(QColor(40, 48, 55, 70), 0.35));
    for (double x = cap.left() + 1.0; x < cap.right(); x += 1.1) {
        p.drawLine(QPointF(x, 0), QPointF(x, 24));
    }
    p.restore();
    p.fillRect(QRectF(cap.left(), 22.4, cap.width(), 1.6), QColor(30, 38, 44, 90));
}

void draw_thermos(QPainter& p)
{
    // Satin stainless body under a black plastic lid.
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 46, 85, 164), 5, 5);
    p.fillPath(body, across(0, 85, steel_stops()));
    p.save();
    p.setClipPath(body);
    paint_strokes(p, QRectF(0, 46, 85, 164), Qt::Vertical, 1400, 11, 0.1, 26);
    p.fillRect(QRectF(0, 46, 85, 12),
               down(46, 58, stops({{0.0, QColor(20, 25, 30, 90)}, {1.0, QColor(20, 25, 30, 0)}})));
    // Pressed groove just above the base.
    p.fillRect(QRectF(0, 199.2, 85, 0.9), QColor(40, 48, 55, 110));
    p.fillRect(QRectF(0, 200.1, 85, 0.7), QColor(255, 255, 255, 120));
    p.fillRect(QRectF(0, 202, 85, 8),
               down(202, 210, stops({{0.0, QColor(20, 25, 30, 0)}, {1.0, QColor(20, 25, 30, 80)}})));
    p.restore();

    // Silver ring between lid and body.
    p.setPen(Qt::NoPen);
    p.setBrush(across(0.8, 84.2, steel_stops()));
    // Spans y = 42.5 to 47.5 and so covers the top edge of the body at 46. The lid comes last and
    // overlaps the ring by 1, down to 43.5.
    p.drawRoundedRect(QRectF(0.8, 42.5, 83.4, 5.0), 1.2, 1.2);
    p.fillRect(QRectF(0.8, 42.5, 83.4, 0.6), QColor(255, 255, 255, 110));

    QPainterPath lid;
    lid.addRoundedRect(QRectF(3, 0, 79, 43.5), 7, 7);
    p.fillPath(lid, across(3, 82,
                           stops({{0.00, QColor("#15191c")},
                                  {0.15, QColor("#3b4247")},
                                  {0.28, QColor("#5a6369")},
                                  {0.45, QColor("#2d3338")},
                                  {0.80, QColor("#1c2024")},
                                  {1.00, QColor("#0f1214")}})));
    p.save();
    p.setClipPath(lid);
    paint_glare(p, QRectF(14, 2, 6, 40), 70);
    p.fillRect(QRectF(3, 0, 79, 7),
               down(0, 7, stops({{0.0, QColor(255, 255, 255, 50)}, {1.0, QColor(255, 255, 255, 0)}})));
    // Grip ribs of the lid.
    p.setPen(QPen(QColor(0, 0, 0, 90), 0.5));
    for (double y = 12; y <= 36; y += 3) {
        p.drawLine(QPointF(3, y), QPointF(82, y));
    }
    p.setPen(QPen(QColor(255, 255, 255, 28), 0.4));
    // Each light line lies 0.6 below a dark one, from the pair at 12 and 12.6 to the pair at 36
    // and 36.6. The clip trims the square pen caps that would stick out at the lid's sides.
    for (double y = 12.6; y <= 36.6; y += 3) {
        p.drawLine(QPointF(3, y), QPointF(82, y));
    }
    p.restore();
}

} // namespace asset_generator
