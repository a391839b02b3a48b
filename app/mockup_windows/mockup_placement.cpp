/*
 * Builds and edits the records that place a print on a product photo, with positions and sizes in
 * millimetres. ensure_records makes the starting list, copying a view into the record and centring
 * the print for zones that have none. For a drag, hit_test turns a pointer in canvas pixels into a
 * handle name, and apply_drag uses that name with the boxes held in DragState to write the new box
 * into the record. No state is kept here between calls.
 */
#include "app/mockup_windows/mockup_placement.h"

#include "mockups/mockup_files.h"
#include "store/stored_files_store.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace mockup_editor {

QString zone_display_name(const QVariantMap& zone, int n)
{
    const QString name = zone.value("name").toString();
    return name.isEmpty() ? QStringLiteral("Зона %1").arg(n) : name;
}

// The order of the views is kept, but dropping one moves the later ones up, which matters to
// ensure_records because it pairs views with zones by position.
QList<database::Row> usable_views(const QList<database::Row>& views)
{
    QList<database::Row> usable;
    for (const database::Row& view : views) {
        const QString path = view.value("image_path").toString();
        if (database::ensure_local_file(path)) {
            usable.append(view);
        }
    }
    return usable;
}

void apply_view(MockupRecord& record, const database::Row& view)
{
    record["view_name"] = view.value("name").toString();
    record["product_image_path"] = view.value("image_path").toString();
    // These values pass through _number, so the record holds doubles whatever type the row had.
    for (const char* key : {"product_width_mm", "product_height_mm", "area_x_mm", "area_y_mm",
                            "area_width_mm", "area_height_mm"}) {
        record[key] = _number(view.value(key));
    }
}

namespace {

MockupRecord record_from_view(const QVariantMap& zone, int n, const database::Row& view)
{
    MockupRecord record;
    apply_view(record, view);
    // apply_view has already stored both sizes without a fallback. They are written again with 100
    // as the fallback, so that the print limits and the centring below work from the same area.
    const double area_width = _number(view.value("area_width_mm"), 100);
    const double area_height = _number(view.value("area_height_mm"), 100);
    record["area_width_mm"] = area_width;
    record["area_height_mm"] = area_height;
    record["zone_sort_order"] = n;
    record["zone_name"] = zone_display_name(zone, n);
    record["artwork_path"] = placeholder_path();
    record["rendered_image_path"] = QString();
    // Each side is limited on its own, so the proportions can change: a 300 x 200 zone in a 200 x
    // 250 area becomes 200 x 200. The area's own size is the fallback for the zone's.
    record["print_width_mm"] = std::min(_number(zone.value("width_mm"), area_width), area_width);
    record["print_height_mm"] = std::min(_number(zone.value("height_mm"), area_height), area_height);
    record["rotation_deg"] = 0.0;
    record["artwork_fit_mode"] = QStringLiteral("fit");
    record["is_placeholder"] = 1;
    // Must come last, as it reads the area and print sizes back from the record.
    centre_print(record);
    return record;
}

} // namespace

QList<MockupRecord> ensure_records(const QVariantList& zones, const QList<database::Row>& views,
                                   const QVariantList& initial)
{
    QMap<int, MockupRecord> by_number;
    for (const QVariant& value : initial) {
        MockupRecord record = value.toMap();
        if (!record.contains("artwork_fit_mode")) {
            record["artwork_fit_mode"] = QStringLiteral("fit");
        }
        // When two records carry the same zone number, the later one wins. Numbers outside 1 to
        // the zone count are not picked up by the loop below.
        by_number[static_cast<int>(_number(record.value("zone_sort_order")))] = record;
    }
    QList<MockupRecord> records;
    for (int i = 0; i < zones.size(); ++i) {
        const int n = i + 1;
        if (by_number.contains(n)) {
            records.append(by_number.value(n));
        } else if (!views.isEmpty()) {
            // With two views and four zones, the zones take views 0, 1, 1 and 1. With no views at
            // all, a zone without a record is skipped, so the result can be shorter than the zone
            // list.
            records.append(
                record_from_view(zones[i].toMap(), n, views[std::min<qsizetype>(i, views.size() - 1)]));
        }
    }
    return records;
}

void centre_print(MockupRecord& record)
{
    const MockupGeometry g = mockup_geometry(record);
    // An area at 50 that is 200 wide puts an 80 wide print at 110. A 240 wide print lands at 30,
    // sticking out 20 on both sides.
    record["print_x_mm"] = g.area_x_mm + (g.area_width_mm - g.print_width_mm) / 2;
    record["print_y_mm"] = g.area_y_mm + (g.area_height_mm - g.print_height_mm) / 2;
}

void fit_print_to_area(MockupRecord& record)
{
    const MockupGeometry g = mockup_geometry(record);
    // The floor keeps the divisions below away from zero.
    const double width = std::max(g.print_width_mm, 0.01);
    const double height = std::max(g.print_height_mm, 0.01);
    // The smaller ratio wins so that neither side leaves the area: a 100 x 50 print in a 200 x 80
    // area gets min(2, 1.6) and becomes 160 x 80.
    const double scale = std::min(g.area_width_mm / width, g.area_height_mm / height);
    record["print_width_mm"] = width * scale;
    record["print_height_mm"] = height * scale;
    record["rotation_deg"] = 0.0;
    centre_print(record);
}

QString general_number(double value)
{
    // %g keeps six significant digits and drops trailing zeros, so 12.50 reads 12.5 and 123.456789
    // reads 123.457.
    return QString::asprintf("%g", value);
}

