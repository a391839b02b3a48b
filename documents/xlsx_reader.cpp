/*
 * Turns one worksheet of an .xlsx package into records keyed by normalised column headers.
 * import_xlsx loads the file and passes its bytes to _import_package, which reads the shared
 * strings if there are any, resolves the sheet's member name through the workbook relationships,
 * and then streams that sheet's XML. PartParser wraps the XML reader; _cell_text moves that same
 * reader forward through a cell, so the sheet loop and the cell parser share one position.
 * SheetCollector takes the first row as the header and turns later non-blank rows into records.
 * Limits on rows, columns and record cells stop the import with a WorkbookError.
 */
#include "documents/excel_export.h"
#include "documents/zip_package.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace excel_export {

namespace {

// The sheet's id attribute is looked up by this namespace, so the prefix a document binds to it
// does not matter.
const char* const RELATIONSHIPS_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Pulls tokens from one member; a DTD is refused outright, so no entity declared in
// the document is ever expanded, and nothing outside the package is ever fetched.
class PartParser
{
public:
    // The member name is used only in error messages.
    PartParser(const QByteArray& content, const QString& member) : m_reader(content), m_member(member) {}

    // Moves to the next token and returns false at the end. Malformed XML surfaces as an
    // exception, so a loop over next() that ends normally has seen the whole part.
    bool next()
    {
        if (m_reader.atEnd()) {
            // atEnd() is also true after a parse error, so a truncated part must be told apart
            // from a finished one here.
            check();
            return false;
        }
        m_reader.readNext();
        if (m_reader.tokenType() == QXmlStreamReader::DTD) {
            throw WorkbookError(
                QStringLiteral("Часть «%1» файла Excel содержит объявление DTD: такой файл не принимается.")
                    .arg(m_member));
        }
        if (m_reader.tokenType() == QXmlStreamReader::Invalid) {
            check();
            return false;
        }
        return true;
    }

    // Also needed after code that advances the reader directly, because such reads bypass next().
    void check() const
    {
        if (m_reader.hasError()) {
            throw WorkbookError(QStringLiteral("Часть «%1» файла Excel не является корректным XML: %2 "
                                               "(строка %3, столбец %4).")
                                    .arg(m_member, m_reader.errorString())
                                    .arg(m_reader.lineNumber())
                                    .arg(m_reader.columnNumber()));
        }
    }

    // Gives mutable access so that _cell_text can consume a whole cell. The caller must then run
    // check() itself.
    QXmlStreamReader& reader() { return m_reader; }
    bool is_start(const char* name) const
    {
        // name() is the local name, so a prefixed element such as x:sheet matches "sheet" too.
        return m_reader.isStartElement() && m_reader.name() == QLatin1String(name);
    }

private:
    QXmlStreamReader m_reader;
    QString m_member;
};

// Finds an attribute that has no namespace, so r:id is not mistaken for a plain id. A missing
// attribute gives a null string, which compares equal to an empty one.
QString plain_attribute(const QXmlStreamReader& reader, const char* name)
{
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (attribute.namespaceUri().isEmpty() && attribute.name() == QLatin1String(name)) {
            return attribute.value().toString();
        }
    }
    return QString();
}

// Returns the strings in document order, because cells refer to them by zero-based position. Text
// of several runs is joined: two t elements holding "Ab" and "c" inside one si give "Abc".
QStringList shared_strings(const QByteArray& content)
{
    PartParser parser(content, QStringLiteral("xl/sharedStrings.xml"));
    QStringList strings;
    int si_depth = 0;
    int t_depth = 0;
    QString current;
    while (parser.next()) {
        QXmlStreamReader& reader = parser.reader();
        if (reader.isStartElement()) {
            if (si_depth > 0) {
                // Counting nested elements lets the matching end of si be recognised as the point
                // where the depth returns to 0.
                ++si_depth;
                if (reader.name() == QLatin1String("t")) {
                    ++t_depth;
                }
            } else if (reader.name() == QLatin1String("si")) {
                si_depth = 1;
                current.clear();
            }
        } else if (reader.isEndElement() && si_depth > 0) {
            if (reader.name() == QLatin1String("t") && t_depth > 0) {
                --t_depth;
            }
            if (--si_depth == 0) {
                // An item without text still adds an empty string; skipping it would shift the
                // index of the strings after it.
                strings << current;
            }
        } else if (reader.isCharacters() && t_depth > 0) {
            current += reader.text();
        }
    }
    return strings;
}

