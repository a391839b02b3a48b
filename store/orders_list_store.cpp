#include "store/orders_list_store.h"

#include "store/database.h"
#include "store/history_store.h"
#include "store/list_reads.h"
#include "store/sql_values.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

namespace database {

QList<OrderListRow> list_order_rows()
{
    SQLite::Database connection = connect();
    _count_list_read();
    SQLite::Statement query(connection, "SELECT o.id, o.order_number, o.order_date, o.due_date, o.status, "
                                        "c.name, c.phone, o.total, o.prepayment "
                                        "FROM orders o JOIN customers c ON c.id = o.customer_id "
                                        "ORDER BY o.created_at DESC, o.id DESC");
    QList<OrderListRow> rows;
    while (query.executeStep()) {
        OrderListRow& row = rows.emplace_back();
        row.id = query.getColumn(0).getInt64();
        row.order_number = _cell_text(query, 1);
        row.order_date = _cell_text(query, 2);
        row.due_date = _cell_text(query, 3);
        row.status = _cell_text(query, 4);
        row.customer_name = _cell_text(query, 5);
        row.phone = _cell_text(query, 6);
        row.total = _cell_amount(query, 7);
        row.prepayment = _cell_amount(query, 8);
    }
    return rows;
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
