/*
 * Converts between the text of form fields and dates or numbers, and works out combo box widths.
 * Text that date_text::parse accepts is written back in DATE_TEXT_FORMAT. Unreadable dates are
 * handled by purpose: _normalize_date_input throws, _format_date_for_display shows the trimmed
 * text, and _date_from_text falls back to today.
 */
#include "app/widgets/form_values.h"

#include "base/clock.h"
#include "base/date_text.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace app {

DateInputError::DateInputError() : std::invalid_argument(DATE_INPUT_MESSAGE) {}

QString _date_for_input(const QDate& date)
{
    return date.toString(QString::fromLatin1(DATE_TEXT_FORMAT));
}

std::optional<QDate> _parse_date_input(const QString& text)
{
    return date_text::parse(text);
}

QString _normalize_date_input(const QString& text, bool allow_empty)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && allow_empty) {
        return QString();
    }
    const std::optional<QDate> date = _parse_date_input(trimmed);
    if (!date) {
        throw DateInputError();
    }
    return _date_for_input(*date);
}

QString _format_date_for_display(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        return QString();
    }
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty()) {
        return QString();
    }
    const std::optional<QDate> date = _parse_date_input(trimmed);
    return date ? _date_for_input(*date) : trimmed;
}

QDate _date_from_text(const QString& text)
{
    return _parse_date_input(text).value_or(app_clock::today());
}

QString _format_number_for_input(double value)
{
    // 12.0 becomes "12" and 12.5 becomes "12.50"; infinities and NaN skip this branch.
    if (std::isfinite(value) && value == std::trunc(value)) {
        // Without this, -0.0 would show as "-0".
        return value == 0.0 ? QStringLiteral("0") : QString::number(value, 'f', 0);
    }
    return QString::number(value, 'f', 2);
}

QString _format_stored_number(double value)
{
    const QString two_decimals = _format_number_for_input(value);
    // Two decimals are kept only if they read back as the same value: 12.5 stays "12.50", while
    // 0.125 would be rounded and is written in full.
    if (!std::isfinite(value) || two_decimals.toDouble() == value) {
        return two_decimals;
    }
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

double _number_from_var(const QString& text, double default_value)
{
    QString normalized = text.trimmed();
    // "1,5" reads as 1.5, but "1,234.5" ends up with two points, fails to parse and gives the
    // default.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalized.isEmpty()) {
        return default_value;
    }
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    return ok && std::isfinite(value) ? value : default_value;
}

std::optional<int> _combobox_width_chars(const QStringList& values, int max_width)
{
    if (values.isEmpty()) {
        return std::nullopt;
    }
    qsizetype longest = 0;
    for (const QString& value : values) {
        // Counts code points, so a character stored as a surrogate pair counts once.
        longest = std::max(longest, static_cast<qsizetype>(value.toUcs4().size()));
    }
    // With a maximum of 36, a longest value of 10 gives 18, 25 gives 27 and 50 gives 36. The floor
    // of 18 is applied last and wins over a smaller max_width.
    return std::max(18, std::min(max_width, static_cast<int>(longest) + 2));
}

} // namespace app
