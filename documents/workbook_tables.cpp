/*
 * Lays out the order and price list tables for Excel: headings, one row per record, dated file
 * names and the hand-over to export_xlsx. Headings and cells are matched by position alone, so a
 * column added, moved or removed in a header function needs the same change in its row function.
 * Text, dates and numbers follow the rules the printable forms share.
 */
#include "base/app_paths.h"
#include "documents/excel_export.h"
#include "documents/form_text.h"

#include <QDir>

namespace excel_export {

namespace {

// Gives a string even for numeric values, so an order number stored as integer 17 becomes the text
// "17"; a missing key becomes empty text.
QVariant text_cell(const QVariantMap& record, const char* key)
{
    return order_form::_text(record.value(QString::fromLatin1(key)));
}

// Money and values go out as number cells whenever they read as numbers.
QVariant number_cell(const QVariantMap& record, const char* key)
{
    const QVariant value = record.value(QString::fromLatin1(key));
    double number = 0.0;
    // An absent, null or blank value reads as 0 and becomes the number 0, not an empty cell. The
    // text " 12.5 " becomes 12.5, while words stay text.
    if (order_form::_read_number(value, &number)) {
        return number;
    }
    return value.toString();
}

} // namespace

QStringList order_export_headers()
{
    return {QStringLiteral("Номер"),       QStringLiteral("Дата"),       QStringLiteral("Срок"),
            QStringLiteral("Статус"),      QStringLiteral("Клиент"),     QStringLiteral("Телефон"),
            QStringLiteral("Организация"), QStringLiteral("Сотрудник"),  QStringLiteral("Итого"),
            QStringLiteral("Предоплата"),  QStringLiteral("Комментарий")};
}

QStringList price_export_headers()
{
    return {QStringLiteral("Код"),       QStringLiteral("Название"), QStringLiteral("Раздел"),
            QStringLiteral("Значение"),  QStringLiteral("Тип"),      QStringLiteral("Ед."),
            QStringLiteral("Примечание")};
}

CellRow order_export_row(const QVariantMap& order)
{
    // Dates leave here as text, and one that is not recognised keeps its own wording.
    return {text_cell(order, "order_number"),
            order_form::_format_date(order.value(QStringLiteral("order_date"))),
            order_form::_format_date(order.value(QStringLiteral("due_date"))),
            text_cell(order, "status"),
            text_cell(order, "customer_name"),
            text_cell(order, "phone"),
            text_cell(order, "organization"),
            text_cell(order, "employee_name"),
            number_cell(order, "total"),
            number_cell(order, "prepayment"),
            text_cell(order, "comment")};
}

CellRow price_export_row(const QVariantMap& rule)
{
    return {text_cell(rule, "code"),    text_cell(rule, "name"),       text_cell(rule, "category"),
            number_cell(rule, "value"), text_cell(rule, "value_type"), text_cell(rule, "unit"),
            text_cell(rule, "note")};
}

QString orders_export_path(const QDate& day)
{
    // Year first makes the names sort by day. A second export on the same day gets the same path.
    return QDir(app_paths::EXPORTS_DIR())
        .filePath(QStringLiteral("orders_") + day.toString(QStringLiteral("yyyy-MM-dd")) +
                  QStringLiteral(".xlsx"));
}

QString price_list_file_name(const QDate& day)
{
    // Only a name, without a folder, unlike orders_export_path.
    return QStringLiteral("price_list_") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".xlsx");
}

QString export_orders_xlsx(const QString& path, const QList<QVariantMap>& orders)
{
    QList<CellRow> rows;
    rows.reserve(orders.size());
    // Rows keep the order of the list; an empty list passes on the headings with no rows.
    for (const QVariantMap& order : orders) {
        rows << order_export_row(order);
    }
    return export_xlsx(path, order_export_headers(), rows, QStringLiteral("Заказы"));
}

QString export_price_list_xlsx(const QString& path, const QList<QVariantMap>& rules)
{
    QList<CellRow> rows;
    rows.reserve(rules.size());
    for (const QVariantMap& rule : rules) {
        rows << price_export_row(rule);
    }
    return export_xlsx(path, price_export_headers(), rows, QStringLiteral("Прайс-лист"));
}

} // namespace excel_export
