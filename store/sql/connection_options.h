#pragma once

#include "store/sql/backend.h"

#include <QString>

namespace database::sql {

// SQLite's open flags (the values of SQLITE_OPEN_*).
inline constexpr int OPEN_READONLY = 0x00000001;
inline constexpr int OPEN_READWRITE = 0x00000002;
inline constexpr int OPEN_CREATE = 0x00000004;
inline constexpr int OPEN_NOMUTEX = 0x00008000;

// What a Connection opens.
struct ConnectionOptions
{
    Backend backend = Backend::SQLite;

    // SQLite: the file and how it is opened.
    QString path;
    int open_flags = OPEN_READWRITE | OPEN_CREATE;

    // PostgreSQL: a libpq URI ("postgresql://user:password@host:port/dbname") or "key=value ..." string.
    // It may hold a password, so no message ever shows it.
    QString conninfo;
    // PostgreSQL: a database to use instead of the one conninfo names (empty: conninfo's).
    QString database;
    // PostgreSQL: how long connecting may take, every address of the host together; 0: no limit.
    int connect_timeout_ms = 5000;
    // PostgreSQL: the session's application_name (empty: whatever conninfo says).
    QString application_name;

    // How long a statement waits for a lock held by another connection before it fails as busy:
    // SQLite busy_timeout, PostgreSQL lock_timeout. 0 leaves the backend's own default (SQLite fails
    // at once, PostgreSQL waits without limit).
    int busy_timeout_ms = 0;
    // PostgreSQL statement_timeout: a statement running longer fails as busy. 0: no limit. SQLite
    // has no such limit.
    int statement_timeout_ms = 0;

    static ConnectionOptions sqlite_file(const QString& path, int open_flags = OPEN_READWRITE | OPEN_CREATE);
    static ConnectionOptions postgres_server(const QString& conninfo);
};

} // namespace database::sql
