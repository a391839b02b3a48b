#pragma once

#include "store/sql_values.h"

#include <SQLiteCpp/Database.h>
#include <optional>

namespace database {

// Every customer (the full record of customers_store.h) ordered by name in binary collation.
QList<Row> list_customers(SQLite::Database* connection = nullptr);
// The full customer record; none when no customer has this id.
std::optional<Row> get_customer(qint64 customer_id, SQLite::Database* connection = nullptr);
// Writes an edited customer card (the record must hold `id` and the discount fields) in a
// transaction of its own. Throws when the customer no longer exists; nothing is written then.
void save_customer_card(const Row& customer);

} // namespace database
