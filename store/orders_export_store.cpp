#include "store/orders_export_store.h"

#include "store/store_helpers.h"

namespace database {

QList<Row> list_orders_for_export(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        // The inner join leaves out orders whose customer row is gone; the id breaks ties between
        // orders created within the same second.
        return query_rows(db, "SELECT o.order_number, o.order_date, o.due_date, o.status, "
                              "c.name AS customer_name, c.phone, c.organization, e.name AS employee_name, "
                              "o.total, o.prepayment, o.comment "
                              "FROM orders o "
                              "JOIN customers c ON c.id = o.customer_id "
                              "LEFT JOIN employees e ON e.id = o.employee_id "
                              "ORDER BY o.created_at DESC, o.id DESC");
    });
}

} // namespace database
