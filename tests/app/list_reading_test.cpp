/*
 * Checks when the list tabs go to the database by comparing a read counter before and after real
 * clicks on tabs, headings and buttons. The fixture seeds customers, orders and a proposal, and
 * leaves building the window to the test, so that a test can note the counter beforehand. What a
 * screen holds is then read back from the model behind its view. Message boxes are answered by a
 * hook that keeps their text, which lets a test show that a step raised none.
 */
#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/editor/new_order_frame.h"
#include "app/orders/orders_frame.h"
#include "app/prices/price_list_frame.h"
#include "app/proposals/proposals_frame.h"
#include "app/widgets/message_boxes.h"
#include "store/customers_list_store.h"
#include "store/database.h"
#include "store/list_reads.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A list tab and the objectName of its view.
struct ListTab
{
    const char* name;
    QWidget* screen;
    const char* view;
};

class ListReadingTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        database::sql::Connection db = database::connect();
        // The orders, the proposal and the customer card saved later refer to these rows by id, 1
        // for Иванов and 2 for Петров, so they have to be the first two customers inserted.
        database::execute(
            db, "INSERT INTO customers (name, phone) VALUES ('Иванов', '+7 900'), ('Петров', '+7 901')");
        // The totals run in a different order from the numbers, so a sort by total (0002, 0003,
        // 0001 from the largest) cannot be mistaken for the order of the numbers.
        const struct
        {
            const char* number;
            double total;
            qint64 customer;
        } orders[] = {{"UV-2026-0001", 500, 1}, {"UV-2026-0002", 1500, 2}, {"UV-2026-0003", 900, 1}};
        int second = 0;
        for (const auto& order : orders) {
            // Each order gets its own creation time, 10:00:01 to 10:00:03. The single digit put in
            // for %1 keeps the time well formed for up to nine orders.
            database::execute(
                db,
                "INSERT INTO orders (order_number, order_date, status, customer_id, total, "
                "prepayment, created_at) VALUES (?, '01-12-2026', 'в работе', ?, ?, 0, ?)",
                {order.number, order.customer, order.total, QString("2026-12-01 10:00:0%1").arg(++second)});
        }
        database::execute(db, "INSERT INTO proposals (proposal_number, proposal_date, status, customer_id, "
                              "total) VALUES ('KP-2026-0001', '01-12-2026', 'черновик', 1, 100)");
        // Answering at once keeps a box from blocking the test while it waits for a click. The
        // hook captures the fixture, so TearDown has to clear it.
        app::set_message_box_hook([this](const app::MessageRequest& request) {
            m_messages.append(request.text);
            return app::Answer::Ok;
        });
        m_window = std::make_unique<QMainWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the hook and the database are still in place, and the
        // events it leaves queued run before either is taken away.
        m_window.reset();
        QApplication::processEvents();
        app::set_message_box_hook({});
        DataRootTest::TearDown();
    }

    App* open_window()
    {
        // Not deleted by the tests: the App becomes the window's central widget, so the window
        // owns it.
        auto* shell = new App(m_window.get());
        m_window->resize(1366, 768);
        real_input::show_active(m_window.get());
        return shell;
    }
    // Goes through a click on the tab itself, not through setCurrentIndex. A failed assertion
    // leaves only this helper; the calling test carries on.
    void show_tab(App* shell, QWidget* screen)
    {
        real_input::click_tab(shell->notebook(), shell->notebook()->indexOf(screen));
        ASSERT_EQ(shell->notebook()->currentWidget(), screen);
    }
    static void click_heading(QTreeView* view, int section)
    {
        QHeaderView* header = view->header();
        // The section position allows for a horizontally scrolled header, and ten pixels inwards
        // the click misses the resize grip at the section's edge, so it sorts.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    }
    // Reads the model the view is attached to, so the texts come in the order the rows are
    // displayed after a sort.
    static QStringList column_texts(QTreeView* view, int column)
    {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            texts.append(view->model()->index(row, column).data().toString());
        }
        return texts;
    }

    std::unique_ptr<QMainWindow> m_window;
    QStringList m_messages;
};

