#include "store/orders_list_store.h"

#include "store/database.h"
#include "store/history_store.h"

#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

namespace database {

QList<Row> list_orders_for_list()
{
    SQLite::Database connection = connect();
    return query_rows(connection, "SELECT o.id, o.order_number, o.order_date, o.due_date, o.status, "
                                  "c.name AS customer_name, c.phone AS phone, o.total, o.prepayment "
                                  "FROM orders o JOIN customers c ON c.id = o.customer_id "
                                  "ORDER BY o.created_at DESC, o.id DESC");
}

QString set_order_status(qint64 order_id, const QString& status)
{
    SQLite::Database connection = connect();
    SQLite::Transaction transaction(connection);
    const QList<Row> current = query_rows(connection, "SELECT status FROM orders WHERE id = ?", {order_id});
    // A vanished order would leave a history row pointing nowhere; say so instead.
    if (current.isEmpty()) {
        throw std::runtime_error(QString("Заказ не найден (id %1).").arg(order_id).toStdString());
    }
    const QString old_status = current.first().value("status").toString();
    execute(connection, "UPDATE orders SET status = ? WHERE id = ?", {status, order_id});
    log_order_history(connection, order_id, "status", QString("%1 -> %2").arg(old_status, status));
    transaction.commit();
    return old_status;
}

} // namespace database
