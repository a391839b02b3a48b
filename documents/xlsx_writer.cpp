/*
 * Builds .xlsx workbooks as XML strings and writes them to disk as one ZIP package. export_xlsx
 * wraps a single table as a sheet list for export_workbook, which gets the parts from
 * _workbook_parts, zips them in memory and only then touches the file system. Below that,
 * sheet_xml, row_xml and cell_xml nest to produce a sheet, and text passes through _xml_safe and
 * escaping on its way in. Strings are stored inline in their cells, so there is no shared strings
 * part. Sheet numbers, relationship ids, part names and style indexes are repeated across the
 * parts and must stay in agreement.
 */
#include "base/variant_types.h"
#include "documents/excel_export.h"
#include "documents/zip_package.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <charconv>
#include <cmath>

namespace excel_export {

namespace {

const char* const XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Encodes as UTF-8, as the declaration promises.
QByteArray part(const QString& body)
{
    return QByteArray(XML_DECLARATION) + body.toUtf8();
}

// Element text: the three markup characters, and CR as a reference so that a parser's
// line-end normalisation cannot turn CR LF into LF.
QString escape_text(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Characters that XML cannot carry are removed first, since escaping would not make them
    // legal.
    for (const QChar ch : _xml_safe(text)) {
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
        case '\r':
            result += QLatin1String("&#13;");
            break;
        default:
            result += ch;
        }
    }
    return result;
}

// Attributes are written in double quotes here, so the double quote is the one extra character to
// escape.
QString escape_attribute(const QString& text)
{
    QString result = escape_text(text);
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return result;
}

// The style is an index into cellXfs of the styles part. Blanks are tested on the raw text, before
// escaping.
QString inline_cell(const QString& reference, const char* style, const QString& text)
{
    const QString escaped = escape_text(text);
    // Spreadsheet programs drop surrounding blanks unless told to keep them.
    const bool keep_space = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    return QStringLiteral("<c r=\"") + reference + QStringLiteral("\" s=\"") + QLatin1String(style) +
           QStringLiteral("\" t=\"inlineStr\"><is><t") +
           (keep_space ? QStringLiteral(" xml:space=\"preserve\">") : QStringLiteral(">")) + escaped +
           QStringLiteral("</t></is></c>");
}

// The number goes in without escaping, so callers must pass plain numeric text. With no t
// attribute the cell is read as a number.
QString number_cell(const QString& reference, const char* style, const QString& number)
{
    return QStringLiteral("<c r=\"") + reference + QStringLiteral("\" s=\"") + QLatin1String(style) +
           QStringLiteral("\"><v>") + number + QStringLiteral("</v></c>");
}

// Whole numbers and finite doubles become numeric cells and other values become text. An invalid
// or null value still gets a cell with an empty string, which keeps its style.
QString cell_xml(const QString& reference, const char* style, const QVariant& value)
{
    const int type = value.metaType().id();
    if (value.isValid() && !value.isNull()) {
        if (app_variants::is_whole_number_type(type)) {
            // Unsigned values take their own path, because one above the signed 64-bit maximum,
            // such as 18446744073709551615, does not fit toLongLong().
            const QString digits = (type == QMetaType::ULongLong || type == QMetaType::ULong ||
                                    type == QMetaType::UInt || type == QMetaType::UShort)
                                       ? QString::number(value.toULongLong())
                                       : QString::number(value.toLongLong());
            return number_cell(reference, style, digits);
        }
        // A numeric cell cannot hold NaN or infinity, so those fall through to the text form.
        if ((type == QMetaType::Double || type == QMetaType::Float) && std::isfinite(value.toDouble())) {
            return number_cell(reference, style, _float_text(value.toDouble()));
        }
        return inline_cell(reference, style, value.toString());
    }
    return inline_cell(reference, style, QString());
}

QString row_xml(int number, const QVariantList& values)
{
    // Row 1 is the header and takes style 1, the bold entry of cellXfs; data rows take style 0.
    const char* style = number == 1 ? "1" : "0";
    const QString row_text = QString::number(number);
    QString xml = QStringLiteral("<row r=\"") + row_text + QStringLiteral("\">");
    for (qsizetype column = 0; column < values.size(); ++column) {
        // The list index is zero-based and _col is one-based, so index 0 in row 2 gives "A2".
        xml += cell_xml(_col(static_cast<int>(column + 1)) + row_text, style, values.at(column));
    }
    return xml + QStringLiteral("</row>");
}

// Excel limits sheet names to 31 characters. Cutting by code points instead of UTF-16 units means
// a surrogate pair is not split in half.
QString sheet_title(const QString& sheet_name)
{
    const QList<uint> codes = _xml_safe(sheet_name).toUcs4();
    const QList<uint> first = codes.mid(0, 31);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(first.constData()), first.size());
}

