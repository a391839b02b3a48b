/*
 * Inserts an order's journal row on the caller's connection, binding an empty text where details
 * is a null QString.
 */
#include "store/history_store.h"

#include "store/sql_values.h"

namespace database {

void log_order_history(sql::Connection& connection, qint64 order_id, const QString& action,
                       const QString& details)
{
    execute(connection, "INSERT INTO order_history (order_id, action, details) VALUES (?, ?, ?)",
            {order_id, action, details.isNull() ? QString("") : details});
}

} // namespace database
