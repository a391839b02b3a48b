// What this counter learns of another counter's commits: the server's notification, the watcher that
// counts it in data_version(), and the orders list's read of only what changed.
#include "store/change_watcher.h"
#include "store/data_version.h"
#include "store/orders_list_store.h"
#include "store/sql/transaction.h"
#include "tests/store/store_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using database::OrderListRow;
using database::sql::Connection;
using store_test::scalar;

// Long enough for a notification on a loaded machine; a case waits only when something is missing.
constexpr int WAIT_MS = 5000;

bool wait_until(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(WAIT_MS);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

class OtherCountersTest : public store_test::StoreBackendTest
{
protected:
    void SetUp() override
    {
        StoreBackendTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        database::init_db();
        Connection own = database::connect();
        database::execute(own, "INSERT INTO customers (name, phone) VALUES ('Анна', '1'), ('Борис', '2'), "
                               "('Вера', '3')");
        for (int index = 1; index <= 4; ++index) {
            database::execute(own,
                              "INSERT INTO orders (order_number, order_date, status, customer_id, total, "
                              "created_at) VALUES (?, '01-12-2026', 'новый', ?, ?, ?)",
                              {QString("UV-%1").arg(index), (index - 1) % 3 + 1, index * 100,
                               QString("2026-12-01 10:00:0%1").arg(index)});
        }
    }

    // Another counter: a connection of its own, not counted by this program, with a name of its own
    // (the server keeps ASCII names only).
    static Connection other_counter()
    {
        database::sql::ConnectionOptions options = database::connection_options();
        options.application_name = QStringLiteral("other counter");
        return Connection(options);
    }

    static qint64 order_id(const QString& number)
    {
        Connection connection = database::connect();
        return scalar(connection, "SELECT id FROM orders WHERE order_number = ?", {number}).toLongLong();
    }

    static QStringList described(const QList<OrderListRow>& rows)
    {
        QStringList lines;
        for (const OrderListRow& row : rows) {
            lines.append(
                QString("%1 %2 %3 %4").arg(row.order_number, row.status, row.customer_name).arg(row.total));
        }
        return lines;
    }
};

TEST_P(OtherCountersTest, TheServerNotifiesOncePerCommittedTransactionAndNeverForARollback)
{
    if (!on_postgres()) {
        GTEST_SKIP() << "SQLite has no notifications; the watcher reads the file instead";
    }
    Connection listener = database::connect();
    listener.listen(database::DATA_CHANGED_CHANNEL);
    Connection other = other_counter();
    {
        database::sql::Transaction rolled_back(other);
        other.exec("UPDATE orders SET status = 'готов' WHERE order_number = 'UV-1'");
        // Without the explicit rollback the destructor rolls back as well; said here for the reader.
        rolled_back.rollback();
    }
    {
        // Many statements over several tables, one transaction.
        database::sql::Transaction many(other);
        other.exec("UPDATE orders SET status = 'в работе' WHERE order_number = 'UV-1'");
        other.exec("UPDATE orders SET status = 'готов' WHERE order_number = 'UV-2'");
        other.exec("UPDATE customers SET name = 'Анна Петровна' WHERE name = 'Анна'");
        other.exec("INSERT INTO settings (key, value) VALUES ('test', 'x')");
        other.exec("DELETE FROM settings WHERE key = 'test'");
        many.commit();
    }
    // Notifications come in commit order: once a later transaction's has come, every earlier one has.
    Connection last = database::connect();
    last.exec("UPDATE orders SET status = 'выдан' WHERE order_number = 'UV-3'");

    QList<database::sql::Notification> received;
    ASSERT_TRUE(wait_until([&] {
        received += listener.poll_notifications();
        return received.size() >= 2;
    }));
    QThread::msleep(50);
    received += listener.poll_notifications();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].payload, QStringLiteral("other counter"));
    EXPECT_EQ(received[1].payload, database::_this_counter_name()) << "this program's own, told apart";
    EXPECT_NE(received[0].sender_pid, received[1].sender_pid);
}