QString sheet_xml(const Sheet& sheet)
{
    QString xml =
        QStringLiteral("<worksheet xmlns=\"") + QLatin1String(MAIN_NS) + QStringLiteral("\"><sheetData>");
    QVariantList header_values;
    for (const QString& header : sheet.headers) {
        header_values << header;
    }
    // The header row is written even when there are no headers, so data always starts at row 2.
    xml += row_xml(1, header_values);
    for (qsizetype index = 0; index < sheet.rows.size(); ++index) {
        xml += row_xml(static_cast<int>(index + 2), sheet.rows.at(index));
    }
    return xml + QStringLiteral("</sheetData></worksheet>");
}

} // namespace

// The message is kept as UTF-8, which is what toStdString() produces.
WorkbookError::WorkbookError(const QString& message) : std::runtime_error(message.toStdString()) {}

// Drops what XML 1.0 forbids: control characters other than tab, LF and CR, unpaired surrogates,
// and U+FFFE and U+FFFF. "a", U+0001, "b" becomes "ab".
QString _xml_safe(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar ch = text.at(index);
        const char16_t code = ch.unicode();
        // A valid pair has to be recognised before the surrogate test below, which would otherwise
        // delete both halves. The extra index step skips the low half.
        if (ch.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            result += ch;
            result += text.at(++index);
            continue;
        }
        if (ch.isSurrogate() || code == 0xFFFE || code == 0xFFFF) {
            continue;
        }
        if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') {
            continue;
        }
        result += ch;
    }
    return result;
}

// to_chars gives the shortest text that reads back as the same double and does not depend on the
// locale: 0.1 stays "0.1", where 17 digits would show rounding noise.
QString _float_text(double value)
{
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data())
                                        : QString::number(value, 'g', 17);
    // Marks a whole value as a float, so 5 becomes "5.0". Exponent forms such as "1e+22" are left
    // alone, as a suffix there would break the number.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QLatin1String(".0");
    }
    return text;
}

// Converts a one-based column number to letters. Zero or a negative index gives an empty string.
QString _col(int index)
{
    QString letters;
    while (index > 0) {
        // Letters have no zero digit, hence the minus one. For 28, 27 % 26 = 1 gives B and 27 / 26
        // = 1 gives A, so "AB"; 26 gives "Z" and stops.
        const int remainder = (index - 1) % 26;
        letters.prepend(QChar(u'A' + remainder));
        index = (index - 1) / 26;
    }
    return letters;
}

