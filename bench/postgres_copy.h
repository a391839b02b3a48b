#pragma once

#include "bench/postgres_server.h"

#include <QString>

// The generated SQLite database carried onto a PostgreSQL server, so that both backends are measured
// on the same rows.
namespace bench_postgres {

// Makes `database` on the server (dropped first when it exists) hold what the SQLite file holds: the
// program's own tables and indexes (init_db, under the current data root), then every row of every
// table with its id, each identity set to follow the largest id. Returns the database's URL.
QString copy_database(const Server& server, const QString& sqlite_path, const QString& database);

} // namespace bench_postgres
