/*
 * Transactions and savepoints are checked by what they leave behind: each test writes through one
 * connection, ends the scope by commit, release, rollback or plain destruction, and then reads the
 * labels, often through a second connection that sees committed rows only. The later tests cover
 * what a connection reports about its writes, namely the commit hook, the last inserted id and the
 * number of changed rows.
 */
#include "store/sql/transaction.h"
#include "tests/store/sql/backend_fixture.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace sql_test {

namespace {

using database::sql::Savepoint;
using database::sql::Transaction;

class TransactionTest : public BackendTest
{
};

UV_INSTANTIATE_BACKENDS(TransactionTest);

TEST_P(TransactionTest, RollsBackWhenDroppedAndCommitsWhenAsked)
{
    Connection connection = open();
    Connection other = open();
    {
        Transaction transaction(connection);
        insert_label(connection, "dropped");
        EXPECT_TRUE(connection.in_transaction());
    }
    EXPECT_FALSE(connection.in_transaction());
    {
        Transaction transaction(connection);
        insert_label(connection, "committed");
        // An empty list shows two things at once: the dropped row is gone, and the new one is not
        // yet visible to others.
        EXPECT_TRUE(labels(other).isEmpty());
        transaction.commit();
    }
    EXPECT_FALSE(connection.in_transaction());
    EXPECT_EQ(labels(other), QStringList{"committed"});
    {
        Transaction transaction(connection);
        insert_label(connection, "rolled back");
        transaction.rollback();
    }
    EXPECT_EQ(labels(other), QStringList{"committed"});
    // Asked while a statement is still reading its rows.
    for (const bool in_transaction : {false, true}) {
        // Declared before the statement, so the statement is destroyed first and the rollback does
        // not meet an open reader.
        std::optional<Transaction> transaction;
        if (in_transaction) {
            transaction.emplace(connection);
        }
        // The table holds one row here, so the union yields two, and after a single step one is
        // still waiting to be read.
        Statement reading(connection, "SELECT label FROM samples UNION ALL SELECT label FROM samples");
        ASSERT_TRUE(reading.execute_step());
        EXPECT_EQ(connection.in_transaction(), in_transaction);
    }
}

TEST_P(TransactionTest, SecondTransactionOnOneConnectionIsRefused)
{
    Connection connection = open();
    Transaction transaction(connection);
    insert_label(connection, "outer");
    EXPECT_THROW(Transaction inner(connection), Error);
    // The refusal neither committed nor ended the outer one.
    EXPECT_TRUE(connection.in_transaction());
    transaction.commit();
    EXPECT_EQ(labels(connection), QStringList{"outer"});
}

TEST_P(TransactionTest, CommitAfterAFailedStatement)
{
    Connection connection = open();
    insert_label(connection, "taken");
    Transaction transaction(connection);
    insert_label(connection, "first");
    // The label was stored before the transaction began, so this breaks the unique constraint, and
    // the two backends part ways from here.
    EXPECT_THROW(insert_label(connection, "taken"), Error);
    if (on_postgres()) {
        // The server has thrown the transaction away; saying so beats a commit that saves nothing.
        try {
            transaction.commit();
            ADD_FAILURE() << "commit of a failed transaction went through";
        } catch (const Error& error) {
            EXPECT_EQ(error.sqlstate(), "25P02");
        }
        EXPECT_EQ(labels(connection), QStringList{"taken"});
    } else {
        // SQLite undoes only the failed statement.
        transaction.commit();
        EXPECT_EQ(labels(connection), (QStringList{"first", "taken"}));
    }
    EXPECT_FALSE(connection.in_transaction());
}

TEST_P(TransactionTest, SavepointsUndoTheirPartOnly)
{
    Connection connection = open();
    Transaction transaction(connection);
    insert_label(connection, "kept");
    {
        // Left without a release, so its destructor takes the insert back while the outer
        // transaction goes on.
        Savepoint savepoint(connection, "dropped");
        insert_label(connection, "undone");
    }
    {
        // On PostgreSQL the failed insert fails the whole transaction unless the savepoint takes it back.
        Savepoint savepoint(connection, "failing");
        // The duplicate is the row inserted earlier in this same transaction, not yet committed.
        EXPECT_THROW(insert_label(connection, "kept"), Error);
        savepoint.rollback();
    }
    insert_label(connection, "after");
    {
        Savepoint savepoint(connection, "released");
        insert_label(connection, "released");
        savepoint.release();
    }
    EXPECT_TRUE(connection.in_transaction());
    transaction.commit();
    // The expected labels stand in alphabetical order, not in the order of the inserts.
    EXPECT_EQ(labels(connection), (QStringList{"after", "kept", "released"}));
}

TEST_P(TransactionTest, SavepointOutsideATransactionIsOneOfItsOwn)
{
    Connection connection = open();
    Connection other = open();
    {
        Savepoint savepoint(connection, "alone");
        insert_label(connection, "released");
        // With no transaction open, the savepoint starts one, and releasing it commits.
        EXPECT_TRUE(connection.in_transaction());
        EXPECT_TRUE(labels(other).isEmpty());
        savepoint.release();
    }
    EXPECT_FALSE(connection.in_transaction());
    {
        Savepoint savepoint(connection, "alone");
        insert_label(connection, "dropped");
    }
    EXPECT_FALSE(connection.in_transaction());
    EXPECT_EQ(labels(other), QStringList{"released"});
    // A savepoint's name cannot be a bound parameter and has to be part of the statement, so a
    // name like this one is refused with an Error.
    EXPECT_THROW(Savepoint(connection, "no; DROP TABLE samples"), Error);
}

TEST_P(TransactionTest, CommitHookCountsCommittedWritesOnly)
{
    struct Case
    {
        const char* name;
        std::function<void(Connection&)> work;
        int commits;
    };
    // The hook counts commits that had a write in them, not statements or rows: two inserts in one
    // transaction give 1, a transaction that only reads gives 0, and an UPDATE that matches no row
    // still gives 1.
    const std::vector<Case> cases = {
        {"insert outside a transaction", [](Connection& c) { insert_label(c, "alone"); }, 1},
        {"two inserts in one transaction",
         [](Connection& c) {
             Transaction transaction(c);
             insert_label(c, "first");
             insert_label(c, "second");
             transaction.commit();
         },
         1},
        {"rolled back",
         [](Connection& c) {
             Transaction transaction(c);
             insert_label(c, "dropped");
         },
         0},
        {"read in a transaction",
         [](Connection& c) {
             Transaction transaction(c);
             labels(c);
             transaction.commit();
         },
         0},
        {"update of no row", [](Connection& c) { c.exec("UPDATE samples SET kind = 'x' WHERE id = -1"); }, 1},
        {"savepoint of its own",
         [](Connection& c) {
             Savepoint savepoint(c, "own");
             insert_label(c, "in savepoint");
             savepoint.release();
         },
         1},
        {"statement read to its end",
         [](Connection& c) {
             Statement insert(c, "INSERT INTO samples (label) VALUES ('returned') RETURNING id");
             // The loop reads on until there are no more rows, so that the statement is finished
             // and its write committed before the count is checked.
             while (insert.execute_step()) {
             }
         },
         1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Connection connection = open();
        // Clears the rows of the case before, and does so ahead of setting the hook, so that this
        // write is not counted.
        connection.exec("DELETE FROM samples");
        int commits = 0;
        connection.set_commit_hook([&commits] { ++commits; });
        row.work(connection);
        EXPECT_EQ(commits, row.commits);
        // The hook refers to `commits`, which is destroyed before the connection, so it has to be
        // removed while the counter still exists.
        connection.set_commit_hook({});
    }
}

TEST_P(TransactionTest, LastInsertIdAndChanges)
{
    Connection connection = open();
    // A connection that has inserted nothing yet reports 0.
    EXPECT_EQ(connection.last_insert_id(), 0);
    const qint64 first = insert_label(connection, "a");
    const qint64 second = insert_label(connection, "b");
    EXPECT_GT(second, first);
    EXPECT_EQ(scalar(connection, "SELECT id FROM samples WHERE label = 'b'").toLongLong(), second);

    // RETURNING reads the new id on both backends; only its first row is read here.
    Statement returning(connection, "INSERT INTO samples (label) VALUES (?), (?) RETURNING id");
    returning.bind(1, QString("c"));
    returning.bind(2, QString("d"));
    ASSERT_TRUE(returning.execute_step());
    const qint64 third = returning.column(0).toLongLong();
    EXPECT_GT(third, second);
    // Both rows are inserted before the first is returned. If "c" got id 3, "d" already has 4, and
    // that is the last id although its row has not been read.
    EXPECT_EQ(connection.last_insert_id(), third + 1);
    ASSERT_TRUE(returning.execute_step());
    // The step that finds no further row ends the statement; the count of 2 is read after that.
    EXPECT_FALSE(returning.execute_step());
    EXPECT_EQ(connection.changes(), 2);

    // The four rows are a, b, c and d; exec returns the same number that changes() reports
    // afterwards.
    EXPECT_EQ(connection.exec("UPDATE samples SET whole = 1"), 4);
    EXPECT_EQ(connection.changes(), 4);
    Statement update(connection, "UPDATE samples SET whole = 2 WHERE label = ?");
    update.bind(1, QString("a"));
    EXPECT_EQ(update.exec(), 1);
    // A read leaves the count of the last write.
    scalar(connection, "SELECT count(*) FROM samples");
    EXPECT_EQ(connection.changes(), 1);
}

} // namespace

} // namespace sql_test
