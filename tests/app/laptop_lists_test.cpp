#include "app/app.h"
#include "app/orders_frame.h"
#include "app/price_list_frame.h"
#include "app/proposals_frame.h"
#include "store/database.h"
#include "tests/test_support/data_root.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Below this the view draws an amount elided (the text margins of a cell or a heading).
constexpr int MINIMUM_PADDING = 8;

class LaptopListsTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        SQLite::Database db = database::connect();
        database::execute(db, "INSERT INTO customers (name, phone) VALUES "
                              "('Общество с ограниченной ответственностью Длинное название', '+7 900 000-00-00')");
        const qint64 customer = db.getLastInsertRowid();
        for (int index = 1; index <= 3; ++index) {
            const double total = index == 1 ? 1234567.89 : 90.5 * index;
            database::execute(db,
                              "INSERT INTO orders (order_number, order_date, due_date, status, customer_id, "
                              "total, prepayment, created_at) VALUES (?, '01-12-2026', '05-12-2026', "
                              "'ожидает согласования', ?, ?, ?, '2026-12-01 10:00:00')",
                              {QString("UV-2026-000%1").arg(index), customer, total, total / 2});
            database::execute(db,
                              "INSERT INTO proposals (proposal_number, proposal_date, valid_until, status, "
                              "customer_id, total, created_at) VALUES (?, '01-12-2026', '15-12-2026', "
                              "'отправлено', ?, ?, '2026-12-01 10:00:00')",
                              {QString("KP-2026-000%1").arg(index), customer, total});
        }
    }
    void TearDown() override
    {
        m_window.reset();
        DataRootTest::TearDown();
    }

    std::unique_ptr<QMainWindow> m_window;
};

// The widest text of the column among the rows shown.
int widest_text(const QTreeView* view, int column)
{
    int widest = view->header()->fontMetrics().horizontalAdvance(
        view->model()->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(
                                      view->model()->index(row, column).data().toString()));
    }
    return widest;
}

TEST_F(LaptopListsTest, AmountsAndTheProposalCustomerStayWholeAt1366)
{
    m_window = std::make_unique<QMainWindow>();
    auto* shell = new App(m_window.get());
    m_window->resize(1366, 768);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    struct ListCase
    {
        const char* tab;
        QWidget* screen;
        const char* view;
        QStringList amounts;
    };
    const ListCase lists[] = {
        {"orders", static_cast<QWidget*>(shell->orders), "orders_view", {"Итого", "Предоплата"}},
        {"proposals", static_cast<QWidget*>(shell->proposals), "proposals_view", {"Итого"}},
        {"prices", static_cast<QWidget*>(shell->prices), "table", {"Значение"}},
    };
    for (const ListCase& list : lists) {
        SCOPED_TRACE(list.tab);
        shell->notebook()->setCurrentWidget(list.screen);
        QTest::qWait(400); // the proposals divider is placed at idle and after 300 ms
        auto* view = list.screen->findChild<QTreeView*>(list.view);
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->model()->rowCount(), 0);
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
            if (!list.amounts.contains(heading.section(' ', 0, 0))) {
                continue;
            }
            SCOPED_TRACE(heading.toStdString());
            EXPECT_GE(view->header()->sectionSize(column), widest_text(view, column) + MINIMUM_PADDING);
            const int right = view->header()->sectionViewportPosition(column) + view->header()->sectionSize(column);
            EXPECT_LE(right, view->viewport()->width()) << "the amount is out of sight";
        }
    }

    // The proposals list: customer and total in sight without scrolling sideways.
    auto* proposals = shell->proposals->findChild<QTreeView*>("proposals_view");
    EXPECT_FALSE(proposals->horizontalScrollBar()->isVisible());
    const int customer = 4;
    EXPECT_GT(proposals->header()->sectionSize(customer), proposals->fontMetrics().horizontalAdvance("Общество"));
}

} // namespace
