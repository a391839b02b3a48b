#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// Text rules shared by the order and proposal forms: escaping, number and date forms,
// option flags and the type of embedded images.
namespace order_form {

using Settings = QMap<QString, QString>;

// &, <, >, " and ' as character references.
QString _escape(const QString& text);
// A record value as text; absent or null gives empty text.
QString _text(const QVariant& value);
// Reads a number; absent or empty counts as 0. False when the value is no number.
bool _read_number(const QVariant& value, double* result);
// The number, or 0 when it cannot be read.
double _number(const QVariant& value);
// Truth of a stored flag (bool, 0/1, or text such as "1", "нет").
bool _flag(const QVariant& value);
// Two decimals, as printf %.2f.
QString _money(double value);
// The short general form of printf %g: 100, 12.5, 1e+06.
QString _short_number(double value);
// Plain decimal digits with at least one decimal: 0.0, 40.0, 12.5.
QString _plain_decimal(double value);
// A recognised date rewritten as DD-MM-YYYY; anything else unchanged (trimmed).
QString _format_date(const QVariant& value);
// A form option: absent means on; "", "0", "no", "false", "нет" (any case, trimmed) mean off.
bool _enabled(const Settings& settings, const QString& key);
// The longest number part of a form's file name, in UTF-16 units and in UTF-8 bytes: far inside the
// 255 of every file system with "blank_" and ".html" around it.
inline constexpr int MAX_FILE_NAME_NUMBER = 64;
inline constexpr int MAX_FILE_NAME_NUMBER_BYTES = 128;
// Every character that is not a letter, digit, "-" or "_" becomes "_"; a longer result keeps its
// beginning and ends in "~" and eight hex digits of a hash of the whole number.
QString _safe_number(const QString& number);
// image/jpeg for .jpg/.jpeg, image/png otherwise.
QString _image_mime(const QString& path);

} // namespace order_form
