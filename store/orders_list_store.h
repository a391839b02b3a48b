#pragma once

#include "store/sql_values.h"

#include <QList>
#include <QString>

// What the orders list reads and writes: every order with its customer, and the status change.
namespace database {

// One row per order: id, order_number, order_date, due_date, status, customer_name, phone, total,
// prepayment; newest created first, then the higher id first.
QList<Row> list_orders_for_list();

// In one transaction: sets the order's status and writes the "status" history entry
// "{old} -> {new}". Returns the old status. Raises when the order no longer exists.
QString set_order_status(qint64 order_id, const QString& status);

} // namespace database
