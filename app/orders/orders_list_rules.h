#pragma once

#include "store/orders_list_store.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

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
    // Only this customer's orders, when set.
    std::optional<qint64> customer_id;
};

// Column keys in table order.
inline const QStringList ORDER_LIST_COLUMNS{"number",   "date",  "due",   "status",
                                            "customer", "phone", "total", "prepayment"};

// The order number cut into runs of non-digits and digits (starting with a possibly empty text
// run), kept as one sequence that compares in the natural order by its code units: every text run
// is its characters followed by a mark below any character, every digit run its length (without
// leading zeros) followed by its digits. Comparing it is one pass, not a run-by-run walk.
struct OrderNumberKey
{
    std::u32string code;
    bool operator<(const OrderNumberKey& other) const { return code < other.code; }
    bool operator==(const OrderNumberKey& other) const { return code == other.code; }
};

OrderNumberKey _order_number_sort_key(const QString& number);

// A stored date text read once: blank, a date, or text that is no date (which counts as today
// wherever it is compared, so it is resolved only then).
struct ListDate
{
    bool blank = true;
    // Invalid for text that is no date.
    QDate date;

    // The date read from the stored text; with `shown`, also the text as the list shows it.
    static ListDate from_text(const QString& text, QString* shown = nullptr);
    // The date as _date_from_text reads it; call only when not blank.
    QDate or_today(const QDate& today) const { return date.isValid() ? date : today; }
};

// One order of the list with what filtering and showing it need, computed once per read. The row's
// two dates hold the texts as the list shows them. Sort keys and search texts are not here: a list
// is shown in its reading order until a heading is clicked, so they are made per column when first
// needed (see OrderListKeys).
struct OrderListEntry
{
    database::OrderListRow row;
    ListDate order_date;
    ListDate due_date;
    QString total_shown;
    QString prepayment_shown;
};

OrderListEntry _order_list_entry(database::OrderListRow row);
QList<OrderListEntry> _order_list_entries(QList<database::OrderListRow> rows);

// By column: the rank of every entry by that column's text or number key (equal keys share a
// rank), so that sorting again compares whole numbers. Valid while the entries are.
using OrderSortRanks = QHash<QString, QList<int>>;

// What a read's entries were given when first needed: the search text of every entry (lower-cased
// "number name phone status") and the ranks of the sorted columns.
struct OrderListKeys
{
    QList<QString> search_texts;
    OrderSortRanks ranks;

    void clear()
    {
        search_texts.clear();
        ranks.clear();
    }
    // The entry at `position` was replaced by `updated`: its search text is made again and the
    // ranks of every column whose key it changed are dropped.
    void replace(qsizetype position, const OrderListEntry& previous, const OrderListEntry& updated);
};

QString _order_search_text(const OrderListEntry& entry);

// Positions (in list order) of the entries that pass the search (within the search text, or, for a
// search written as a phone, the customer's phone key), status and date range. With
// `search_texts`, the texts are taken from there (and made into it the first time).
QList<int> _filter_order_entries(const QList<OrderListEntry>& entries, const OrdersFilter& filter,
                                 QList<QString>* search_texts = nullptr);

// Direction of the first click on a column: true for descending.
bool _column_starts_descending(const QString& column);

// Sorts the positions by the column's key; stable in both directions: equal keys keep the
// incoming order. With `ranks`, the ranks of a text or number column are taken from there (and
// computed into it the first time).
void _sort_order_entries(const QList<OrderListEntry>& entries, QList<int>& positions, const QString& column,
                         bool descending, OrderSortRanks* ranks = nullptr);

// "cancelled", "issued", "ready", "approval", "overdue", "today" or empty.
QString _order_entry_tag(const OrderListEntry& entry, const QDate& today);

// "Найдено: {count}   Итого: {total} руб.   ...", with no-break spaces inside each figure.
QString _orders_totals_text(const QList<OrderListEntry>& entries, const QList<int>& positions);

} // namespace app