TEST_F(ListReadingTest, ListsAreReadWhenTheirTabIsFirstShownAndAgainOnlyAfterAWrite)
{
    // Just differences of the counter are compared, so reads made earlier in the same process do
    // not matter.
    const quint64 at_start = database::_list_reads();
    App* shell = open_window();
    EXPECT_EQ(database::_list_reads(), at_start) << "building the window reads no list";

    const ListTab tabs[] = {
        {"orders", shell->orders, "orders_view"},
        {"proposals", shell->proposals, "proposals_view"},
        {"customers", shell->customers, "table"},
        {"prices", shell->prices, "table"},
    };
    for (const ListTab& tab : tabs) {
        SCOPED_TRACE(tab.name);
        QWidget* screen = tab.screen;
        // The window opens on the new order tab, so each of the four lists still has its first
        // showing ahead of it here.
        const quint64 before = database::_list_reads();
        show_tab(shell, screen);
        EXPECT_EQ(database::_list_reads(), before + 1) << "read once when first shown";
        EXPECT_GT(screen->findChild<QTreeView*>(tab.view)->model()->rowCount(), 0);

        // Leaves for a tab that is not one of the lists and comes back, since clicking the tab
        // already shown would change nothing.
        show_tab(shell, shell->new_order);
        show_tab(shell, screen);
        EXPECT_EQ(database::_list_reads(), before + 1) << "nothing was written meanwhile";
    }

    // Another screen writes; the list shows it the next time its tab is shown.
    show_tab(shell, shell->new_order);
    // Written through the store, past the customers screen, so the screen has to find out by
    // itself that its rows are out of date.
    database::save_customer_card(
        {{"id", 1}, {"name", "Иванова"}, {"phone", "+7 900"}, {"discount_percent", 0}});
    const quint64 before = database::_list_reads();
    show_tab(shell, shell->customers);
    EXPECT_EQ(database::_list_reads(), before + 1);
    EXPECT_EQ(column_texts(shell->customers->table(), 0), (QStringList{"Иванова", "Петров"}));
}

TEST_F(ListReadingTest, HeadingClicksSortTheReadRowsAStatusChangeRereadsItsOrderAndRefreshReadsAll)
{
    App* shell = open_window();
    show_tab(shell, shell->orders);
    auto* view = shell->orders->findChild<QTreeView*>("orders_view");
    // Taken after the tab was shown, so the first reading is already included and later steps are
    // measured against it.
    const quint64 read = database::_list_reads();

    // Totals 1500, 900, 500 on the first click, and the reverse on the second.
    click_heading(view, 6); // "Итого": largest first
    EXPECT_EQ(column_texts(view, 0), (QStringList{"UV-2026-0002", "UV-2026-0003", "UV-2026-0001"}));
    click_heading(view, 6);
    EXPECT_EQ(column_texts(view, 0), (QStringList{"UV-2026-0001", "UV-2026-0003", "UV-2026-0002"}));
    click_heading(view, 0);
    EXPECT_EQ(column_texts(view, 0), (QStringList{"UV-2026-0001", "UV-2026-0002", "UV-2026-0003"}));
    EXPECT_EQ(database::_list_reads(), read) << "a heading click sorts what was read";

    // The status change writes; the list shows the new status, read for that order alone.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 0)).center());
    // Acts on the row just clicked. The last heading click left the list sorted by number, so row
    // 1 is UV-2026-0002 and the middle status alone changes.
    real_input::click(shell->orders->findChild<QPushButton*>("ready_button"));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(database::_list_reads(), read);
    EXPECT_EQ(column_texts(view, 3), (QStringList{"в работе", "готов", "в работе"}));
    EXPECT_EQ(column_texts(view, 0), (QStringList{"UV-2026-0001", "UV-2026-0002", "UV-2026-0003"}))
        << "the sort is kept";

    // "Обновить" reads whatever the data version says.
    real_input::click(shell->orders->findChild<QPushButton*>("refresh_button"));
    EXPECT_EQ(database::_list_reads(), read + 1);

    // The customers tab sorts its read rows too.
    show_tab(shell, shell->customers);
    const quint64 customers_read = database::_list_reads();
    QTreeView* customers = shell->customers->table();
    // One click is enough for descending order, because the customers list starts out ascending by
    // name.
    click_heading(customers, 0);
    EXPECT_EQ(column_texts(customers, 0), (QStringList{"Петров", "Иванов"}));
    EXPECT_EQ(database::_list_reads(), customers_read);
    real_input::click(shell->customers->findChild<QPushButton*>("refresh_button"));
    EXPECT_EQ(database::_list_reads(), customers_read + 1);
    EXPECT_EQ(column_texts(customers, 0), (QStringList{"Петров", "Иванов"})) << "the sort is kept";
}

} // namespace
