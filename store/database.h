#pragma once

#include "store/sql/connection.h"
#include "store/store_errors.h"

#include <QString>

// The data store: one SQLite file under the data root.
namespace database {

// A new connection with foreign keys on and a busy time-out of BUSY_TIMEOUT_MS; creates the data folders.
sql::Connection connect();
// Brings the file to the current schema and seeds the default rows. Raises on failure.
void init_db();

bool _table_exists(sql::Connection& connection, const QString& table);
bool _column_exists(sql::Connection& connection, const QString& table, const QString& column);

} // namespace database
