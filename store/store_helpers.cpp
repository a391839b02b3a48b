/*
 * Turns loosely typed record fields into text, numbers, flags and row ids. The number and flag
 * readers test for blank first, through the shared trimming, and return the caller's fallback;
 * text then goes through a parse of its own and other types through QVariant's conversion.
 */
#include "store/store_helpers.h"

namespace database {

QString _trimmed_text(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        return QString();
    }
    return value.toString().trimmed();
}

bool _is_blank(const QVariant& value)
{
    return _trimmed_text(value).isEmpty();
}

double _number(const QVariant& value, double fallback)
{
    if (_is_blank(value)) {
        return fallback;
    }
    bool ok = false;
    double number = 0.0;
    if (value.typeId() == QMetaType::QString) {
        number = _trimmed_text(value).replace(',', '.').toDouble(&ok);
    } else {
        number = value.toDouble(&ok);
    }
    return ok ? number : fallback;
}

qint64 _whole_number(const QVariant& value, qint64 fallback)
{
    if (_is_blank(value)) {
        return fallback;
    }
    bool ok = false;
    const qint64 whole =
        value.typeId() == QMetaType::QString ? _trimmed_text(value).toLongLong(&ok) : value.toLongLong(&ok);
    if (ok) {
        return whole;
    }
    // Text such as "12,7" is no integer, so it is read as 12.7 and cut toward zero to 12.
    const double number = _number(value, static_cast<double>(fallback));
    return static_cast<qint64>(number);
}

int _flag(const QVariant& value, int fallback)
{
    if (_is_blank(value)) {
        return fallback;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = _trimmed_text(value);
        bool ok = false;
        const double number = QString(text).replace(',', '.').toDouble(&ok);
        if (ok) {
            return number != 0.0 ? 1 : 0;
        }
        // Other text counts as true, so "no" gives 1; numeric text was judged above by value,
        // "0,0" giving 0.
        return text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 ? 0 : 1;
    }
    return value.toBool() ? 1 : 0;
}

std::optional<qint64> _optional_id(const QVariant& value)
{
    const qint64 id = _whole_number(value, 0);
    if (id == 0) {
        return std::nullopt;
    }
    return id;
}

} // namespace database
