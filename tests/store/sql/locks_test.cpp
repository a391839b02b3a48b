/*
 * Two connections compete for the same lock, and the one that comes second must give up with a
 * busy Error instead of hanging. Each case in the first test supplies a step that takes the lock
 * and an attempt that runs into it; the attempt is then repeated once the lock is free. The second
 * test covers the lock that belongs to a session and not to a transaction, which keeps others out
 * on PostgreSQL only.
 */
#include "store/sql/advisory_lock.h"
#include "store/sql/transaction.h"
#include "tests/store/sql/backend_fixture.h"

#include <QElapsedTimer>

#include <functional>
#include <optional>

namespace sql_test {

namespace {

using database::sql::AdvisoryLock;
using database::sql::SessionLock;
using database::sql::Transaction;
using database::sql::TransactionBehavior;

class LockTest : public BackendTest
{
};

UV_INSTANTIATE_BACKENDS(LockTest);

constexpr qint64 NUMBERING_KEY = 42;

// Runs `attempt` and expects it to give up as busy, well within the test's patience.
void expect_busy(const std::function<void()>& attempt)
{
    // The bound of ten seconds below is far above the 200 ms the waiters are given, so it catches
    // a wait without end and not a slow machine.
    QElapsedTimer timer;
    timer.start();
    try {
        attempt();
        ADD_FAILURE() << "the attempt did not wait for the lock";
    } catch (const Error& error) {
        EXPECT_TRUE(error.is_busy()) << error.what();
        EXPECT_FALSE(error.is_connection_failure()) << error.what();
    }
    EXPECT_LT(timer.elapsed(), 10000);
}

struct LockCase
{
    const char* name;
    bool postgres_only;
    // The waiter's statement time-out during the attempt (0: none).
    int statement_timeout_ms;
    // What the first connection holds while `held` is open.
    std::function<void(Connection&, std::optional<Transaction>& held)> hold;
    // Called twice: it has to fail while the lock is held and succeed afterwards, so it must leave
    // nothing open behind it.
    std::function<void(Connection&)> attempt;
};

TEST_P(LockTest, SecondConnectionGivesUpAsBusyAfterItsTimeOut)
{
    const LockCase cases[] = {
        {"advisory lock", false, 0,
         [](Connection& connection, std::optional<Transaction>& held) {
             held.emplace(connection, TransactionBehavior::Immediate);
             // The lock object goes away when this function returns, but the lock itself stays,
             // because the transaction in `held` is still open.
             AdvisoryLock lock(connection, NUMBERING_KEY);
         },
         [](Connection& connection) {
             // On SQLite the immediate transaction itself waits; on PostgreSQL the lock does.
             Transaction transaction(connection, TransactionBehavior::Immediate);
             AdvisoryLock lock(connection, NUMBERING_KEY);
         }},
        {"row lock", false, 0,
         [](Connection& connection, std::optional<Transaction>& held) {
             held.emplace(connection);
             // PostgreSQL locks the one row, SQLite the whole database against other writers; the
             // second UPDATE is held up either way.
             connection.exec("UPDATE samples SET whole = 1 WHERE label = 'row'");
         },
         [](Connection& connection) {
             Transaction transaction(connection);
             connection.exec("UPDATE samples SET whole = 2 WHERE label = 'row'");
         }},
        {"statement time-out", true, 200, [](Connection&, std::optional<Transaction>&) {},
         [](Connection& connection) { connection.exec("SELECT pg_sleep(0.5)"); }},
    };
    for (const LockCase& row : cases) {
        if (row.postgres_only && !on_postgres()) {
            continue;
        }
        SCOPED_TRACE(row.name);
        Connection holder = open();
        Connection waiter = open();
        waiter.set_busy_timeout(200);
        // The cases share one database, and labels are unique, so the row of the case before has
        // to go first.
        holder.exec("DELETE FROM samples");
        insert_label(holder, "row");
        // Declared after the holder and so destroyed before it, which ends the transaction while
        // its connection still exists.
        std::optional<Transaction> held;
        row.hold(holder, held);
        waiter.set_statement_timeout(row.statement_timeout_ms);
        expect_busy([&] { row.attempt(waiter); });
        EXPECT_FALSE(waiter.in_transaction());
        // The lock ends with the holder's transaction.
        held.reset();
        // With the time-out left at 200 ms, the repeated pg_sleep would be cut short again.
        waiter.set_statement_timeout(0);
        EXPECT_NO_THROW(row.attempt(waiter));
    }
}

TEST_P(LockTest, SessionLockOutlivesTransactionsUntilUnlocked)
{
    Connection holder = open();
    Connection waiter = open();
    waiter.set_busy_timeout(200);
    // Optional, so that the lock can be released further down while the holder's connection stays
    // open.
    std::optional<SessionLock> start_up;
    start_up.emplace(holder, NUMBERING_KEY);
    {
        Transaction transaction(holder);
        insert_label(holder, "schema");
        transaction.commit();
    }
    if (on_postgres()) {
        expect_busy([&] { SessionLock lock(waiter, NUMBERING_KEY); });
        // A transaction-scoped lock outside a transaction would end at once.
        EXPECT_THROW(AdvisoryLock(waiter, NUMBERING_KEY), Error);
    } else {
        // On SQLite a second connection gets the same key although the first still has it.
        EXPECT_NO_THROW(SessionLock(waiter, NUMBERING_KEY));
    }
    start_up.reset();
    EXPECT_NO_THROW(SessionLock(waiter, NUMBERING_KEY));
}

} // namespace

} // namespace sql_test