TEST_P(OtherCountersTest, TheWatcherCountsAnotherCountersCommitButNotARollbackNorThisProgramsOwn)
{
    database::ChangeWatcher watcher;
    quint64 version = database::data_version();
    {
        Connection own = database::connect();
        database::execute(own, "UPDATE orders SET status = 'готов' WHERE order_number = 'UV-1'");
    }
    EXPECT_EQ(database::data_version(), version + 1) << "counted by the commit itself";
    version = database::data_version();
    // The notification of our own commit, if any, is let in and must count nothing.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    watcher.check();
    EXPECT_EQ(database::data_version(), version);

    Connection other = other_counter();
    {
        database::sql::Transaction rolled_back(other);
        other.exec("UPDATE orders SET status = 'отменён' WHERE order_number = 'UV-2'");
        rolled_back.rollback();
    }
    QThread::msleep(50);
    QCoreApplication::processEvents();
    watcher.check();
    EXPECT_EQ(database::data_version(), version) << "nothing was committed";

    {
        database::sql::Transaction saving(other);
        other.exec("UPDATE orders SET status = 'в работе' WHERE order_number = 'UV-2'");
        other.exec("UPDATE customers SET phone = '22' WHERE name = 'Борис'");
        saving.commit();
    }
    // The socket (PostgreSQL) or the timer (SQLite) wakes the watcher by itself.
    ASSERT_TRUE(wait_until([&] { return database::data_version() != version; }));
    EXPECT_EQ(database::data_version(), version + 1);
    version = database::data_version();
    QThread::msleep(50);
    QCoreApplication::processEvents();
    watcher.check();
    EXPECT_EQ(database::data_version(), version) << "one commit counts once";

    // This program's commit and another's between two looks: the other's is not taken for ours.
    {
        Connection own = database::connect();
        database::execute(own, "UPDATE orders SET status = 'выдан' WHERE order_number = 'UV-3'");
    }
    database::execute(other, "UPDATE orders SET status = 'готов' WHERE order_number = 'UV-4'");
    ASSERT_TRUE(wait_until([&] { return database::data_version() == version + 2; }));
    QThread::msleep(50);
    QCoreApplication::processEvents();
    watcher.check();
    EXPECT_EQ(database::data_version(), version + 2);
}

