#include "store/orders_list_store.h"

#include "store/change_tracking.h"
#include "store/data_version.h"
#include "store/database.h"
#include "store/dialect.h"
#include "store/history_store.h"
#include "store/list_reads.h"
#include "store/sql/statement.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"
#include "store/store_errors.h"

#include <QHash>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace database {

namespace {

const char* const LIST_ORDER = "ORDER BY o.created_at DESC, o.id DESC";

const char* const ORDER_ROW_COLUMNS =
    "SELECT o.id, o.order_number, o.order_date, o.due_date, o.status, "
    "c.name, c.phone, o.total, o.prepayment, o.customer_id, o.row_version, o.created_at "
    "FROM orders o JOIN customers c ON c.id = o.customer_id ";

OrderListRow order_row_from(const sql::Statement& query)
{
    OrderListRow row;
    row.id = query.column_int64(0);
    row.order_number = _cell_text(query, 1);
    row.order_date = _cell_text(query, 2);
    row.due_date = _cell_text(query, 3);
    row.status = _cell_text(query, 4);
    row.customer_name = _cell_text(query, 5);
    row.phone = _cell_text(query, 6);
    row.total = _cell_amount(query, 7);
    row.prepayment = _cell_amount(query, 8);
    row.customer_id = query.column_int64(9);
    row.row_version = query.column_int64(10);
    row.created_at = _cell_text(query, 11);
    return row;
}

} // namespace

QList<OrderListRow> list_order_rows(ReadStamp* stamp, qint64* change_seq)
{
    const quint64 own_version = data_version();
    auto shared_connection = std::make_shared<sql::Connection>(connect());
    sql::Connection& connection = *shared_connection;
    _count_list_read();
    // Pages mapped rather than copied in one by one: a fresh connection starts with an empty page
    // cache, and ten years of orders and customers are thousands of pages.
    _sqlite_setting(connection, "PRAGMA mmap_size = 268435456");
    // The server sorts the whole list by creation; within its default 4 MB of sort memory ten years
    // of orders (some 12 MB) spill to disk and the sort takes three times as long.
    _server_setting(connection, "SET work_mem = '32MB'");
    std::optional<sql::Transaction> reading;
    ReadStamp read_stamp;
    if (stamp != nullptr || change_seq != nullptr) {
        reading.emplace(connection, sql::TransactionBehavior::Deferred);
        _read_one_state(connection);
    }
    if (stamp != nullptr) {
        read_stamp = ReadStamp(shared_connection, own_version);
    }
    if (change_seq != nullptr) {
        *change_seq = _last_change_seq(connection);
    }
    // Counted first, so the list is allocated once rather than grown through ten years of orders.
    sql::Statement count(connection, "SELECT count(*) FROM orders");
    count.execute_step();
    QList<OrderListRow> rows;
    rows.reserve(count.column_int64(0));
    sql::Statement query(connection, std::string(ORDER_ROW_COLUMNS) + LIST_ORDER);
    // A customer's name and phone are kept once for all of their orders.
    QHash<qint64, std::pair<QString, QString>> customers;
    while (query.execute_step()) {
        OrderListRow row = order_row_from(query);
        const auto known = customers.constFind(row.customer_id);
        if (known != customers.constEnd()) {
            row.customer_name = known->first;
            row.phone = known->second;
        } else {
            customers.insert(row.customer_id, {row.customer_name, row.phone});
        }
        rows.append(std::move(row));
    }
    if (reading) {
        reading->commit();
    }
    if (stamp != nullptr) {
        *stamp = std::move(read_stamp);
    }
    return rows;
}

OrderRowChanges list_order_changes(qint64 since)
{
    sql::Connection connection = connect();
    _count_list_read();
    sql::Transaction reading(connection, sql::TransactionBehavior::Deferred);
    _read_one_state(connection);
    OrderRowChanges changes;
    changes.change_seq = _last_change_seq(connection);
    // Two parts, each led by its own change_seq index; an OR across the join would scan every order.
    sql::Statement query(connection, std::string("SELECT * FROM (") + ORDER_ROW_COLUMNS +
                                         "WHERE o.change_seq > ? UNION " + ORDER_ROW_COLUMNS +
                                         "WHERE c.change_seq > ?) AS o " + LIST_ORDER);
    query.bind(1, since);
    query.bind(2, since);
    while (query.execute_step()) {
        changes.rows.append(order_row_from(query));
    }
    // A customer is deleted only without orders, so a customer's row counts here only when emptied whole.
    sql::Statement deleted(connection, "SELECT row_id FROM deleted_rows WHERE seq > ? AND "
                                       "(table_name = 'orders' OR row_id = ?) ORDER BY seq");
    deleted.bind(1, since);
    deleted.bind(2, WHOLE_TABLE_DELETED);
    while (deleted.execute_step()) {
        const qint64 id = deleted.column_int64(0);
        if (id == WHOLE_TABLE_DELETED) {
            changes.whole_table_deleted = true;
        } else {
            changes.deleted_ids.append(id);
        }
    }
    reading.commit();
    return changes;
}

std::optional<OrderListRow> read_order_row(qint64 order_id)
{
    sql::Connection connection = connect();
    sql::Statement query(connection, std::string(ORDER_ROW_COLUMNS) + "WHERE o.id = ?");
    query.bind(1, order_id);
    if (!query.execute_step()) {
        return std::nullopt;
    }
    return order_row_from(query);
}

QString set_order_status(qint64 order_id, const QString& status, std::optional<qint64> read_row_version)
{
    sql::Connection connection = connect();
    sql::Transaction transaction(connection, sql::TransactionBehavior::Immediate);
    const QList<Row> current = query_rows(
        connection, "SELECT status, order_number, row_version FROM orders WHERE id = ?", {order_id});
    // A vanished order would leave a history row pointing nowhere; say so instead.
    if (current.isEmpty()) {
        throw std::runtime_error(QString("Заказ не найден (id %1).").arg(order_id).toStdString());
    }
    const QString number = current.first().value("order_number").toString();
    if (read_row_version && current.first().value("row_version").toLongLong() != *read_row_version) {
        throw DocumentChangedError(false, number);
    }
    const QString old_status = current.first().value("status").toString();
    QString update =
        QStringLiteral("UPDATE orders SET status = ?, row_version = row_version + 1 WHERE id = ?");
    QVariantList values{status, order_id};
    if (read_row_version) {
        // Compared again here: PostgreSQL re-reads the row after waiting for another writer's lock.
        update += QStringLiteral(" AND row_version = ?");
        values.append(*read_row_version);
    }
    if (execute(connection, update, values) == 0) {
        throw DocumentChangedError(false, number);
    }
    log_order_history(connection, order_id, "status", QString("%1 -> %2").arg(old_status, status));
    transaction.commit();
    return old_status;
}

} // namespace database
