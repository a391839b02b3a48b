/*
 * Reads customers for the list and writes an edited card back. One read turns the whole table into
 * flat rows with a ready search text, another fetches a single full record by id, and both accept
 * a caller's connection. The save opens its own connection and transaction, checks that the row
 * exists and leaves the writing to upsert_customer.
 */
#include "store/customers_list_store.h"

#include "store/customers_store.h"
#include "store/list_reads.h"
#include "store/sql/statement.h"
#include "store/sql/transaction.h"
#include "store/store_helpers.h"

#include <stdexcept>

namespace database {

QList<CustomerListRow> list_customer_rows(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        _count_list_read();
        // The indexes 0 to 7 below follow this column order; discount_note precedes
        // discount_percent, the reverse of CUSTOMER_COLUMNS.
        sql::Statement query(db, "SELECT id, name, phone, messenger, organization, comment, discount_note, "
                                 "discount_percent FROM customers ORDER BY name, id");
        QList<CustomerListRow> rows;
        while (query.execute_step()) {
            CustomerListRow& row = rows.emplace_back();
            row.id = query.column_int64(0);
            row.name = _cell_text(query, 1);
            row.phone = _cell_text(query, 2);
            row.messenger = _cell_text(query, 3);
            row.organization = _cell_text(query, 4);
            row.comment = _cell_text(query, 5);
            row.discount_note = _cell_text(query, 6);
            row.discount_percent = _number(query.column(7), 0.0);
            // Folded once here rather than for every row of every search.
            row.search_text = QStringList{row.name,         row.phone,   row.messenger,
                                          row.organization, row.comment, row.discount_note}
                                  .join(' ')
                                  .toLower();
        }
        return rows;
    });
}

std::optional<Row> get_customer(qint64 customer_id, sql::Connection* connection)
{
    // The return type is spelled out because std::nullopt and a Row don't deduce to one type.
    return _with_connection(connection, [customer_id](sql::Connection& db) -> std::optional<Row> {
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
    sql::Connection db = connect();
    sql::Transaction transaction(db);
    // An update by id of a customer deleted meanwhile would change nothing and still look saved.
    if (!id || query_rows(db, "SELECT id FROM customers WHERE id = ?", {*id}).isEmpty()) {
        throw std::runtime_error("Клиент не найден.");
    }
    // The id is known here, so this updates by id; a record without one would be matched by phone
    // or inserted as a new customer. The phone lock inside is taken only within a transaction.
    upsert_customer(db, customer);
    transaction.commit();
}

} // namespace database
