#include "store/customers_list_store.h"

#include "store/customers_store.h"
#include "store/store_helpers.h"

#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

namespace database {

namespace {


} // namespace

QList<Row> list_customers(SQLite::Database* connection)
{
    return _with_connection(connection, [](SQLite::Database& db) {
        return query_rows(db,
                          QStringLiteral("SELECT %1 FROM customers ORDER BY name, id").arg(CUSTOMER_COLUMNS));
    });
}

std::optional<Row> get_customer(qint64 customer_id, SQLite::Database* connection)
{
    return _with_connection(connection, [customer_id](SQLite::Database& db) -> std::optional<Row> {
        const QList<Row> rows = query_rows(
            db, QStringLiteral("SELECT %1 FROM customers WHERE id = ?").arg(CUSTOMER_COLUMNS), {customer_id});
        if (rows.isEmpty()) {
            return std::nullopt;
        }
        return rows.first();
    });
}

void save_customer_card(const Row& customer)
{
    const std::optional<qint64> id = _optional_id(customer.value("id"));
    SQLite::Database db = connect();
    SQLite::Transaction transaction(db);
    // An update by id of a customer deleted meanwhile would change nothing and still look saved.
    if (!id || query_rows(db, "SELECT id FROM customers WHERE id = ?", {*id}).isEmpty()) {
        throw std::runtime_error("Клиент не найден.");
    }
    upsert_customer(db, customer);
    transaction.commit();
}

} // namespace database
