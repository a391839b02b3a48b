// Another counter's saves in this counter's orders list: shown on the tab's next showing, read as the
// changed orders only, and nothing read when nothing was committed.
#include "app/app.h"
#include "app/editor/new_order_frame.h"
#include "app/orders/orders_frame.h"
#include "app/widgets/message_boxes.h"
#include "store/backups.h"
#include "store/data_version.h"
#include "store/database.h"
#include "store/list_reads.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/real_input.h"
#include "tests/test_support/store_backend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTreeView>

#include <gtest/gtest.h>
#include <memory>

namespace {

using database::sql::Connection;

// Runs once per backend given as the test parameter, with three stored orders, the real main
// window and a second connection playing the other counter. The tests check the texts in the list
// and, where it matters, how many list reads they cost.
class OtherCounterListTest : public test_support::DataRootTest,
                             public ::testing::WithParamInterface<test_support::Backend>
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_backend = std::make_unique<test_support::ScopedStoreBackend>();
        m_backend->start(GetParam());
        // A fatal failure or a skip inside start() ends only that call, so it is looked for here;
        // otherwise init_db would go on without a backend. The test body is then not run, but
        // TearDown still is, and it copes with a window never made.
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        database::init_db();
        Connection own = database::connect();
        database::execute(own, "INSERT INTO customers (name, phone) VALUES ('Иванов', '+7 900'), "
                               "('Петров', '+7 901')");
        for (int index = 1; index <= 3; ++index) {
            // index % 2 + 1 picks the customer: orders 1 and 3 get customer 2 (Петров), order 2
            // gets customer 1 (Иванов).
            database::execute(own,
                              "INSERT INTO orders (order_number, order_date, status, customer_id, total, "
                              "created_at) VALUES (?, '01-12-2026', 'в работе', ?, 100, ?)",
                              {QString("UV-2026-000%1").arg(index), index % 2 + 1,
                               QString("2026-12-01 10:00:0%1").arg(index)});
        }
        // Answers Ok in code, so a message box does not hold up the test waiting for a click.
        app::set_message_box_hook([](const app::MessageRequest&) { return app::Answer::Ok; });
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        m_window->resize(1366, 768);
        real_input::show_active(m_window.get());
    }
    void TearDown() override
    {
        // Undoes SetUp from the end: the window goes first, and pending events run while the hook
        // and the backend still stand.
        m_window.reset();
        QApplication::processEvents();
        app::set_message_box_hook({});
        m_backend.reset();
        DataRootTest::TearDown();
    }

    // A failed assertion here ends only this helper, not the test that called it.
    void show_tab(QWidget* screen)
    {
        real_input::click_tab(m_shell->notebook(), m_shell->notebook()->indexOf(screen));
        ASSERT_EQ(m_shell->notebook()->currentWidget(), screen);
    }
    // The orders tab shown again after the editor's, which reads no list.
    void show_orders_again()
    {
        show_tab(m_shell->new_order);
        show_tab(m_shell->orders);
    }

    // Another counter: a connection of its own, not counted by this program, with a name of its own.
    static Connection other_counter()
    {
        // Starting from this program's own options makes the connection reach the same store.
        database::sql::ConnectionOptions options = database::connection_options();
        options.application_name = QStringLiteral("other counter");
        return Connection(options);
    }

    // Until this program has heard of the other counter's commit (its watcher runs in the event loop).
    static bool heard_since(quint64 version)
    {
        // The version must be read before the other counter commits. Read afterwards, it may
        // already include the commit, and the wait would run its full 5 seconds and return false.
        const QDeadlineTimer deadline(5000);
        while (database::data_version() == version && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        // Compared again instead of asking the deadline, so a change heard in the last round still
        // counts.
        return database::data_version() != version;
    }

    // Gives each row as number, status and customer in the order of the view's model, so one
    // comparison checks both content and order.
    QStringList shown_rows() const
    {
        auto* view = m_shell->orders->findChild<QTreeView*>("orders_view");
        QStringList rows;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            QStringList cells;
            for (const int column : {0, 3, 4}) {
                cells.append(view->model()->index(row, column).data().toString());
            }
            rows.append(cells.join(" | "));
        }
        return rows;
    }

    std::unique_ptr<test_support::ScopedStoreBackend> m_backend;
    std::unique_ptr<QMainWindow> m_window;
    App* m_shell = nullptr;
};

