#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

// Conversions between dates or numbers and the text of input fields. QtCore only, so the
// rules are testable without widgets.
namespace app {

// Every stored and shown document date: two-digit day, two-digit month, four-digit year.
inline constexpr const char* DATE_TEXT_FORMAT = "dd-MM-yyyy";
inline constexpr const char* DATE_INPUT_MESSAGE = "Введите дату в формате dd-mm-yyyy, например 27-06-2026.";

// Raised by _normalize_date_input; what() is DATE_INPUT_MESSAGE (screens show it under "Дата").
class DateInputError : public std::invalid_argument
{
public:
    DateInputError();
};

// The date as "27-06-2026" text.
QString _date_for_input(const QDate& date);

// The date of the first input pattern the trimmed text matches, tried in this order:
// d-m-yyyy, yyyy-m-d, d.m.yyyy, d/m/yyyy (day and month with one or two digits). Dates that
// do not exist match nothing.
std::optional<QDate> _parse_date_input(const QString& text);

// The trimmed text as "dd-mm-yyyy"; empty in, empty out when allow_empty. Throws DateInputError.
QString _normalize_date_input(const QString& text, bool allow_empty = false);

// For lists: null or blank gives "", a recognised date is normalised, anything else comes back trimmed.
QString _format_date_for_display(const QVariant& value);

// The recognised date, or today (app_clock) when the text is no date.
QDate _date_from_text(const QString& text);

// 12 for a whole value, 12.50 otherwise.
QString _format_number_for_input(double value);

// A stored number put back into a field so that saving it again stores the same value: 12 for a
// whole value, 12.50 when two decimals hold it exactly, otherwise every decimal it has (12.345),
// never in exponent form.
QString _format_stored_number(double value);

// The field text with commas read as decimal points; empty or unreadable text (and text naming
// no finite number, such as "nan") gives default_value.
double _number_from_var(const QString& text, double default_value = 0.0);

// Combo box width in characters for a list of values: the longest value plus 2, at least 18,
// at most max_width; none for an empty list (the width then stays as it was).
std::optional<int> _combobox_width_chars(const QStringList& values, int max_width = 36);

} // namespace app
