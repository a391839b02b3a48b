#include "store/sql/transaction.h"

#include "store/sql/error.h"

#include <QString>

namespace database::sql {

Transaction::Transaction(Connection& connection, TransactionBehavior behavior) : m_connection(connection)
{
    if (connection.backend() == Backend::SQLite) {
        connection.exec(behavior == TransactionBehavior::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
        return;
    }
    // PostgreSQL only warns about a second BEGIN, and the inner COMMIT would then commit the outer
    // transaction early; SQLite refuses it, and so does this.
    if (connection.in_transaction()) {
        throw Error(Backend::PostgreSQL, 0, "25001", QStringLiteral("a transaction is already open"));
    }
    connection.exec("BEGIN");
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_connection.exec("ROLLBACK");
        } catch (const Error&) {
            // The failure that brought us here is the one worth reporting.
        }
    }
}

void Transaction::commit()
{
    m_connection.exec("COMMIT");
    m_open = false;
}

void Transaction::rollback()
{
    m_open = false;
    m_connection.exec("ROLLBACK");
}

namespace {

bool is_plain_name(const std::string& name)
{
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) {
        return false;
    }
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

} // namespace

Savepoint::Savepoint(Connection& connection, const std::string& name) : m_connection(connection), m_name(name)
{
    if (!is_plain_name(name)) {
        throw _misuse(connection.backend(),
                      QStringLiteral("savepoint name %1").arg(QString::fromStdString(name)));
    }
    if (connection.backend() == Backend::PostgreSQL && !connection.in_transaction()) {
        connection.exec("BEGIN");
        m_own_transaction = true;
    }
    try {
        connection.exec("SAVEPOINT " + name);
    } catch (const Error&) {
        if (m_own_transaction) {
            connection.exec("ROLLBACK");
        }
        throw;
    }
}

Savepoint::~Savepoint()
{
    if (m_open) {
        try {
            rollback();
        } catch (const Error&) {
            // The connection is failing already; the caller sees the first error.
        }
    }
}

void Savepoint::release()
{
    m_connection.exec(m_own_transaction ? "COMMIT" : "RELEASE " + m_name);
    m_open = false;
}

void Savepoint::rollback()
{
    m_open = false;
    m_connection.exec(m_own_transaction ? "ROLLBACK" : "ROLLBACK TO " + m_name + "; RELEASE " + m_name);
}

} // namespace database::sql
