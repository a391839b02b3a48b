#pragma once

#include "store/sql/connection.h"

#include <string>

namespace database::sql {

enum class TransactionBehavior
{
    // SQLite takes its locks as statements need them.
    Deferred,
    // SQLite takes the write lock at once (BEGIN IMMEDIATE), so two writers never deadlock halfway;
    // PostgreSQL has row locks and begins plainly (pair it with an AdvisoryLock where writers must
    // queue, as for numbering).
    Immediate,
};

// BEGIN now; ROLLBACK when it goes unless committed. One at a time per connection.
class Transaction
{
public:
    explicit Transaction(Connection& connection,
                         TransactionBehavior behavior = TransactionBehavior::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // On PostgreSQL a transaction in which a statement failed cannot commit: commit() raises then
    // (SQLSTATE 25P02) instead of losing the work without a word.
    void commit();
    void rollback();

private:
    Connection& m_connection;
    bool m_open = true;
};

// A savepoint: rolled back to and released when it goes unless released. Outside a transaction it
// begins one, which its release commits (SQLite's own rule, kept on PostgreSQL, where a savepoint
// needs a transaction). On PostgreSQL it is also how a transaction survives a failed statement.
class Savepoint
{
public:
    // name: letters, digits and '_'.
    Savepoint(Connection& connection, const std::string& name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();
    // Undoes what was done since the savepoint, and releases it.
    void rollback();

private:
    Connection& m_connection;
    std::string m_name;
    bool m_own_transaction = false;
    bool m_open = true;
};

} // namespace database::sql
