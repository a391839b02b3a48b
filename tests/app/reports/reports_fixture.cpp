/*
 * Fills the test database with a fixed set of customers, orders, order items and proposals, then
 * drives the reports tab through the main window and reads back what it shows. Customers go in
 * first, because orders and proposals find theirs by name, and items need the id that their
 * order's insert returned. The helpers look widgets up by object name under frame(), so renaming a
 * widget of the tab breaks them.
 */
#include "tests/app/reports/reports_fixture.h"

#include "app/app.h"
#include "store/database.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace reports_gui {

namespace {

struct Item
{
    const char* print_type;
    double price;
};

struct Order
{
    const char* number;
    const char* customer;
    const char* date;
    const char* status;
    // Stored in the order's own column and not summed from the items, so the two are kept equal by
    // hand: 600.25 + 400.25 = 1000.50 for UV-1.
    double total;
    double prepayment;
    QList<Item> items;
};

// The dates sit on the edges of periods: UV-1 and UV-2 on the first and last day of December, UV-4
// on the day before it. UV-5 has a day that does not exist and UV-3 is cancelled, so December's
// revenue is 1000.50 + 2500 + 800 = 4300.50. The expected figures in the tests come from these
// rows and must change with them.
const Order ORDERS[] = {
    {"UV-1",
     "Анна",
     "01-12-2026",
     "новый",
     1000.50,
     200.0,
     {{"прямая УФ", 600.25}, {"UV DTF листом", 400.25}}},
    {"UV-2", "Борис", "31-12-2026", "готов", 2500.0, 0.0, {{"прямая УФ", 2500.0}}},
    {"UV-3", "Анна", "15-12-2026", "отменён", 9999.0, 100.0, {{"UV DTF поштучно", 9999.0}}},
    {"UV-4", "Анна", "30-11-2026", "выдан", 700.10, 700.0, {{"UV DTF листом", 700.10}}},
    {"UV-5", "Вера", "31-02-2026", "готов", 450.0, 0.0, {{"прямая УФ", 450.0}}},
    {"UV-6", "Вера", "10-12-2026", "ожидает согласования", 800.0, 300.0, {{"UV DTF листом", 800.0}}},
    {"UV-7", "Анна", "15-12-2025", "выдан", 5000.0, 5000.0, {{"прямая УФ", 5000.0}}},
    {"UV-8", "Борис", "05-03-2026", "выдан", 1200.0, 1000.0, {{"прямая УФ", 1200.0}}},
};

} // namespace

void ReportsGuiTest::SetUp()
{
    GuiFixture::SetUp();
    database::sql::Connection connection = database::connect();
    int phone = 0;
    for (const char* name : {"Анна", "Борис", "Вера"}) {
        database::execute(connection, "INSERT INTO customers (name, phone) VALUES (?, ?)",
                          {QString::fromUtf8(name), QString("8 900 000-00-0%1").arg(++phone)});
    }
    for (const Order& order : ORDERS) {
        const qint64 id = insert_order(order.number, order.customer, order.date, order.status, order.total,
                                       order.prepayment);
        for (const Item& item : order.items) {
            insert_item(id, QString::fromUtf8(item.print_type), item.price);
        }
    }
    // Two proposals fall in December, one of them accepted, which gives 50 %. KP-3 adds an
    // accepted one in November, so the quarter has 2 of 3, shown as 67 %.
    const struct
    {
        const char* number;
        const char* date;
        const char* status;
    } proposals[] = {{"KP-1", "03-12-2026", "принято"},
                     {"KP-2", "20-12-2026", "черновик"},
                     {"KP-3", "15-11-2026", "принято"}};
    for (const auto& proposal : proposals) {
        database::execute(
            connection,
            "INSERT INTO proposals (proposal_number, proposal_date, status, customer_id) "
            "VALUES (?, ?, ?, ?)",
            {proposal.number, proposal.date, QString::fromUtf8(proposal.status), customer_id("Анна")});
    }
}

qint64 ReportsGuiTest::customer_id(const QString& name) const
{
    database::sql::Connection connection = database::connect();
    // value() falls back to a default when there is no row, so an unknown name gives 0 instead of
    // a failure here.
    return database::query_rows(connection, "SELECT id FROM customers WHERE name = ?", {name})
        .value(0)
        .value("id")
        .toLongLong();
}

// The date is bound as plain text without a check, which is how the impossible 31-02-2026 of UV-5
// gets into the table.
qint64 ReportsGuiTest::insert_order(const QString& number, const QString& customer, const QString& date,
                                    const QString& status, double total, double prepayment)
{
    const qint64 customer_row = customer_id(customer);
    database::sql::Connection connection = database::connect();
    return database::insert_returning_id(
        connection,
        "INSERT INTO orders (order_number, order_date, status, customer_id, total, prepayment) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {number, date, status, customer_row, total, prepayment});
}

void ReportsGuiTest::insert_item(qint64 order_id, const QString& print_type, double price)
{
    database::sql::Connection connection = database::connect();
    database::execute(connection,
                      "INSERT INTO order_items (order_id, print_type, product_source, price) "
                      "VALUES (?, ?, 'изделие клиента', ?)",
                      {order_id, print_type, price});
}

void ReportsGuiTest::show_reports(int width, int height)
{
    m_window->resize(width, height);
    real_input::show_active(m_window.get());
    QTabWidget* tabs = m_app->notebook();
    real_input::click_tab(tabs, tabs->indexOf(frame()));
    // Lets events still queued after the tab click run before a test reads the labels.
    QApplication::processEvents();
}

ReportsFrame* ReportsGuiTest::frame() const
{
    return m_app->reports;
}

QString ReportsGuiTest::label(const char* name) const
{
    auto* found = frame()->findChild<QLabel*>(name);
    // A missing label yields a text such as "<no orders_label>", so the comparison in the test
    // fails with the name in its message instead of crashing.
    return found == nullptr ? QString("<no %1>").arg(name) : found->text();
}

QStringList ReportsGuiTest::figures() const
{
    QStringList texts;
    // The order of the names must match the order of the expected lists, which are compared as a
    // whole.
    for (const char* name : {"orders_label", "revenue_label", "prepayment_label", "balance_label",
                             "average_label", "proposals_label", "undated_label"}) {
        texts.append(label(name));
    }
    return texts;
}

void ReportsGuiTest::choose_period(const QString& name)
{
    real_input::choose_in_popup(frame()->findChild<QComboBox*>("period_combo"), name);
    QApplication::processEvents();
}

void ReportsGuiTest::click(const char* button_name)
{
    auto* button = frame()->findChild<QPushButton*>(button_name);
    // A failed ASSERT leaves this helper only; the calling test records the failure and goes on.
    ASSERT_NE(button, nullptr) << button_name;
    real_input::click(button);
}

QTreeView* ReportsGuiTest::view(const char* name) const
{
    return frame()->findChild<QTreeView*>(name);
}

QStringList ReportsGuiTest::column(const char* view_name, int column) const
{
    QStringList texts;
    // Reads the model and not the painted cells, so rows scrolled out of sight are included. The
    // view must exist, as its pointer is used at once.
    const QAbstractItemModel* model = view(view_name)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, column).data().toString());
    }
    return texts;
}

} // namespace reports_gui
