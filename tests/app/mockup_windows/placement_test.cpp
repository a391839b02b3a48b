/*
 * Checks the mockup geometry on plain records, with no window open. A record is built with known
 * millimetre boxes, changed by a drag, a fit or the per-zone setup, then read back through
 * mockup_geometry or by key. The two helpers for drags must work together, because the drag state
 * has to hold the boxes as they were before the record changes.
 */
#include "app/mockup_windows/mockup_placement.h"
#include "mockups/mockup_files.h"

#include <gtest/gtest.h>

using namespace mockup_editor;

namespace {

// Only the print box varies. The product is always 100 x 100 and the area 50 x 50 at (10, 10), and
// the area rows of the drag test depend on these numbers.
MockupRecord print_at(double x, double y, double w, double h)
{
    return {
        {"product_width_mm", 100.0}, {"product_height_mm", 100.0}, {"area_x_mm", 10.0}, {"area_y_mm", 10.0},
        {"area_width_mm", 50.0},     {"area_height_mm", 50.0},     {"print_x_mm", x},   {"print_y_mm", y},
        {"print_width_mm", w},       {"print_height_mm", h}};
}

// Copies both boxes out of the record before the drag, print first and then area, together with
// the pointer's starting point.
DragState drag_of(const MockupRecord& r, const QString& target, const QString& handle, QPointF start)
{
    const MockupGeometry g = mockup_geometry(r);
    return {target,
            handle,
            start,
            {g.print_x_mm, g.print_y_mm, g.print_width_mm, g.print_height_mm},
            {g.area_x_mm, g.area_y_mm, g.area_width_mm, g.area_height_mm}};
}

// The area always starts at (20, 30), so expected print positions below are that corner plus a
// centring offset.
database::Row view(const QString& name, double area_w, double area_h)
{
    return {{"name", name},
            {"image_path", "/photos/" + name + ".jpg"},
            {"product_width_mm", 200},
            {"product_height_mm", 200},
            {"area_x_mm", 20},
            {"area_y_mm", 30},
            {"area_width_mm", area_w},
            {"area_height_mm", area_h}};
}

} // namespace

TEST(MockupDrag, FollowsThePointerWithinTheRules)
{
    struct Case
    {
        const char* name;
        const char* target;
        const char* handle;
        QPointF start;
        QPointF pointer;
        bool shift;
        double x, y, w, h; // expected box of the target
    };
    // With shift, a corner takes the smaller of the two scales: (70, 22) asks for 70/40 = 1.75 and
    // 22/20 = 1.1, giving 44 x 22. Clamping leaves the opposite edge in place: the w handle pulled
    // past the right edge at 40 gives x 39 and width 1. The area must also stay on the product, so
    // a move that asks for x 190 stops at 100 - 50 = 50.
    const Case cases[] = {
        {"se corner to (70, 22)", TARGET_PRINT, "se", {40, 20}, {70, 22}, false, 0, 0, 70, 22},
        {"se corner with shift keeps 2:1", TARGET_PRINT, "se", {40, 20}, {70, 22}, true, 0, 0, 44, 22},
        {"nw corner with shift keeps se fixed", TARGET_PRINT, "nw", {0, 0}, {-30, -2}, true, -4, -2, 44, 22},
        {"side with shift ignores proportions", TARGET_PRINT, "e", {40, 10}, {90, 10}, true, 0, 0, 90, 20},
        {"print moves without limit", TARGET_PRINT, "move", {5, 5}, {305, -95}, false, 300, -100, 40, 20},
        {"print not smaller than 1 mm", TARGET_PRINT, "w", {0, 10}, {80, 10}, false, 39, 0, 1, 20},
        {"area moves but stays on the product",
         TARGET_AREA,
         "move",
         {20, 20},
         {200, -50},
         false,
         50,
         0,
         50,
         50},
        {"area n side shrinks to 1 mm at least", TARGET_AREA, "n", {35, 10}, {35, 90}, false, 10, 59, 50, 1},
        {"area e side stops at the product edge",
         TARGET_AREA,
         "e",
         {60, 35},
         {150, 35},
         false,
         10,
         10,
         90,
         50},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh record for each row, so one drag cannot carry over into the next.
        MockupRecord record = print_at(0, 0, 40, 20);
        apply_drag(record, drag_of(record, row.target, row.handle, row.start), row.pointer, row.shift);
        const MockupGeometry g = mockup_geometry(record);
        // QString compares the text; comparing the two char pointers would compare addresses.
        const bool area = QString(row.target) == TARGET_AREA;
        EXPECT_NEAR(area ? g.area_x_mm : g.print_x_mm, row.x, 1e-9);
        EXPECT_NEAR(area ? g.area_y_mm : g.print_y_mm, row.y, 1e-9);
        EXPECT_NEAR(area ? g.area_width_mm : g.print_width_mm, row.w, 1e-9);
        EXPECT_NEAR(area ? g.area_height_mm : g.print_height_mm, row.h, 1e-9);
        if (area) {
            EXPECT_EQ(g.print_width_mm, 40); // the print does not follow the area
        }
    }
}