// Builds records while the sheet streams by. Cells beyond the header are only counted,
// never stored, so a wide sparse sheet cannot blow up memory.
class SheetCollector
{
public:
    // The first row becomes the header even if it is blank. Later rows are dropped when they have
    // no content, otherwise each gives one record.
    void add_row(const QStringList& texts, bool has_content)
    {
        if (!m_have_header) {
            m_have_header = true;
            for (const QString& text : texts) {
                m_keys << _normalize_header(text);
            }
            // Different headers can normalise to one key: "Код" and "code" both become "code" and
            // count once towards the cell limit.
            m_distinct_keys = QSet<QString>(m_keys.begin(), m_keys.end()).size();
            return;
        }
        if (!has_content) {
            return;
        }
        // The total is raised and checked before the record is built, so the row that would exceed
        // the limit is never stored. Reaching the limit exactly is accepted.
        m_cells += m_distinct_keys;
        if (m_cells > MAX_RECORD_CELLS) {
            throw WorkbookError(
                QStringLiteral("Лист Excel слишком велик: больше %1 ячеек с данными.").arg(MAX_RECORD_CELLS));
        }
        SheetRecord record;
        for (qsizetype index = 0; index < m_keys.size(); ++index) {
            // A row shorter than the header is filled with null strings, so a record has a value
            // for each header key.
            record.insert(m_keys.at(index), index < texts.size() ? texts.at(index) : QString());
        }
        m_records << record;
    }

    // Cells of data rows past this position are ignored.
    qsizetype stored_width() const { return m_have_header ? m_keys.size() : MAX_COLUMNS; }
    QList<SheetRecord> records() const { return m_records; }

private:
    bool m_have_header = false;
    // Kept in column order with duplicates, so an index here is also the index into a row's texts.
    QStringList m_keys;
    qsizetype m_distinct_keys = 0;
    qint64 m_cells = 0;
    QList<SheetRecord> m_records;
};

// Streams the sheet and hands each finished row to the collector. The stack holds the names of the
// open elements, so only rows directly under sheetData and cells directly under row are taken.
QList<SheetRecord> sheet_records(const QByteArray& content, const QString& member, const QStringList& strings)
{
    PartParser parser(content, member);
    SheetCollector collector;
    QStringList stack;
    qint64 row_count = 0;
    bool in_row = false;
    QStringList texts;
    // One-based column that a cell takes when it has no usable reference.
    int next_position = 1;
    bool has_content = false;
    while (parser.next()) {
        QXmlStreamReader& reader = parser.reader();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            const QString parent = stack.isEmpty() ? QString() : stack.last();
            if (in_row && name == QLatin1String("c") && parent == QLatin1String("row")) {
                const int column = _column_from_reference(plain_attribute(reader, "r"));
                // Positions only move forward. A cell without a reference yields column 1 and so
                // lands on next_position, and one that points backwards, such as A1 after C1, goes
                // to column 4 instead of overwriting.
                const int position = std::max(column, next_position);
                if (position > MAX_COLUMNS) {
                    throw WorkbookError(
                        QStringLiteral("Лист Excel содержит ячейку правее последнего столбца (XFD)."));
                }
                const QString text = _cell_text(reader, strings);
                // _cell_text returns an empty string on malformed XML, so the error has to be
                // raised here before that string is taken for a blank cell.
                parser.check();
                if (!text.trimmed().isEmpty()) {
                    // Set before the width test, so a row whose only text lies beyond the header
                    // still produces a record, with blank values.
                    has_content = true;
                }
                const qsizetype width = collector.stored_width();
                // Fills the gap left by omitted cells. With A1 then C1, texts holds one entry and
                // position is 3, so one blank is added and C1 lands at index 2. The width bound
                // keeps a far-right cell from causing long padding.
                while (texts.size() < std::min<qsizetype>(position - 1, width)) {
                    texts << QString();
                }
                if (position <= width) {
                    texts << text;
                }
                next_position = position + 1;
                // _cell_text has already consumed the cell's end tag, so pushing the name would
                // leave the stack unbalanced.
                continue;
            }
            if (!in_row && name == QLatin1String("row") && parent == QLatin1String("sheetData")) {
                // Counts the header and blank rows as well, unlike the record cell limit.
                if (++row_count > MAX_SHEET_ROWS) {
                    throw WorkbookError(
                        QStringLiteral("Лист Excel содержит больше %1 строк: такой файл не принимается.")
                            .arg(MAX_SHEET_ROWS));
                }
                in_row = true;
                // Row state is reset here, since a row may hold no cells at all and would
                // otherwise inherit the previous row's texts.
                texts.clear();
                next_position = 1;
                has_content = false;
            }
            stack << name;
        } else if (reader.isEndElement()) {
            // The row's own name is popped first, so the top of the stack is then its parent.
            stack.removeLast();
            if (in_row && reader.name() == QLatin1String("row") && !stack.isEmpty() &&
                stack.last() == QLatin1String("sheetData")) {
                in_row = false;
                collector.add_row(texts, has_content);
            }
        }
    }
    return collector.records();
}

} // namespace

