#pragma once

#include "mockups/mockup_record.h"

#include <QString>

#include <utility>

namespace mockup_editor {

// Millimetres; the axis-aligned box around the rotated print.
struct PrintBounds
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Slack on every side of the area, so values typed to a hundredth still count as on the edge.
// The extra billionth keeps an overhang of exactly 0.01 mm inside despite binary rounding.
inline constexpr double AREA_TOLERANCE_MM = 0.01 + 1e-9;

PrintBounds _print_bounds(double x, double y, double width, double height, double rotation_deg);
PrintBounds _print_bounds(const MockupRecord& record);
bool print_is_inside_area(const MockupRecord& record);

// (acceptable, reason); the reason is empty when acceptable. Never throws.
std::pair<bool, QString> validate_mockup(const MockupRecord& record, bool allow_print_outside = false);

} // namespace mockup_editor
