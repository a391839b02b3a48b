#include "store/sql/advisory_lock.h"

#include "store/sql/error.h"

#include <string>

namespace database::sql {

AdvisoryLock::AdvisoryLock(Connection& connection, qint64 key)
{
    if (connection.backend() != Backend::PostgreSQL) {
        return;
    }
    // Outside a transaction the lock would end with this very statement.
    if (!connection.in_transaction()) {
        throw Error(Backend::PostgreSQL, 0, "25P01",
                    QStringLiteral("an advisory lock needs an open transaction"));
    }
    connection.exec("SELECT pg_advisory_xact_lock(" + std::to_string(key) + ")");
}

SessionLock::SessionLock(Connection& connection, qint64 key) : m_connection(connection), m_key(key)
{
    if (connection.backend() == Backend::PostgreSQL) {
        connection.exec("SELECT pg_advisory_lock(" + std::to_string(key) + ")");
        m_locked = true;
    }
}

SessionLock::~SessionLock()
{
    try {
        unlock();
    } catch (const Error&) {
        // A failed transaction refuses the unlock; the lock then ends with the connection.
    }
}

void SessionLock::unlock()
{
    if (m_locked) {
        m_locked = false;
        m_connection.exec("SELECT pg_advisory_unlock(" + std::to_string(m_key) + ")");
    }
}

} // namespace database::sql
