#pragma once

#include "store/sql_values.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the orders list that need no widgets: filtering, sort keys, row colours, totals.
namespace app {

inline constexpr const char* ALL_STATUSES_FILTER = "все";

// The list's filter fields as typed.
struct OrdersFilter
{
    QString search;
    QString status = ALL_STATUSES_FILTER;
    QString from_date;
    QString to_date;
};

// Column keys in table order.
inline const QStringList ORDER_LIST_COLUMNS{"number",   "date",  "due",   "status",
                                            "customer", "phone", "total", "prepayment"};

// The order number cut into runs: non-digit text at even places, digit runs (without leading
// zeros) at odd places, starting with a possibly empty text run.
struct OrderNumberKey
{
    QStringList parts;
    bool operator<(const OrderNumberKey& other) const;
    bool operator==(const OrderNumberKey& other) const { return !(*this < other) && !(other < *this); }
};

OrderNumberKey _order_number_sort_key(const QString& number);

bool _order_row_matches(const database::Row& row, const OrdersFilter& filter);
QList<database::Row> _filter_order_rows(const QList<database::Row>& rows, const OrdersFilter& filter);

// Direction of the first click on a column: true for descending.
bool _column_starts_descending(const QString& column);
// Stable in both directions: equal keys keep the incoming order.
void _sort_order_rows(QList<database::Row>& rows, const QString& column, bool descending);

// "cancelled", "issued", "ready", "approval", "overdue", "today" or empty.
QString _order_row_tag(const database::Row& row);

QString _orders_totals_text(const QList<database::Row>& rows);

} // namespace app
