#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <stdexcept>

class QXmlStreamReader;

// XLSX workbooks written and read directly as a ZIP package of SpreadsheetML parts.
namespace excel_export {

using CellRow = QVariantList;
// One data row of an imported sheet: normalised header key -> cell text.
using SheetRecord = QVariantMap;

// Raised for every workbook that cannot be read; the text is meant for the user.
class WorkbookError : public std::runtime_error
{
public:
    explicit WorkbookError(const QString& message);
};

// Limits for workbooks from outside, counted while inflating.
inline constexpr qint64 MAX_MEMBER_BYTES = 64LL * 1024 * 1024;
inline constexpr qint64 MAX_PACKAGE_BYTES = 256LL * 1024 * 1024;
inline constexpr qint64 MAX_SHEET_ROWS = 1000000;
inline constexpr int MAX_COLUMNS = 16384;
inline constexpr qint64 MAX_RECORD_CELLS = 10000000;

// One worksheet: row 1 holds the headers, then one row per entry of rows.
struct Sheet
{
    QString name;
    QStringList headers;
    QList<CellRow> rows;
};

// Writes the workbook (row 1 = headers, then the rows) and returns the path.
// Integers and floating numbers become number cells, everything else inline strings.
QString export_xlsx(const QString& path, const QStringList& headers, const QList<CellRow>& rows,
                    const QString& sheet_name = QStringLiteral("Лист1"));
// A workbook of several sheets, in the given order, written as export_xlsx writes one.
QString export_workbook(const QString& path, const QList<Sheet>& sheets);
// The package bytes export_xlsx writes.
QByteArray _workbook_package(const QStringList& headers, const QList<CellRow>& rows,
                             const QString& sheet_name);
// The XML parts of the package, by member name, in package order.
QList<std::pair<QString, QByteArray>> _workbook_parts(const QStringList& headers, const QList<CellRow>& rows,
                                                      const QString& sheet_name);
QList<std::pair<QString, QByteArray>> _workbook_parts(const QList<Sheet>& sheets);

// The records of the first worksheet, or of the one named `sheet_name`; empty when it has no rows.
// Raises WorkbookError.
QList<SheetRecord> import_xlsx(const QString& path, const QString& sheet_name = {});
QList<SheetRecord> _import_package(const QByteArray& package, const QString& sheet_name = {});

// Column letters: 1 -> A, 27 -> AA, 703 -> AAA.
QString _col(int index);
// The column number of the letters in a cell reference ("D3" -> 4); 1 without letters.
int _column_from_reference(const QString& reference);
// Trimmed, lower-cased header mapped through the price-list aliases.
QString _normalize_header(const QString& header);
// Member name of the first sheet listed in the workbook, or of the sheet named `sheet_name`.
QString _first_sheet_name(const QByteArray& workbook_xml, const QByteArray& workbook_rels_xml,
                          const QString& sheet_name = {});
// The text of the cell whose start tag the reader stands on; leaves the reader on its end tag.
QString _cell_text(QXmlStreamReader& reader, const QStringList& shared_strings);
// Shortest text that reads back to the same double, always with a point or an exponent.
QString _float_text(double value);
// Characters XML 1.0 cannot carry (controls other than tab, LF, CR; U+FFFE/FFFF; lone surrogates) removed.
QString _xml_safe(const QString& text);

// Workbooks of the "Экспорт" tab.
QStringList order_export_headers();
QStringList price_export_headers();
// An order row (keys order_number, order_date, due_date, status, customer_name, phone, organization,
// employee_name, total, prepayment, comment) as the cells of the orders workbook.
CellRow order_export_row(const QVariantMap& order);
// A price rule (code, name, category, value, value_type, unit, note) as the cells of the price workbook.
CellRow price_export_row(const QVariantMap& rule);
// EXPORTS_DIR/orders_{YYYY-MM-DD}.xlsx
QString orders_export_path(const QDate& day);
// price_list_{YYYY-MM-DD}.xlsx
QString price_list_file_name(const QDate& day);
QString export_orders_xlsx(const QString& path, const QList<QVariantMap>& orders);
QString export_price_list_xlsx(const QString& path, const QList<QVariantMap>& rules);

} // namespace excel_export