// Maps Russian and English headings to one key, ignoring case and surrounding blanks: " Ед. "
// becomes "ед." and then "unit". An unknown heading is kept in its trimmed lower-case form.
QString _normalize_header(const QString& header)
{
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("код"), QStringLiteral("code")},
        {QStringLiteral("code"), QStringLiteral("code")},
        {QStringLiteral("название"), QStringLiteral("name")},
        {QStringLiteral("name"), QStringLiteral("name")},
        {QStringLiteral("раздел"), QStringLiteral("category")},
        {QStringLiteral("category"), QStringLiteral("category")},
        {QStringLiteral("значение"), QStringLiteral("value")},
        {QStringLiteral("value"), QStringLiteral("value")},
        {QStringLiteral("тип"), QStringLiteral("value_type")},
        {QStringLiteral("type"), QStringLiteral("value_type")},
        {QStringLiteral("ед."), QStringLiteral("unit")},
        {QStringLiteral("ед"), QStringLiteral("unit")},
        {QStringLiteral("unit"), QStringLiteral("unit")},
        {QStringLiteral("примечание"), QStringLiteral("note")},
        {QStringLiteral("note"), QStringLiteral("note")},
    };
    const QString key = header.trimmed().toLower();
    return aliases.value(key, key);
}

// Reads the letters as a base-26 number with digits 1 to 26 and skips other characters. For
// "AB12", A gives 1 and B gives 1 * 26 + 2 = 28.
int _column_from_reference(const QString& reference)
{
    int column = 0;
    for (const QChar ch : reference) {
        const char16_t code = ch.toUpper().unicode();
        if (code < u'A' || code > u'Z') {
            continue;
        }
        // Saturate just past the widest sheet so absurd references cannot overflow.
        column = std::min(column * 26 + (code - u'A' + 1), MAX_COLUMNS + 1);
    }
    // Without letters the result is 1, the lowest column, which lets the caller's running position
    // win.
    return column == 0 ? 1 : column;
}

// Expects the reader on the cell's start tag and leaves it on the matching end tag. Inline strings
// come from t elements, "s" cells are looked up in the shared strings, and other types return the
// raw text of v, so formula text is not included.
QString _cell_text(QXmlStreamReader& reader, const QStringList& shared_strings)
{
    const QString type = plain_attribute(reader, "t");
    const bool inline_string = type == QLatin1String("inlineStr");
    QString inline_text;
    QString value_text;
    bool have_value = false;
    bool in_value = false;
    // The cell itself counts as depth 1, so its direct children are at depth 2 and the cell ends
    // at 0.
    int depth = 1;
    int t_depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError()) {
            return QString();
        }
        if (reader.isStartElement()) {
            ++depth;
            if (reader.name() == QLatin1String("t")) {
                ++t_depth;
            } else if (depth == 2 && reader.name() == QLatin1String("v") && !have_value) {
                in_value = true;
            }
        } else if (reader.isEndElement()) {
            if (reader.name() == QLatin1String("t") && t_depth > 0) {
                --t_depth;
            }
            if (depth == 2 && in_value) {
                in_value = false;
                have_value = true;
            }
            if (--depth == 0) {
                break;
            }
        } else if (reader.isCharacters()) {
            if (inline_string && t_depth > 0) {
                inline_text += reader.text();
            } else if (in_value) {
                value_text += reader.text();
            }
        }
    }
    if (inline_string) {
        return inline_text;
    }
    if (type == QLatin1String("s")) {
        bool ok = false;
        const qsizetype index = value_text.trimmed().toLongLong(&ok);
        // An index that is not a number or is out of range gives an empty cell instead of an
        // error.
        return ok && index >= 0 && index < shared_strings.size() ? shared_strings.at(index) : QString();
    }
    return value_text;
}

