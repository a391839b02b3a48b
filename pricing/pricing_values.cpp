/*
 * Converts loosely typed values into numbers, counts, flags and text, and formats numbers the same
 * way under any locale. The readers report no errors: missing or unreadable input gives the
 * fallback, false or an empty text. The whole-number and flag readers build on the number reader
 * and pass it NaN as the fallback, which lets them tell unreadable input from a real 0.
 */
#include "pricing/pricing_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace pricing_engine {

namespace {

// std::to_chars is locale-independent: the application runs under a Russian locale, whose decimal
// comma must never leak into stored explanations.
QString fixed_text(double value, int precision)
{
    // The largest double has 309 digits before the point, so a sign, the point and two decimals
    // still fit.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, precision);
    QString text = QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
    // A tiny negative amount rounds to "-0.00"; nobody wants to read a negative zero.
    const auto is_zero_digit = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); };
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.cbegin() + 1, text.cend(), is_zero_digit))
        text.remove(0, 1);
    return text;
}

} // namespace

double _money(double value)
{
    // NaN fails the comparison and infinity fails the second test, so both give 0 just as a
    // negative amount does.
    if (!(value > 0.0) || !std::isfinite(value))
        return 0.0;
    // Rounding the decimal text of the held binary value gives the nearest hundredth, halves to even.
    std::array<char, 400> buffer{};
    // For example, 1.005 is held slightly below its written value and gives 1.00, while 0.125 is
    // held exactly and goes to the even 0.12.
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    double rounded = 0.0;
    std::from_chars(buffer.data(), written.ptr, rounded);
    return rounded + 0.0;
}

double _num(const QVariant& value, double fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    double number = 0.0;
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        QString text = value.toString().trimmed();
        // "1,5" reads as 1.5, and "1,200" as 1.2. Blanks inside the text stay, so "1 200" is
        // unreadable and gives the fallback.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        number = text.toDouble(&ok);
        break;
    }
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    default:
        number = value.toDouble(&ok);
        break;
    }
    if (!ok || !std::isfinite(number))
        return fallback;
    return number;
}

qint64 _int(const QVariant& value, qint64 fallback)
{
    const double number = _num(value, std::nan(""));
    // Outside this range the conversion to a whole number is undefined; such a count means nothing anyway.
    if (std::isnan(number) || !(std::fabs(number) < 9.0e18))
        return fallback;
    return static_cast<qint64>(std::trunc(number));
}

double _price(const PriceMap& prices, const QString& code)
{
    return prices.value(code, 0.0);
}

QString _format_pct(double value)
{
    if (std::isfinite(value) && value == std::trunc(value))
        return fixed_text(value, 0);
    return fixed_text(value, 2);
}

QString _money_text(double value)
{
    return fixed_text(value, 2);
}

QString _size_text(double value)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

bool _flag(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        // Numeric text is tested before the nonempty rule, otherwise "0" and "0,0" would count as
        // true.
        const double number = _num(text, std::nan(""));
        if (!std::isnan(number))
            return number != 0.0;
        return !text.isEmpty() && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    return value.toBool();
}

bool _is_empty_value(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // Only text can be blank once a value is present: a stored 0 or false is a real value and does
    // not trigger a caller's default.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return value.toString().trimmed().isEmpty();
    return false;
}

QString _text(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

} // namespace pricing_engine
