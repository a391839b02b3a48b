/*
 * Decides from a record's millimetre values and its two image paths whether it may be composed.
 * validate_mockup takes the rules in turn: positive sizes, the area within the product, the print
 * within the area, then the files; the first broken rule supplies the reason. The print is judged
 * by the upright box around its rotated rectangle, so rotation alone can push it out of the area.
 */
#include "mockups/mockup_geometry.h"

#include "store/stored_files_store.h"

#include <cmath>
#include <numbers>

namespace mockup_editor {

namespace {

bool is_existing_file(const QVariant& path)
{
    const QString text = path.toString();
    return database::ensure_local_file(text);
}

} // namespace

// x and y are the top-left corner before rotation, and the turn is about the centre, which stays
// put. A 100 x 50 print at (0, 0) turned by 90 degrees keeps its centre (50, 25) and gives left
// 25, top -25, right 75, bottom 75.
PrintBounds _print_bounds(double x, double y, double width, double height, double rotation_deg)
{
    const double theta = rotation_deg * std::numbers::pi / 180.0;
    const double cos_t = std::cos(theta);
    const double sin_t = std::sin(theta);
    const double rotated_width = std::abs(width * cos_t) + std::abs(height * sin_t);
    const double rotated_height = std::abs(width * sin_t) + std::abs(height * cos_t);
    const double centre_x = x + width / 2.0;
    const double centre_y = y + height / 2.0;
    return {centre_x - rotated_width / 2.0, centre_y - rotated_height / 2.0, centre_x + rotated_width / 2.0,
            centre_y + rotated_height / 2.0};
}

PrintBounds _print_bounds(const MockupRecord& record)
{
    const MockupGeometry g = mockup_geometry(record);
    return _print_bounds(g.print_x_mm, g.print_y_mm, g.print_width_mm, g.print_height_mm, g.rotation_deg);
}

bool print_is_inside_area(const MockupRecord& record)
{
    const MockupGeometry g = mockup_geometry(record);
    const PrintBounds bounds = _print_bounds(record);
    return bounds.left >= g.area_x_mm - AREA_TOLERANCE_MM && bounds.top >= g.area_y_mm - AREA_TOLERANCE_MM &&
           bounds.right <= g.area_x_mm + g.area_width_mm + AREA_TOLERANCE_MM &&
           bounds.bottom <= g.area_y_mm + g.area_height_mm + AREA_TOLERANCE_MM;
}

std::pair<bool, QString> validate_mockup(const MockupRecord& record, bool allow_print_outside)
{
    const MockupGeometry g = mockup_geometry(record);
    for (const double size : {g.product_width_mm, g.product_height_mm, g.area_width_mm, g.area_height_mm,
                              g.print_width_mm, g.print_height_mm}) {
        // Absent or unreadable sizes were read as 0, so they are refused here too.
        if (size <= 0) {
            return {false, QStringLiteral("Все размеры изделия, области и принта должны быть больше нуля.")};
        }
    }
    // The slack covers the right and bottom edges; an area starting even slightly below 0 is
    // refused.
    if (g.area_x_mm < 0 || g.area_y_mm < 0 ||
        g.area_x_mm + g.area_width_mm > g.product_width_mm + AREA_TOLERANCE_MM ||
        g.area_y_mm + g.area_height_mm > g.product_height_mm + AREA_TOLERANCE_MM) {
        return {false, QStringLiteral("Область печати выходит за габариты изделия.")};
    }
    if (!allow_print_outside && !print_is_inside_area(record)) {
        return {false, QString::fromUtf8(PRINT_OUTSIDE_REASON)};
    }
    // Checked last, so a geometry error is reported before a missing file.
    if (!is_existing_file(record.value(QStringLiteral("product_image_path"))) ||
        !is_existing_file(record.value(QStringLiteral("artwork_path")))) {
        return {false, QStringLiteral("Не найден файл изображения изделия или принта.")};
    }
    return {true, QString()};
}

} // namespace mockup_editor