// Returns the package member of the sheet with the given name, matched exactly, or of the first
// listed sheet when the name is empty. Worksheet targets are collected first so that the sheet's
// relationship id can be resolved.
QString _first_sheet_name(const QByteArray& workbook_xml, const QByteArray& workbook_rels_xml,
                          const QString& sheet_name)
{
    QHash<QString, QString> worksheets;
    PartParser rels(workbook_rels_xml, QStringLiteral("xl/_rels/workbook.xml.rels"));
    while (rels.next()) {
        // The suffix test leaves out other relationships of the workbook, such as styles.
        if (rels.is_start("Relationship") &&
            plain_attribute(rels.reader(), "Type").endsWith(QLatin1String("/worksheet"))) {
            const QString id = plain_attribute(rels.reader(), "Id");
            // When an id is repeated, its first target wins.
            if (!worksheets.contains(id)) {
                worksheets.insert(id, plain_attribute(rels.reader(), "Target"));
            }
        }
    }

    PartParser workbook(workbook_xml, QStringLiteral("xl/workbook.xml"));
    bool found = false;
    QString relationship;
    bool has_relationship = false;
    while (workbook.next()) {
        if (workbook.is_start("sheet")) {
            const QXmlStreamAttributes attributes = workbook.reader().attributes();
            if (!sheet_name.isEmpty() && plain_attribute(workbook.reader(), "name") != sheet_name) {
                continue;
            }
            found = true;
            has_relationship = attributes.hasAttribute(QLatin1String(RELATIONSHIPS_NS), QLatin1String("id"));
            relationship = attributes.value(QLatin1String(RELATIONSHIPS_NS), QLatin1String("id")).toString();
            // The first match is final: if its relationship is not a worksheet, the import fails
            // below and does not try the next sheet.
            break;
        }
    }
    if (!found) {
        throw WorkbookError(QStringLiteral("В книге Excel не найден лист."));
    }
    if (!has_relationship || !worksheets.contains(relationship)) {
        throw WorkbookError(QStringLiteral("Не удалось найти первый лист Excel."));
    }
    QString target = worksheets.value(relationship);
    // Targets may be absolute or relative to xl/. Both "/xl/worksheets/sheet1.xml" and
    // "worksheets/sheet1.xml" end up as "xl/worksheets/sheet1.xml".
    while (target.startsWith(QLatin1Char('/'))) {
        target.remove(0, 1);
    }
    return target.startsWith(QLatin1String("xl/")) ? target : QStringLiteral("xl/") + target;
}

QList<SheetRecord> _import_package(const QByteArray& package, const QString& sheet_name)
{
    PackageReader archive(package);
    const QString shared_member = QStringLiteral("xl/sharedStrings.xml");
    // Shared strings are optional, as a workbook may hold only numbers or inline strings. The
    // other members are read unconditionally, and a missing one raises WorkbookError.
    const QStringList strings =
        archive.contains(shared_member) ? shared_strings(archive.read(shared_member)) : QStringList();
    const QByteArray rels = archive.read(QStringLiteral("xl/_rels/workbook.xml.rels"));
    const QString sheet =
        _first_sheet_name(archive.read(QStringLiteral("xl/workbook.xml")), rels, sheet_name);
    return sheet_records(archive.read(sheet), sheet, strings);
}

// Loads the whole file into memory; an empty sheet_name selects the first sheet.
QList<SheetRecord> import_xlsx(const QString& path, const QString& sheet_name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw WorkbookError(QStringLiteral("Не удалось открыть файл %1: %2").arg(path, file.errorString()));
    }
    return _import_package(file.readAll(), sheet_name);
}

} // namespace excel_export
