/*
 * Turns loosely typed record values and setting strings into the text, numbers, flags and file
 * name parts that the forms need. Reading centres on _read_number, which keeps "absent, so 0"
 * apart from "present but no number"; _number and _flag build on that difference. Floating values
 * become text through _plain_decimal, and _format_date starts from the text that _text gives. The
 * functions keep no state between calls.
 */
#include "documents/form_text.h"

#include "base/date_text.h"
#include "base/variant_types.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace order_form {

QString _escape(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    // One pass over the source, so the "&" of an inserted reference is not escaped again: "<"
    // gives "&lt;" and not "&amp;lt;".
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        case '\'':
            result += QLatin1String("&#x27;");
            break;
        default:
            result += ch;
        }
    }
    return result;
}

QString _text(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        return QString();
    }
    const int type = value.metaType().id();
    // QVariant's own conversion would drop the decimal: a double 40 must read "40.0", while a
    // whole-number variant 40 stays "40".
    if (type == QMetaType::Double || type == QMetaType::Float) {
        return _plain_decimal(value.toDouble());
    }
    return value.toString();
}

// Use the result only after true: on false it holds 0 for bad text but may hold infinity or NaN
// for a double.
bool _read_number(const QVariant& value, double* result)
{
    *result = 0.0;
    if (!value.isValid() || value.isNull()) {
        return true;
    }
    const int type = value.metaType().id();
    if (app_variants::is_whole_number_type(type)) {
        *result = value.toDouble();
        return true;
    }
    switch (type) {
    case QMetaType::Bool:
        *result = value.toBool() ? 1.0 : 0.0;
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *result = value.toDouble();
        return std::isfinite(*result);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            return true;
        }
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number)) {
            return false;
        }
        *result = number;
        return true;
    }
    default:
        return false;
    }
}

double _number(const QVariant& value)
{
    double result = 0.0;
    return _read_number(value, &result) ? result : 0.0;
}

namespace {

bool is_off_text(const QString& text)
{
    const QString word = text.trimmed().toLower();
    return word.isEmpty() || word == QLatin1String("0") || word == QLatin1String("no") ||
           word == QLatin1String("false") || word == QStringLiteral("нет");
}

} // namespace

bool _flag(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        return false;
    }
    const int type = value.metaType().id();
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        // The numeric reading comes first so that "0.0" and "00" are false although is_off_text
        // does not list them. Text that is no number is true unless it is an off word: "нет" gives
        // false, "да" gives true.
        double number = 0.0;
        if (_read_number(value, &number)) {
            return number != 0.0;
        }
        return !is_off_text(value.toString());
    }
    double number = 0.0;
    if (_read_number(value, &number)) {
        return number != 0.0;
    }
    // Reached only by what _read_number rejects, such as other variant types or a NaN double;
    // QVariant's own conversion then decides.
    return value.toBool();
}

QString _money(double value)
{
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    // QString::number rounds the decimal digits half up (0.125 -> 0.13); to_chars rounds the exact
    // binary value with ties to even, as printf does, without printf's dependence on the locale's
    // decimal sign.
    std::array<char, 400> buffer{};
    // The largest double has 309 digits before the point, so sign, point and two decimals fit the
    // buffer. The value 0.125 is exact in binary, and the tie goes to the even digit: "0.12".
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data())
                                : QString::number(value, 'f', 2);
}

QString _short_number(double value)
{
    return QString::number(value, 'g', 6);
}

QString _plain_decimal(double value)
{
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    std::array<char, 400> buffer{};
    // Without a precision to_chars writes the shortest digits that read back as the same double:
    // 0.1 stays "0.1", and 1e21 is written out without an exponent.
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data())
                                        : QString::number(value, 'f', 1);
    if (!text.contains(QLatin1Char('.'))) {
        text += QLatin1String(".0");
    }
    return text;
}

QString _format_date(const QVariant& value)
{
    const QString text = _text(value).trimmed();
    const std::optional<QDate> date = date_text::parse(text);
    return date ? date->toString(QStringLiteral("dd-MM-yyyy")) : text;
}

bool _enabled(const Settings& settings, const QString& key)
{
    const auto found = settings.constFind(key);
    if (found == settings.constEnd()) {
        return true;
    }
    // No number is read here, so "0.0" leaves an option on, whereas _flag takes the same text as
    // false.
    return !is_off_text(found.value());
}

QString _safe_number(const QString& number)
{
    QString cleaned;
    // Walks code points rather than UTF-16 units, so a letter outside the basic plane is judged
    // whole and a rejected symbol there leaves one "_" instead of two.
    for (const char32_t code : number.toUcs4()) {
        const char32_t kept = QChar::isLetterOrNumber(code) || code == U'-' || code == U'_' ? code : U'_';
        cleaned += QString::fromUcs4(&kept, 1);
    }
    // Both limits matter: 64 Cyrillic letters take 128 bytes and just fit, while 64 Chinese
    // characters take 192 bytes and must be cut.
    if (cleaned.size() <= MAX_FILE_NAME_NUMBER && cleaned.toUtf8().size() <= MAX_FILE_NAME_NUMBER_BYTES) {
        return cleaned;
    }
    // Cut whole characters (no half of a surrogate pair) until the head fits both limits; the hash of
    // the whole number keeps two long numbers with the same beginning apart, and "~" never appears in
    // a name that was not cut.
    const QByteArray digest =
        QCryptographicHash::hash(number.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    const QList<uint> points = cleaned.toUcs4();
    QString head;
    qsizetype head_bytes = 0;
    for (const uint point : points) {
        const auto code = static_cast<char32_t>(point);
        const QString character = QString::fromUcs4(&code, 1);
        const qsizetype bytes = character.toUtf8().size();
        // The 9 leaves room for "~" and the eight hex digits: a head of at most 55 units and 119
        // bytes ends as at most 64 and 128.
        if (head.size() + character.size() > MAX_FILE_NAME_NUMBER - 9 ||
            head_bytes + bytes > MAX_FILE_NAME_NUMBER_BYTES - 9) {
            break;
        }
        head += character;
        head_bytes += bytes;
    }
    return head + QLatin1Char('~') + QString::fromLatin1(digest);
}

QString _image_mime(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return QStringLiteral("image/jpeg");
    }
    return QStringLiteral("image/png");
}

} // namespace order_form
