#pragma once

#include "pricing/item_record.h"

#include <QString>
#include <QVariant>

// Reading loosely typed values (form text, old rows) and writing amounts the way the explanations show them.
namespace pricing_engine {

// The money rule: a negative value becomes 0; rounded to the nearest hundredth, exact halves to even.
double _money(double value);
// The value as a number, or `fallback` when it is missing or cannot be read as one. Text may use a comma
// as decimal sign and surrounding blanks; infinities and NaN count as unreadable.
double _num(const QVariant& value, double fallback = 0.0);
// `_num` truncated toward zero ("2.9" gives 2), or `fallback` when unreadable or out of range.
qint64 _int(const QVariant& value, qint64 fallback = 0);
// The rule's value, 0 when the code is absent.
double _price(const PriceMap& prices, const QString& code);
// 30 for a whole number, 12.50 otherwise.
QString _format_pct(double value);

// Two decimals, a point, no grouping: 1200.00.
QString _money_text(double value);
// Short general form of a size: at most six significant digits, no trailing zeros (33.3333, 1.23457e+06).
QString _size_text(double value);
// A stored 0/1, a bool or text: numbers are true when not 0, other text when not empty and not "false".
bool _flag(const QVariant& value);
// Missing, NULL, or text made only of blanks.
bool _is_empty_value(const QVariant& value);
// The value as text; a missing value gives an empty text.
QString _text(const QVariant& value);

} // namespace pricing_engine
