#include "store/sql/connection_options.h"

#include <sqlite3.h>

namespace database::sql {

static_assert(OPEN_READONLY == SQLITE_OPEN_READONLY && OPEN_READWRITE == SQLITE_OPEN_READWRITE &&
              OPEN_CREATE == SQLITE_OPEN_CREATE && OPEN_NOMUTEX == SQLITE_OPEN_NOMUTEX);

ConnectionOptions ConnectionOptions::sqlite_file(const QString& path, int open_flags)
{
    ConnectionOptions options;
    options.backend = Backend::SQLite;
    options.path = path;
    options.open_flags = open_flags;
    return options;
}

ConnectionOptions ConnectionOptions::postgres_server(const QString& conninfo)
{
    ConnectionOptions options;
    options.backend = Backend::PostgreSQL;
    options.conninfo = conninfo;
    return options;
}

} // namespace database::sql
