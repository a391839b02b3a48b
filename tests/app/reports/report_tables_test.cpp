/*
 * Tests the two tables of the reports tab, the best customers of the period and the debtors,
 * through the views a user sees. Texts are read back from the view models, while sorting and
 * opening a customer are done with simulated mouse and keyboard input. A double click leads out of
 * the tab: it switches the notebook to the orders list and narrows that to one customer, so the
 * last test has to click its way back to the reports before each further double click.
 */
#include "app/app.h"
#include "app/orders/orders_frame.h"
#include "app/orders/orders_table_model.h"
#include "tests/app/reports/reports_fixture.h"
#include "tests/test_support/real_input.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using reports_gui::ReportsGuiTest;

// Clicks the middle of a heading in viewport coordinates, so the sort is started through the
// header as a user would do it, not by a call to the model.
void click_heading(QTreeView* view, int section)
{
    QHeaderView* header = view->header();
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

QStringList headings(QTreeView* view)
{
    QStringList texts;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        texts.append(view->model()->headerData(column, Qt::Horizontal).toString());
    }
    return texts;
}

// Order numbers the orders list shows, top row first.
QStringList listed_orders(OrdersFrame* orders)
{
    QStringList numbers;
    for (int row = 0; row < orders->model()->rowCount(); ++row) {
        numbers.append(orders->model()->index(row, OrdersTableModel::NUMBER).data().toString());
    }
    // Sorted as text, so the result does not depend on how the orders list itself is sorted.
    numbers.sort();
    return numbers;
}

TEST_F(ReportsGuiTest, TheBestCustomersOfThePeriodAndEveryDebtor)
{
    show_reports();
    EXPECT_EQ(headings(view("top_view")),
              (QStringList{"Клиент", "Телефон", "Заказов", "Выручка, руб. ▼", "Остаток, руб."}));
    // December: the cancelled UV-3 earns Анна nothing.
    EXPECT_EQ(column("top_view", 0), (QStringList{"Борис", "Анна", "Вера"}));
    EXPECT_EQ(column("top_view", 1), (QStringList{"8 900 000-00-02", "8 900 000-00-01", "8 900 000-00-03"}));
    EXPECT_EQ(column("top_view", 2), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(column("top_view", 3), (QStringList{"2500.00", "1000.50", "800.00"}));
    EXPECT_EQ(column("top_view", 4), (QStringList{"2500.00", "800.50", "500.00"}));
    // Анна in two periods: December, and her November and 2025 orders for all time.
    choose_period("Весь период");
    // The first customer's revenue is now 1000.50 + 700.10 + 5000.00 = 6700.60 over 3 orders,
    // which puts them ahead of December's leader with 3700.00.
    EXPECT_EQ(column("top_view", 0), (QStringList{"Анна", "Борис", "Вера"}));
    EXPECT_EQ(column("top_view", 2), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(column("top_view", 3), (QStringList{"6700.60", "3700.00", "800.00"}));

    // Ready and issued orders of any date, the undated UV-5 included: what is left to pay.
    EXPECT_EQ(headings(view("debtors_view")),
              (QStringList{"Клиент", "Телефон", "Заказов", "Остаток, руб. ▼"}));
    EXPECT_EQ(column("debtors_view", 0), (QStringList{"Борис", "Вера", "Анна"}));
    EXPECT_EQ(column("debtors_view", 2), (QStringList{"2", "1", "2"}));
    EXPECT_EQ(column("debtors_view", 3), (QStringList{"2700.00", "450.00", "0.10"}));
    choose_period("Прошлый год");
    EXPECT_EQ(column("debtors_view", 0), (QStringList{"Борис", "Вера", "Анна"})) << "debts know no period";
}

TEST_F(ReportsGuiTest, AHeadingClickSortsItsTable)
{
    show_reports();
    QTreeView* top = view("top_view");
    click_heading(top, 0);
    // The first click on a text column sorts it ascending, the second turns it round, and the
    // arrow in the heading follows.
    EXPECT_EQ(column("top_view", 0), (QStringList{"Анна", "Борис", "Вера"}));
    EXPECT_EQ(headings(top).first(), "Клиент ▲");
    click_heading(top, 0);
    EXPECT_EQ(column("top_view", 0), (QStringList{"Вера", "Борис", "Анна"}));
    EXPECT_EQ(headings(top).first(), "Клиент ▼");
    // An amount starts from the largest.
    click_heading(top, 4);
    // With names descending this column read 500.00, 2500.00, 800.50, so the click must really
    // have reordered the rows.
    EXPECT_EQ(column("top_view", 4), (QStringList{"2500.00", "800.50", "500.00"}));
    click_heading(top, 4);
    EXPECT_EQ(column("top_view", 4), (QStringList{"500.00", "800.50", "2500.00"}));
    // The order holds for the next period.
    choose_period("Весь период");
    // Still by balance with the smallest first; the starting order by revenue would have put this
    // first customer last.
    EXPECT_EQ(column("top_view", 0), (QStringList{"Вера", "Анна", "Борис"}));

    // The debtors table keeps a sort order of its own, apart from the one just set on the other
    // table.
    click_heading(view("debtors_view"), 0);
    EXPECT_EQ(column("debtors_view", 0), (QStringList{"Анна", "Борис", "Вера"}));
}

TEST_F(ReportsGuiTest, ADoubleClickOnACustomerListsTheirOrders)
{
    show_reports();
    QTabWidget* tabs = m_app->notebook();
    real_input::double_click_row(view("top_view"), 0);
    ASSERT_EQ(tabs->currentWidget(), m_app->orders);
    EXPECT_EQ(listed_orders(m_app->orders), (QStringList{"UV-2", "UV-8"}));
    EXPECT_EQ(m_app->orders->findChild<QLineEdit*>("search_entry")->text(), "Борис");

    real_input::click_tab(tabs, tabs->indexOf(frame()));
    real_input::double_click_row(view("debtors_view"), 1);
    ASSERT_EQ(tabs->currentWidget(), m_app->orders);
    // Two orders, although the debtors table counts one for this customer: the list is not
    // narrowed to orders with something left to pay.
    EXPECT_EQ(listed_orders(m_app->orders), (QStringList{"UV-5", "UV-6"}));

    // Another search typed over the name is a search of every customer's orders again.
    auto* search = m_app->orders->findChild<QLineEdit*>("search_entry");
    real_input::retype(search, "UV-");
    real_input::press_enter_in(search);
    // All 8 orders match "UV-"; had the customer filter stayed in force, only that customer's 2
    // would be listed.
    EXPECT_EQ(m_app->orders->model()->rowCount(), 8);

    // And so is "Сбросить".
    real_input::click_tab(tabs, tabs->indexOf(frame()));
    real_input::double_click_row(view("top_view"), 0);
    EXPECT_EQ(listed_orders(m_app->orders), (QStringList{"UV-2", "UV-8"}));
    real_input::click(m_app->orders->findChild<QPushButton*>("reset_button"));
    EXPECT_EQ(m_app->orders->model()->rowCount(), 8);
}

} // namespace
