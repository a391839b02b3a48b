#include "store/sql/error.h"

#include <sqlite3.h>

namespace database::sql {

namespace {

std::string error_text(Backend backend, int sqlite_code, const std::string& sqlstate, const QString& message)
{
    std::string text = message.toStdString();
    if (backend == Backend::SQLite) {
        text += " (SQLite code " + std::to_string(sqlite_code) + ")";
    } else if (!sqlstate.empty()) {
        text += " (SQLSTATE " + sqlstate + ")";
    }
    return text;
}

bool sqlstate_in(const std::string& sqlstate, std::initializer_list<const char*> codes)
{
    for (const char* code : codes) {
        if (sqlstate == code) {
            return true;
        }
    }
    return false;
}

} // namespace

Error::Error(Backend backend, int sqlite_code, std::string sqlstate, const QString& message)
    : std::runtime_error(error_text(backend, sqlite_code, sqlstate, message)), m_backend(backend),
      m_sqlite_code(sqlite_code), m_sqlstate(std::move(sqlstate)), m_message(message)
{
}

bool Error::is_busy() const
{
    if (m_backend == Backend::SQLite) {
        const int primary = m_sqlite_code & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }
    // lock_not_available, query_canceled (statement_timeout), deadlock_detected, serialization_failure.
    return sqlstate_in(m_sqlstate, {"55P03", "57014", "40P01", "40001"});
}

bool Error::is_unique_violation() const
{
    if (m_backend == Backend::SQLite) {
        return m_sqlite_code == SQLITE_CONSTRAINT_UNIQUE || m_sqlite_code == SQLITE_CONSTRAINT_PRIMARYKEY;
    }
    return m_sqlstate == "23505";
}

bool Error::is_connection_failure() const
{
    if (m_backend == Backend::SQLite) {
        return (m_sqlite_code & 0xff) == SQLITE_CANTOPEN;
    }
    // Class 08, and the server shutting down or still starting.
    return m_sqlstate.rfind("08", 0) == 0 || sqlstate_in(m_sqlstate, {"57P01", "57P02", "57P03"});
}

bool Error::is_authentication_failure() const
{
    // invalid_password, invalid_authorization_specification (pg_hba refusing, an unknown role).
    return m_backend == Backend::PostgreSQL && sqlstate_in(m_sqlstate, {"28P01", "28000"});
}

bool Error::is_read_only() const
{
    if (m_backend == Backend::SQLite) {
        return (m_sqlite_code & 0xff) == SQLITE_READONLY;
    }
    return m_sqlstate == "25006";
}

bool Error::is_disk_full() const
{
    if (m_backend == Backend::SQLite) {
        return (m_sqlite_code & 0xff) == SQLITE_FULL;
    }
    return m_sqlstate == "53100";
}

Error _misuse(Backend backend, const QString& message)
{
    return backend == Backend::SQLite ? Error(backend, SQLITE_MISUSE, {}, message)
                                      : Error(backend, 0, "22023", message);
}

} // namespace database::sql