// Returns the package members in writing order. A sheet's position, counted from 1, ties together
// its content type, relationship id, sheetId and file name.
QList<std::pair<QString, QByteArray>> _workbook_parts(const QList<Sheet>& sheets)
{
    const auto sheet_count = static_cast<int>(sheets.size());
    QString content_types = QStringLiteral(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>");
    // Without its own override a sheet would fall under the generic xml default and not be
    // declared as a worksheet.
    for (int number = 1; number <= sheet_count; ++number) {
        content_types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                                        "ContentType=\"application/"
                                        "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                             .arg(number);
    }
    content_types += QStringLiteral(
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "</Types>");
    // The entry point of the package: readers find the workbook part through this relationship.
    const QString package_rels = QStringLiteral(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/>"
        "</Relationships>");
    QString workbook =
        QStringLiteral("<workbook xmlns=\"") + QLatin1String(MAIN_NS) +
        QStringLiteral("\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<sheets>");
    QString workbook_rels = QStringLiteral(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (int number = 1; number <= sheet_count; ++number) {
        // The name is joined on outside the arg() template, so a "%1" in a sheet name is not
        // replaced. Both markers in the last literal take the same number.
        workbook += QStringLiteral("<sheet name=\"") +
                    escape_attribute(sheet_title(sheets.at(number - 1).name)) +
                    QStringLiteral("\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(number);
        // The target is relative to xl/, where the workbook part lies.
        workbook_rels +=
            QStringLiteral(
                "<Relationship Id=\"rId%1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet%1.xml\"/>")
                .arg(number);
    }
    workbook += QStringLiteral("</sheets></workbook>");
    // Ids 1 to sheet_count belong to the sheets, so styles takes the next one: rId3 for two
    // sheets.
    workbook_rels +=
        QStringLiteral("<Relationship Id=\"rId%1\" "
                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                       "Target=\"styles.xml\"/>"
                       "</Relationships>")
            .arg(sheet_count + 1);

    // The order of the cellXfs entries is what row_xml relies on: 0 is the regular font, 1 the
    // bold one. The count attributes must be kept in step with the entries.
    const QString styles =
        QStringLiteral("<styleSheet xmlns=\"") + QLatin1String(MAIN_NS) +
        QStringLiteral("\">"
                       "<fonts count=\"2\">"
                       "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                       "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                       "</fonts>"
                       "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
                       "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
                       "</borders>"
                       "<cellStyleXfs count=\"1\">"
                       "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                       "</cellStyleXfs>"
                       "<cellXfs count=\"2\">"
                       "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                       "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                       "</cellXfs>"
                       "</styleSheet>");

    QList<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("[Content_Types].xml"), part(content_types)},
        {QStringLiteral("_rels/.rels"), part(package_rels)},
        {QStringLiteral("xl/workbook.xml"), part(workbook)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), part(workbook_rels)},
    };
    for (int number = 1; number <= sheet_count; ++number) {
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(number),
                      part(sheet_xml(sheets.at(number - 1)))});
    }
    parts.append({QStringLiteral("xl/styles.xml"), part(styles)});
    return parts;
}

// Single-table form; the braces fill Sheet in the order name, headers, rows.
QList<std::pair<QString, QByteArray>> _workbook_parts(const QStringList& headers, const QList<CellRow>& rows,
                                                      const QString& sheet_name)
{
    return _workbook_parts(QList<Sheet>{{sheet_name, headers, rows}});
}

// Gives the finished package as bytes without writing a file.
QByteArray _workbook_package(const QStringList& headers, const QList<CellRow>& rows,
                             const QString& sheet_name)
{
    return _zip_members(_workbook_parts(headers, rows, sheet_name));
}

// Writes the sheets to path, creating missing folders, and returns path as it was given. Failures
// are thrown as plain std::runtime_error, so a handler for WorkbookError alone will not catch
// them.
QString export_workbook(const QString& path, const QList<Sheet>& sheets)
{
    // The package is complete before the folder is created, so an exception while building it
    // leaves the disk unchanged.
    const QByteArray package = _zip_members(_workbook_parts(sheets));
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error(
            QStringLiteral("Не удалось создать папку %1 для книги Excel.").arg(folder).toStdString());
    }
    // Whole-file replacement: an earlier workbook of the same name survives a failed write.
    QSaveFile file(path);
    // The checks run in this order and stop at the first failure, so commit() is reached only
    // after a full write. A short write counts as a failure, and without commit() the temporary
    // data is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size() || !file.commit()) {
        throw std::runtime_error(QStringLiteral("Не удалось записать книгу Excel %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    }
    return path;
}

// Convenience form for a workbook with one sheet.
QString export_xlsx(const QString& path, const QStringList& headers, const QList<CellRow>& rows,
                    const QString& sheet_name)
{
    return export_workbook(path, {{sheet_name, headers, rows}});
}

} // namespace excel_export
