/*
 * Tests the rules the mockup editor applies to a record before any picture is composed: reading
 * numbers, naming the stored fields, judging whether the print lies in its area, and refusing a
 * bad record with a reason. The tests are mostly tables whose rows run under a SCOPED_TRACE, so a
 * failure names its row. Geometry and validation tests take a record from mockup_test::record and
 * overwrite the fields in question. Only the validation test needs image files, which it writes to
 * a temporary folder.
 */
#include "mockups/mockup_editor.h"
#include "store/item_mockups_store.h"
#include "tests/mockups/mockup_test_images.h"

#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using mockup_editor::MockupRecord;

TEST(MockupNumber, ReadsTextWithCommaAndFallsBackToDefault)
{
    struct Case
    {
        const char* name;
        QVariant value;
        double default_value;
        double expected;
    };
    // The fallback rows pick a default that a half-successful reading could not produce: "1 2"
    // must give 4, not 1 or 12. "1,5e1" needs the comma taken as a decimal point before the
    // exponent applies, giving 1.5 x 10 = 15. Infinity and NaN must also fall back, because a NaN
    // makes comparisons such as "size <= 0" false and could slip past a size check.
    const Case cases[] = {
        {"comma", QString("12,5"), 0, 12.5},
        {"blanks", QString("  3 \t"), 0, 3},
        {"exponent", QString("1,5e1"), 0, 15},
        {"negative", QString("-2"), 0, -2},
        {"integer value", 7, 0, 7},
        {"double value", 2.25, 0, 2.25},
        {"text", QString("abc"), 0, 0},
        {"inner blank", QString("1 2"), 4, 4},
        {"empty", QString(""), 100, 100},
        {"absent", QVariant(), 100, 100},
        {"infinite", QString("inf"), 1, 1},
        {"not a number", QString("nan"), 1, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(mockup_editor::_number(row.value, row.default_value), row.expected);
    }
}

TEST(MockupRecordKeys, AreTheStoredMockupColumns)
{
    // Stops the test on a mismatch, since the loop below indexes both lists with one counter and
    // would read past the shorter one.
    ASSERT_EQ(mockup_editor::MOCKUP_RECORD_KEYS.size(), database::MOCKUP_COLUMNS.size());
    for (size_t i = 0; i < database::MOCKUP_COLUMNS.size(); ++i) {
        // Compares position by position, so the same names in a different order fail too.
        EXPECT_STREQ(mockup_editor::MOCKUP_RECORD_KEYS[i], database::MOCKUP_COLUMNS[i]);
    }
    // Goes from mode to label and back. Two modes sharing a label would fail here, because the
    // label can lead back to only one of them.
    for (const QString& mode : mockup_editor::ARTWORK_MODES) {
        EXPECT_EQ(mockup_editor::ARTWORK_MODE_BY_LABEL.value(mockup_editor::ARTWORK_MODE_LABELS.value(mode)),
                  mode);
    }
    EXPECT_EQ(mockup_editor::image_file_filter(),
              QString("Изображения (*.png *.jpg *.jpeg);;Все файлы (*.*)"));
}

// The area spans 10 to 110 mm across and 10 to 60 mm down on a 200 x 200 mm product. The paths
// stay empty because the inside test must work from the millimetre fields alone.
MockupRecord area_record(double x, double y, double w, double h, double rotation = 0)
{
    MockupRecord record = mockup_test::record("", "", 200, 200);
    record["area_x_mm"] = 10.0;
    record["area_y_mm"] = 10.0;
    record["area_width_mm"] = 100.0;
    record["area_height_mm"] = 50.0;
    record["print_x_mm"] = x;
    record["print_y_mm"] = y;
    record["print_width_mm"] = w;
    record["print_height_mm"] = h;
    record["rotation_deg"] = rotation;
    return record;
}

TEST(PrintInsideArea, AllowsAHundredthOfAMillimetreOnEverySide)
{
    // Rows at the limit move one edge at a time: x = 9.99 with width 100.01 still ends at 110. The
    // limit itself counts as inside, so rounding in sums such as 10 + 100.01 matters, and
    // rearranging the comparison in print_is_inside_area can tip these rows.
    struct Case
    {
        const char* name;
        double x, y, w, h;
        bool inside;
    };
    // The area is 10, 10, 100 x 50 mm.
    const Case cases[] = {
        {"on the edges", 10, 10, 100, 50, true},    {"0.01 left", 9.99, 10, 100.01, 50, true},
        {"0.01 top", 10, 9.99, 100, 50.01, true},   {"0.01 right", 10, 10, 100.01, 50, true},
        {"0.01 bottom", 10, 10, 100, 50.01, true},  {"0.02 left", 9.98, 10, 50, 20, false},
        {"0.02 top", 10, 9.98, 50, 20, false},      {"0.02 right", 10, 10, 100.02, 50, false},
        {"0.02 bottom", 10, 10, 100, 50.02, false}, {"far outside", 150, 150, 10, 10, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mockup_editor::print_is_inside_area(area_record(row.x, row.y, row.w, row.h)), row.inside);
    }
}

TEST(PrintInsideArea, JudgesARotatedPrintByItsRotatedBounds)
{
    // A 100 x 50 mm print centred in a 60 x 120 mm area.
    MockupRecord record = mockup_test::record("", "", 60, 120);
    // Position fields hold the top-left corner of the unrotated print, here centre minus half the
    // size: x = -20, y = 35. Unrotated it spans -20 to 80 and is too wide; a quarter turn about
    // the centre makes it 50 x 100. At 45 degrees it is about 106 mm wide, still too much for 60.
    record["print_x_mm"] = 30.0 - 50.0;
    record["print_y_mm"] = 60.0 - 25.0;
    record["print_width_mm"] = 100.0;
    record["print_height_mm"] = 50.0;
    struct Case
    {
        double rotation;
        bool inside;
    };
    for (const Case row :
         {Case{90, true}, Case{-90, true}, Case{270, true}, Case{0, false}, Case{45, false}}) {
        SCOPED_TRACE(row.rotation);
        record["rotation_deg"] = row.rotation;
        EXPECT_EQ(mockup_editor::print_is_inside_area(record), row.inside);
    }
    record["rotation_deg"] = 90.0;
    const mockup_editor::PrintBounds bounds = mockup_editor::_print_bounds(record);
    // A tolerance is needed because the cosine of 90 degrees does not come out as exactly zero in
    // floating point.
    EXPECT_NEAR(bounds.left, 5, 1e-9);
    EXPECT_NEAR(bounds.top, 10, 1e-9);
    EXPECT_NEAR(bounds.right, 55, 1e-9);
    EXPECT_NEAR(bounds.bottom, 110, 1e-9);
}

TEST(ValidateMockup, ChecksSizesThenAreaThenPositionThenFiles)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo.png");
    const QString logo = dir.filePath("logo.png");
    mockup_test::save(mockup_test::solid(20, 20, {200, 200, 200}), photo);
    mockup_test::save(mockup_test::solid(10, 10, {200, 0, 0, 255}), logo);
    const QString size_message = "Все размеры изделия, области и принта должны быть больше нуля.";
    const QString area_message = "Область печати выходит за габариты изделия.";
    const QString outside_message = mockup_editor::PRINT_OUTSIDE_REASON;
    const QString file_message = "Не найден файл изображения изделия или принта.";

    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> changes;
        bool allow_outside;
        QString reason; // empty: acceptable
    };
    // Rows with two faults fix the order of the checks: the expected reason belongs to the one
    // that must be reported first. Allowing the print outside waives only the position check, so a
    // missing file is still refused. An area 100.01 mm high passes on the 100 mm product while one
    // 100.02 mm wide does not. The folder row shows that a path which merely exists is not enough.
    const Case cases[] = {
        {"acceptable", {}, false, ""},
        {"sizes as text with commas", {{"print_width_mm", "20,5"}, {"area_width_mm", " 100 "}}, false, ""},
        {"print width 0 before missing files",
         {{"print_width_mm", 0}, {"product_image_path", ""}, {"artwork_path", ""}},
         false,
         size_message},
        {"unreadable product size", {{"product_height_mm", "abc"}}, false, size_message},
        {"negative area height", {{"area_height_mm", -5}}, false, size_message},
        {"area at x = -1 before missing files",
         {{"area_x_mm", -1}, {"artwork_path", ""}},
         false,
         area_message},
        {"area beyond the product", {{"area_width_mm", 100.02}}, false, area_message},
        {"area within the tolerance", {{"area_height_mm", 100.01}}, false, ""},
        {"area fault before position", {{"area_y_mm", -1}, {"print_x_mm", 500}}, false, area_message},
        {"print outside", {{"print_x_mm", 80}}, false, outside_message},
        {"print outside, allowed", {{"print_x_mm", 80}}, true, ""},
        {"position before files",
         {{"print_x_mm", 80}, {"artwork_path", dir.filePath("gone.png")}},
         false,
         outside_message},
        {"allowed outside, missing artwork",
         {{"print_x_mm", 80}, {"artwork_path", dir.filePath("gone.png")}},
         true,
         file_message},
        {"missing photo", {{"product_image_path", dir.filePath("gone.jpg")}}, false, file_message},
        {"photo path is a folder", {{"product_image_path", dir.path()}}, false, file_message},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so changes from one row cannot leak into the next.
        MockupRecord record = mockup_test::record(photo, logo, 100, 100);
        for (const auto& [key, value] : row.changes) {
            record[key] = value;
        }
        const auto [acceptable, reason] = mockup_editor::validate_mockup(record, row.allow_outside);
        EXPECT_EQ(acceptable, row.reason.isEmpty());
        EXPECT_EQ(reason, row.reason);
    }
}

} // namespace
