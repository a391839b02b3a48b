#pragma once

#include "store/sql/connection.h"

#include <QtGlobal>

namespace database::sql {

// Makes writers that need more than row locks (the next order number) queue on `key` until the
// open transaction ends. PostgreSQL: pg_advisory_xact_lock, waiting at most the busy time-out
// (then Error::is_busy()); only inside a transaction. SQLite: nothing, because there a
// TransactionBehavior::Immediate transaction already holds the one write lock of the file.
class AdvisoryLock
{
public:
    AdvisoryLock(Connection& connection, qint64 key);
    AdvisoryLock(const AdvisoryLock&) = delete;
    AdvisoryLock& operator=(const AdvisoryLock&) = delete;
};

// Held by the connection until it goes (start-up: one counter upgrades the schema while the other
// waits). PostgreSQL: pg_advisory_lock / pg_advisory_unlock, waiting at most the busy time-out,
// and kept across commits. SQLite: nothing.
class SessionLock
{
public:
    SessionLock(Connection& connection, qint64 key);
    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    void unlock();

private:
    Connection& m_connection;
    qint64 m_key;
    bool m_locked = false;
};

} // namespace database::sql