TEST_P(OtherCountersTest, ALostServerConnectionIsReplacedAndCountsAsAChange)
{
    if (!on_postgres()) {
        GTEST_SKIP() << "the SQLite watcher holds no connection";
    }
    database::ChangeWatcher watcher;
    Connection admin = database::connect();
    // The server ends the watcher's connection, as a restart of the server would.
    const auto end_listener = [&] {
        return scalar(admin, "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                             "datname = current_database() AND query LIKE 'LISTEN%'")
            .toInt();
    };
    ASSERT_EQ(end_listener(), 1);
    quint64 version = database::data_version();
    ASSERT_TRUE(wait_until([&] { return database::data_version() != version; }))
        << "the lists read again at their next showing, and say whether the server is there";
    version = database::data_version();
    // A screen about to be shown: the connection is made again, and what came meanwhile is unknown.
    watcher.check();
    EXPECT_EQ(database::data_version(), version + 1);
    version = database::data_version();
    {
        Connection other = other_counter();
        database::execute(other, "UPDATE orders SET status = 'готов' WHERE order_number = 'UV-1'");
    }
    ASSERT_TRUE(wait_until([&] { return database::data_version() != version; }));
    EXPECT_EQ(database::data_version(), version + 1);
}

TEST_P(OtherCountersTest, AReadOfTheChangesHoldsExactlyTheChangedOrdersAndTheDeletedIds)
{
    qint64 seq = 0;
    const QList<OrderListRow> all = database::list_order_rows(nullptr, &seq);
    ASSERT_EQ(all.size(), 4);
    EXPECT_GT(seq, 0);
    database::OrderRowChanges none = database::list_order_changes(seq);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_TRUE(none.deleted_ids.isEmpty());
    EXPECT_EQ(none.change_seq, seq);

    const qint64 deleted = order_id("UV-3");
    {
        Connection other = other_counter();
        database::sql::Transaction saving(other);
        database::execute(other,
                          "UPDATE orders SET status = 'готов', total = 250 WHERE order_number = 'UV-2'");
        database::execute(
            other, "INSERT INTO orders (order_number, order_date, status, customer_id, total, created_at) "
                   "VALUES ('UV-5', '02-12-2026', 'новый', 2, 500, '2026-12-02 09:00:00')");
        database::execute(other, "DELETE FROM orders WHERE id = ?", {deleted});
        // Вера's orders (UV-3, deleted, and none else) and Анна's (UV-1, UV-4) show her name.
        database::execute(other, "UPDATE customers SET name = 'Анна Петровна' WHERE name = 'Анна'");
        saving.commit();
    }
    const database::OrderRowChanges changes = database::list_order_changes(seq);
    // In list order: newest created first.
    EXPECT_EQ(described(changes.rows), (QStringList{"UV-5 новый Борис 500", "UV-4 новый Анна Петровна 400",
                                                    "UV-2 готов Борис 250", "UV-1 новый Анна Петровна 100"}));
    EXPECT_EQ(changes.deleted_ids, QList<qint64>{deleted});
    EXPECT_GT(changes.change_seq, seq);
    // Each changed row as a whole read gives it.
    for (const OrderListRow& row : changes.rows) {
        SCOPED_TRACE(row.order_number.toStdString());
        const std::optional<OrderListRow> stored = database::read_order_row(row.id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(described({row}), described({*stored}));
        EXPECT_EQ(row.row_version, stored->row_version);
        EXPECT_EQ(row.created_at, stored->created_at);
    }

    const database::OrderRowChanges after = database::list_order_changes(changes.change_seq);
    EXPECT_TRUE(after.rows.isEmpty());
    EXPECT_TRUE(after.deleted_ids.isEmpty());

    // A rollback leaves nothing to read.
    {
        Connection other = other_counter();
        database::sql::Transaction rolled_back(other);
        database::execute(other, "UPDATE orders SET status = 'выдан'");
        database::execute(other, "DELETE FROM orders WHERE order_number = 'UV-1'");
        rolled_back.rollback();
    }
    const database::OrderRowChanges rolled = database::list_order_changes(changes.change_seq);
    EXPECT_TRUE(rolled.rows.isEmpty());
    EXPECT_TRUE(rolled.deleted_ids.isEmpty());
}

TEST_P(OtherCountersTest, TwoWritersAtOnceHideNothingFromTheReadsMadeBetweenAndAfter)
{
    // The first writer is still open when the second writes and a read is made between: whatever
    // each read holds, the next read from its change number brings the rest.
    qint64 seq = 0;
    database::list_order_rows(nullptr, &seq);
    Connection first = other_counter();
    auto open = std::make_unique<database::sql::Transaction>(first);
    database::execute(first, "UPDATE orders SET status = 'готов' WHERE order_number = 'UV-1'");
    std::thread second([] {
        Connection connection = other_counter();
        database::execute(connection, "UPDATE orders SET status = 'выдан' WHERE order_number = 'UV-4'");
    });
    // Time for the second writer to get as far as it may before the first commits.
    QThread::msleep(200);
    const database::OrderRowChanges between = database::list_order_changes(seq);
    open->commit();
    open.reset();
    second.join();
    const database::OrderRowChanges next = database::list_order_changes(between.change_seq);
    QList<OrderListRow> seen = between.rows + next.rows;
    std::sort(seen.begin(), seen.end(), [](const OrderListRow& one, const OrderListRow& other) {
        return one.order_number < other.order_number;
    });
    // UV-4 may show twice (in the read between and after), never UV-1 not at all.
    QStringList lines = described(seen);
    lines.removeDuplicates();
    EXPECT_EQ(lines, (QStringList{"UV-1 готов Анна 100", "UV-4 выдан Анна 400"}));
}

TEST_P(OtherCountersTest, ATableEmptiedWholeIsToldAsSuch)
{
    qint64 seq = 0;
    database::list_order_rows(nullptr, &seq);
    {
        Connection other = other_counter();
        // PostgreSQL's TRUNCATE deletes no row one by one; SQLite has none, and its DELETE is logged row by
        // row.
        other.exec(on_postgres() ? "TRUNCATE orders CASCADE" : "DELETE FROM orders");
        database::execute(other, "INSERT INTO orders (order_number, order_date, status, customer_id) "
                                 "VALUES ('UV-9', '03-12-2026', 'новый', 1)");
    }
    const database::OrderRowChanges changes = database::list_order_changes(seq);
    EXPECT_EQ(described(changes.rows), QStringList{"UV-9 новый Анна 0"});
    EXPECT_EQ(changes.whole_table_deleted, on_postgres());
    EXPECT_EQ(changes.deleted_ids.size(), on_postgres() ? 0 : 4);
}

TEST_P(OtherCountersTest, ADatabaseOfAVersionWithoutChangeNumbersGetsThemAtTheNextStart)
{
    {
        Connection connection = database::connect();
        connection.exec(
            on_postgres()
                ? "DROP TRIGGER uv_number_changes ON orders; DROP TRIGGER uv_stamp_change ON orders; "
                  "DROP TRIGGER uv_log_deletion ON orders; DROP TRIGGER uv_number_changes ON customers; "
                  "DROP TRIGGER uv_stamp_change ON customers; DROP TRIGGER uv_log_deletion ON customers; "
                  "DROP TABLE deleted_rows; ALTER TABLE orders DROP COLUMN change_seq; "
                  "ALTER TABLE customers DROP COLUMN change_seq"
                : "DROP TRIGGER orders_change_insert; DROP TRIGGER orders_change_update; "
                  "DROP TRIGGER orders_change_delete; DROP TRIGGER customers_change_insert; "
                  "DROP TRIGGER customers_change_update; DROP TRIGGER customers_change_delete; "
                  "DROP TABLE change_counter; DROP TABLE deleted_rows; DROP INDEX "
                  "idx_orders_change_seq; DROP INDEX idx_customers_change_seq; ALTER TABLE orders "
                  "DROP COLUMN change_seq; ALTER TABLE customers DROP COLUMN change_seq");
    }
    database::init_db();
    qint64 seq = 0;
    EXPECT_EQ(database::list_order_rows(nullptr, &seq).size(), 4);
    {
        Connection other = other_counter();
        database::execute(other, "UPDATE orders SET status = 'готов' WHERE order_number = 'UV-2'");
        database::execute(other, "DELETE FROM orders WHERE order_number = 'UV-1'");
    }
    const database::OrderRowChanges changes = database::list_order_changes(seq);
    EXPECT_EQ(described(changes.rows), QStringList{"UV-2 готов Борис 200"});
    EXPECT_EQ(changes.deleted_ids.size(), 1);
}

UV_INSTANTIATE_STORE_BACKENDS(OtherCountersTest);

} // namespace
