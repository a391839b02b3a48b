/*
 * Reads the loosely typed values of a record into numbers and codes the rest can calculate with.
 * Numeric fields pass through _number, so bad input becomes a default instead of an error, and it
 * is left to later checks to refuse a size of 0.
 */
#include "mockups/mockup_record.h"

#include <cmath>

namespace mockup_editor {

QString image_file_filter()
{
    QStringList parts;
    for (const auto& [name, patterns] : IMAGE_TYPES) {
        parts << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return parts.join(QStringLiteral(";;"));
}

double _number(const QVariant& value, double default_value)
{
    if (!value.isValid() || value.isNull()) {
        return default_value;
    }
    QString text = value.toString();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    // Infinity and NaN would slip through every "> 0" check and poison the pixel arithmetic.
    if (!ok || !std::isfinite(number)) {
        return default_value;
    }
    return number;
}

double _placed_size_mm(double value)
{
    // Halves go away from zero: 12.34 gives 12.3 and 12.25 gives 12.3.
    return std::round(value * 10.0) / 10.0;
}

MockupRecord _with_placed_print_size(MockupRecord record)
{
    for (const char* key : {"print_width_mm", "print_height_mm"}) {
        // An absent or unreadable size is written back as 0. The record is a copy, so the caller's
        // stays unchanged.
        record.insert(QLatin1String(key), _placed_size_mm(_number(record.value(QLatin1String(key)))));
    }
    return record;
}

MockupGeometry mockup_geometry(const MockupRecord& record)
{
    const auto read = [&record](const char* key) { return _number(record.value(QLatin1String(key))); };
    MockupGeometry geometry;
    geometry.product_width_mm = read("product_width_mm");
    geometry.product_height_mm = read("product_height_mm");
    geometry.area_x_mm = read("area_x_mm");
    geometry.area_y_mm = read("area_y_mm");
    geometry.area_width_mm = read("area_width_mm");
    geometry.area_height_mm = read("area_height_mm");
    geometry.print_x_mm = read("print_x_mm");
    geometry.print_y_mm = read("print_y_mm");
    geometry.print_width_mm = read("print_width_mm");
    geometry.print_height_mm = read("print_height_mm");
    geometry.rotation_deg = read("rotation_deg");
    return geometry;
}

QString artwork_fit_mode(const MockupRecord& record)
{
    const QString mode = record.value(QStringLiteral("artwork_fit_mode")).toString().trimmed();
    // The match is case-sensitive: " fill " is accepted after trimming, "Fill" falls back to
    // "fit".
    return ARTWORK_MODES.contains(mode) ? mode : QStringLiteral("fit");
}

} // namespace mockup_editor