TEST(MockupDrag, HitTestPrefersHandlesInOrderThenInside)
{
    // The frame spans (100, 100) to (300, 200). A pointer 10 off a handle on one axis still hits
    // it, while 11 to the right of the e handle hits nothing. (300, 120) lies on the edge but is
    // 20 from the corner and 30 from the middle, so it moves the box.
    const QRectF frame(100, 100, 200, 100);
    struct Case
    {
        QPointF pointer;
        const char* expected;
    };
    const Case cases[] = {{{95, 105}, "nw"},    {{200, 92}, "n"},     {{309, 110}, "ne"}, {{300, 150}, "e"},
                          {{100, 200}, "sw"},   {{200, 205}, "s"},    {{305, 205}, "se"}, {{91, 150}, "w"},
                          {{150, 130}, "move"}, {{300, 120}, "move"}, {{311, 150}, ""}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(hit_test(frame, row.pointer), row.expected);
    }
}

TEST(MockupPlacement, FitToAreaScalesUnrotatesAndCentres)
{
    MockupRecord record = print_at(0, 0, 30, 10);
    record["area_width_mm"] = 90.0;
    record["area_height_mm"] = 60.0;
    record["rotation_deg"] = 30.0;
    // The scale is the smaller of 90/30 = 3 and 60/10 = 6, so the print becomes 90 x 30. The spare
    // height is split evenly: y = 10 + (60 - 30) / 2 = 25.
    fit_print_to_area(record);
    const MockupGeometry g = mockup_geometry(record);
    EXPECT_DOUBLE_EQ(g.print_width_mm, 90);
    EXPECT_DOUBLE_EQ(g.print_height_mm, 30);
    EXPECT_EQ(g.rotation_deg, 0);
    EXPECT_DOUBLE_EQ(g.print_x_mm, 10);
    EXPECT_DOUBLE_EQ(g.print_y_mm, 25);
    EXPECT_EQ(general_number(12.5), "12.5");
    // Six significant digits, without trailing zeros.
    EXPECT_EQ(general_number(1.0 / 3), "0.333333");
}

TEST(MockupPlacement, OneRecordPerZoneFromTheViewOfTheSamePosition)
{
    const QList<database::Row> views = {view("front", 90, 90), view("back", 60, 40)};
    // The second zone has no name and the third has a width that is not a number, to exercise the
    // fallbacks.
    const QVariantList zones = {QVariantMap{{"name", "Лицо"}, {"width_mm", 200}, {"height_mm", 150}},
                                QVariantMap{{"width_mm", 30}, {"height_mm", 20}},
                                QVariantMap{{"name", "Бок"}, {"width_mm", "?"}, {"height_mm", 10}}};
    const QList<MockupRecord> records = ensure_records(zones, views, {});
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].value("view_name"), "front");
    EXPECT_EQ(records[0].value("print_width_mm").toDouble(), 90); // cut to the area
    EXPECT_EQ(records[0].value("print_x_mm").toDouble(), 20);
    EXPECT_EQ(records[1].value("zone_name"), "Зона 2");
    EXPECT_EQ(records[1].value("view_name"), "back");
    // A 30 x 20 zone is centred in the 60 x 40 area, which adds (60 - 30) / 2 and (40 - 20) / 2 to
    // its corner.
    EXPECT_EQ(records[1].value("print_x_mm").toDouble(), 20 + 15);
    EXPECT_EQ(records[1].value("print_y_mm").toDouble(), 30 + 10);
    EXPECT_EQ(records[2].value("view_name"), "back");             // fewer views than zones: the last one
    EXPECT_EQ(records[2].value("print_width_mm").toDouble(), 60); // unreadable zone width: the area's
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].value("zone_sort_order").toInt(), i + 1);
        EXPECT_EQ(records[i].value("artwork_path"), placeholder_path());
        EXPECT_EQ(records[i].value("is_placeholder").toInt(), 1);
        EXPECT_EQ(records[i].value("artwork_fit_mode"), "fit");
    }

    // Existing records are matched by zone_sort_order. The first keeps its own view name and only
    // gets its missing keys filled in; the one for position 3 goes because just two zones are
    // passed, and zone 2 gets a new record.
    const QVariantList initial = {QVariantMap{{"zone_sort_order", 1}, {"view_name", "mine"}},
                                  QVariantMap{{"zone_sort_order", 3}, {"view_name", "dropped"}}};
    const QList<MockupRecord> kept = ensure_records(zones.mid(0, 2), views, initial);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].value("view_name"), "mine");
    EXPECT_EQ(kept[0].value("artwork_fit_mode"), "fit");
    EXPECT_EQ(kept[1].value("view_name"), "back");
}