TEST_P(OtherCounterListTest, AnotherCountersSaveShowsOnTheNextShowingReadingOnlyWhatChanged)
{
    show_tab(m_shell->orders);
    const QStringList first = shown_rows();
    ASSERT_EQ(first, (QStringList{"UV-2026-0003 | в работе | Петров", "UV-2026-0002 | в работе | Иванов",
                                  "UV-2026-0001 | в работе | Петров"}));
    // Taken after the first showing, so the read that filled the list is not counted.
    quint64 reads = database::_list_reads();
    show_orders_again();
    EXPECT_EQ(database::_list_reads(), reads) << "nothing was committed";

    quint64 version = database::data_version();
    {
        // Three writes, an edit, a new order and a renamed customer, must together cost a single
        // list read. The block closes this connection before the wait begins.
        Connection other = other_counter();
        database::execute(other, "UPDATE orders SET status = 'готов', row_version = row_version + 1 "
                                 "WHERE order_number = 'UV-2026-0002'");
        database::execute(other, "INSERT INTO orders (order_number, order_date, status, customer_id, total, "
                                 "created_at) VALUES ('UV-2026-0004', '02-12-2026', 'новый', 1, 50, "
                                 "'2026-12-02 09:00:00')");
        // Orders 0001 and 0003 are not written themselves, yet their rows must turn to Петрова: a
        // renamed customer counts as a change to its orders.
        database::execute(other, "UPDATE customers SET name = 'Петрова' WHERE name = 'Петров'");
    }
    ASSERT_TRUE(heard_since(version));
    show_orders_again();
    EXPECT_EQ(database::_list_reads(), reads + 1) << "one read, of the changed orders";
    EXPECT_EQ(shown_rows(),
              (QStringList{"UV-2026-0004 | новый | Иванов", "UV-2026-0003 | в работе | Петрова",
                           "UV-2026-0002 | готов | Иванов", "UV-2026-0001 | в работе | Петрова"}));
    reads = database::_list_reads();
    show_orders_again();
    EXPECT_EQ(database::_list_reads(), reads) << "nothing was committed since";

    version = database::data_version();
    {
        Connection other = other_counter();
        // A deleted order leaves no row to read back, so the list must drop it some other way.
        database::execute(other, "DELETE FROM orders WHERE order_number = 'UV-2026-0003'");
    }
    ASSERT_TRUE(heard_since(version));
    show_orders_again();
    EXPECT_EQ(shown_rows(), (QStringList{"UV-2026-0004 | новый | Иванов", "UV-2026-0002 | готов | Иванов",
                                         "UV-2026-0001 | в работе | Петрова"}));

    // What a whole read ("Обновить") shows is what the merged list shows.
    const QStringList merged = shown_rows();
    // A row that the merges had missed, doubled or misplaced would show here as a difference.
    real_input::click(m_shell->orders->findChild<QPushButton*>("refresh_button"));
    EXPECT_EQ(shown_rows(), merged);
}

// A restored backup numbers its changes from where the copy stood: the list reads it whole.
TEST_P(OtherCounterListTest, ARestoredBackupIsReadWhole)
{
    // Copied while all three orders are still "в работе".
    const QString backup = database::create_backup();
    ASSERT_FALSE(backup.isEmpty());
    {
        Connection own = database::connect();
        for (int round = 0; round < 5; ++round) {
            // Each round writes all three orders, raising row_version by 5 in total. Rounds 0, 2
            // and 4 set "готов", so that is the status left at the end.
            database::execute(own, "UPDATE orders SET status = ?, row_version = row_version + 1",
                              {round % 2 == 0 ? "готов" : "выдан"});
        }
    }
    // Shown before the restore, so the list holds rows newer than the backup; asking only for
    // later changes afterwards would leave them standing.
    show_tab(m_shell->orders);
    ASSERT_EQ(shown_rows().first(), "UV-2026-0003 | готов | Петров");

    database::restore_backup_file(backup);
    show_orders_again();
    EXPECT_EQ(shown_rows(),
              (QStringList{"UV-2026-0003 | в работе | Петров", "UV-2026-0002 | в работе | Иванов",
                           "UV-2026-0001 | в работе | Петров"}));
}

// GoogleTest runs a TEST_P only for the parameters its suite is instantiated with.
UV_INSTANTIATE_STORE_BACKENDS(OtherCounterListTest);

} // namespace
