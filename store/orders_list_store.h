#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the orders list reads and writes: every order with its customer, and the status change.
namespace database {

// One order as the list shows it; dates as stored text, a missing value as empty text or 0.
struct OrderListRow
{
    qint64 id = 0;
    qint64 customer_id = 0;
    QString order_number;
    QString order_date;
    QString due_date;
    QString status;
    QString customer_name;
    QString phone;
    double total = 0.0;
    double prepayment = 0.0;
    qint64 row_version = 1;
    // What the list's reading order goes by, newest first.
    QString created_at;
};

// What changed in the orders list since a change number (store/change_tracking.h): the orders that
// are new or changed, or whose customer changed, and the ids of the orders deleted.
struct OrderRowChanges
{
    QList<OrderListRow> rows;
    QList<qint64> deleted_ids;
    // The orders or the customers were emptied whole: only a whole read gives the list.
    bool whole_table_deleted = false;
    // The number to ask from next time.
    qint64 change_seq = 0;
};

class ReadStamp;

// Every order with its customer's name and phone; newest created first, then the higher id first.
// With `stamp`, the read is made in one transaction and stamped, so that whether it is still
// current can be asked later (a read made ahead on another thread).
// With `change_seq`, also the change number the read holds everything up to (see list_order_changes).
QList<OrderListRow> list_order_rows(ReadStamp* stamp = nullptr, qint64* change_seq = nullptr);
// The orders changed since `since` (a change_seq of an earlier read), in one read state; the new and
// changed rows in list order. Counts as a list read.
OrderRowChanges list_order_changes(qint64 since);
// The one order as list_order_rows reads it; none when the order (or its customer) is gone.
std::optional<OrderListRow> read_order_row(qint64 order_id);

// In one transaction: sets the order's status and writes the "status" history entry
// "{old} -> {new}". Returns the old status. Raises when the order no longer exists, and with
// `read_row_version` DocumentChangedError when the order was changed since that version was read.
QString set_order_status(qint64 order_id, const QString& status,
                         std::optional<qint64> read_row_version = std::nullopt);

} // namespace database