QString hit_test(const QRectF& frame, const QPointF& pointer)
{
    const double left = frame.left();
    const double right = frame.left() + frame.width();
    const double top = frame.top();
    const double bottom = frame.top() + frame.height();
    const double mid_x = (left + right) / 2;
    const double mid_y = (top + bottom) / 2;
    // The index joins this list to HANDLES, so both must keep the same order.
    const QPointF points[] = {{left, top},    {mid_x, top},    {right, top},    {right, mid_y},
                              {left, bottom}, {mid_x, bottom}, {right, bottom}, {left, mid_y}};
    for (int i = 0; i < HANDLES.size(); ++i) {
        // The reach is a square, not a circle: 9 px off on both axes still hits. Handles are tried
        // before the inside of the frame, and where two overlap on a small frame the earlier one
        // in HANDLES wins.
        if (std::abs(pointer.x() - points[i].x()) <= HANDLE_REACH_PX &&
            std::abs(pointer.y() - points[i].y()) <= HANDLE_REACH_PX) {
            return HANDLES[i];
        }
    }
    if (pointer.x() >= left && pointer.x() <= right && pointer.y() >= top && pointer.y() <= bottom) {
        return QStringLiteral("move");
    }
    return QString();
}

namespace {

void drag_area(MockupRecord& record, const DragState& drag, const QPointF& pointer)
{
    const double product_width = _number(record.value("product_width_mm"), 100);
    const double product_height = _number(record.value("product_height_mm"), 100);
    // The box from the start of the drag is the base, not the record's current one, so repeated
    // mouse moves do not add up.
    const Box start{drag.area.x, drag.area.y, std::max(drag.area.width, 0.01),
                    std::max(drag.area.height, 0.01)};
    if (drag.handle == "move") {
        const double dx = pointer.x() - drag.start_mm.x();
        const double dy = pointer.y() - drag.start_mm.y();
        // The area stays on the product: 120 wide on a 300 wide product, it stops at 180. The
        // inner max keeps the upper bound from falling below 0, which std::clamp requires.
        record["area_x_mm"] = std::clamp(start.x + dx, 0.0, std::max(product_width - start.width, 0.0));
        record["area_y_mm"] = std::clamp(start.y + dy, 0.0, std::max(product_height - start.height, 0.0));
        return;
    }
    double left = start.x;
    double top = start.y;
    double right = start.x + start.width;
    double bottom = start.y + start.height;
    // Handle names are read by letter, so "nw" moves two sides and "n" just one. A dragged side
    // stops 1 mm short of the opposite one: with right at 150, a pointer at 160 gives left 149.
    if (drag.handle.contains('w')) {
        left = std::min(std::max(pointer.x(), 0.0), right - 1);
    }
    if (drag.handle.contains('e')) {
        right = std::max(std::min(pointer.x(), product_width), left + 1);
    }
    if (drag.handle.contains('n')) {
        top = std::min(std::max(pointer.y(), 0.0), bottom - 1);
    }
    if (drag.handle.contains('s')) {
        bottom = std::max(std::min(pointer.y(), product_height), top + 1);
    }
    record["area_x_mm"] = left;
    record["area_y_mm"] = top;
    record["area_width_mm"] = right - left;
    record["area_height_mm"] = bottom - top;
}

void drag_print(MockupRecord& record, const DragState& drag, const QPointF& pointer, bool keep_aspect)
{
    const Box start{drag.print.x, drag.print.y, std::max(drag.print.width, 0.01),
                    std::max(drag.print.height, 0.01)};
    if (drag.handle == "move") {
        // Unlike the area, the print is not held inside the product and may hang over its edges.
        record["print_x_mm"] = start.x + pointer.x() - drag.start_mm.x();
        record["print_y_mm"] = start.y + pointer.y() - drag.start_mm.y();
        return;
    }
    double left = start.x;
    double top = start.y;
    double right = start.x + start.width;
    double bottom = start.y + start.height;
    const bool west = drag.handle.contains('w');
    const bool north = drag.handle.contains('n');
    if (west) {
        left = std::min(pointer.x(), right - 1);
    }
    if (drag.handle.contains('e')) {
        right = std::max(pointer.x(), left + 1);
    }
    if (north) {
        top = std::min(pointer.y(), bottom - 1);
    }
    if (drag.handle.contains('s')) {
        bottom = std::max(pointer.y(), top + 1);
    }
    // Two-letter names are the corners; side handles stretch the print freely even with
    // keep_aspect.
    if (keep_aspect && drag.handle.size() == 2) {
        const double aspect = start.width / std::max(start.height, 0.01);
        double width = std::max(right - left, 1.0);
        double height = std::max(bottom - top, 1.0);
        // The side that is too long for the starting aspect is shortened. From 100 x 50 (aspect
        // 2), a corner dragged to 180 x 60 has ratio 3, so the width drops to 120.
        if (width / height >= aspect) {
            width = height * aspect;
        } else {
            height = width / aspect;
        }
        // The corner opposite the dragged one stays in place, so the corrected size is taken off
        // the dragged side.
        if (west) {
            left = right - width;
        } else {
            right = left + width;
        }
        if (north) {
            top = bottom - height;
        } else {
            bottom = top + height;
        }
    }
    record["print_x_mm"] = left;
    record["print_y_mm"] = top;
    // The aspect step can push a side under 1 mm: with aspect 4, a width of 1 gives a height of
    // 0.25, stored as 1.
    record["print_width_mm"] = std::max(right - left, 1.0);
    record["print_height_mm"] = std::max(bottom - top, 1.0);
}

} // namespace

void apply_drag(MockupRecord& record, const DragState& drag, const QPointF& pointer_mm, bool keep_aspect)
{
    if (drag.target == TARGET_AREA) {
        drag_area(record, drag, pointer_mm);
    } else {
        drag_print(record, drag, pointer_mm, keep_aspect);
    }
}

} // namespace mockup_editor
