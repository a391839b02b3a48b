#pragma once

#include "store/sql/connection.h"
#include "store/store_errors.h"

#include <QString>

// The data store: one SQLite file under the data root, or a PostgreSQL server shared by the shop's
// computers.
namespace database {

// A libpq URI ("postgresql://user:password@host:port/dbname"): when set, the store lives there.
inline constexpr const char* DATABASE_URL_VARIABLE = "UV_VESTRA_DATABASE_URL";

// Where the store lives: the server DATABASE_URL_VARIABLE names, else what the connection settings
// file says (store/connection_settings.h), else the SQLite file DB_PATH.
sql::ConnectionOptions connection_options();
// Where the store lives, for people: the SQLite file's path, or the server as host:port/database
// (never the password).
QString database_location();
// A new connection with foreign keys on and a busy time-out of BUSY_TIMEOUT_MS; creates the data folders.
sql::Connection connect();
// Brings the database to the current schema and seeds the default rows. Raises on failure.
void init_db();

// init_db on an open connection of either backend, such as a temporary copy of a file or a server
// that is not the store's own; the migrations copy nothing but the live database file.
void _init_database(sql::Connection& connection);

// The tables and indexes on a PostgreSQL server that lacks them, without any row.
void _create_postgres_tables(sql::Connection& connection);

bool _table_exists(sql::Connection& connection, const QString& table);
bool _column_exists(sql::Connection& connection, const QString& table, const QString& column);

} // namespace database
