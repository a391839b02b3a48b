/*
 * Gives the order list tests their shared steps: inserting customers and orders, building the
 * frame, operating its widgets and reading back what is shown or stored. Rows have to be inserted
 * before the frame is made or refreshed to appear in it. Usage events raised by the frame are
 * collected in the fixture for the tests to inspect.
 */
#include "tests/app/orders/orders_fixture.h"

#include "app/app.h"
#include "app/orders/orders_table_model.h"
#include "store/database.h"
#include "tests/test_support/real_input.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace orders_gui {

void OrdersGuiTest::TearDown()
{
    // The frame was built with m_app, so it is destroyed before the base class tears down.
    m_frame.reset();
    GuiFixture::TearDown();
}

qint64 OrdersGuiTest::insert_customer(const QString& name, const QString& phone)
{
    database::sql::Connection connection = database::connect();
    database::execute(connection, "INSERT INTO customers (name, phone) VALUES (?, ?)", {name, phone});
    // The id belongs to the connection that made the insert, so the same connection must be asked.
    return connection.last_insert_id();
}

qint64 OrdersGuiTest::insert_order(const OrderSpec& order)
{
    database::sql::Connection connection = database::connect();
    // Each order is created one second after the one before, so creation times never tie and
    // follow the order of insertion.
    const QString created = QDateTime(QDate(2026, 12, 1), QTime(9, 0))
                                .addSecs(++m_created_seconds)
                                .toString("yyyy-MM-dd HH:mm:ss");
    // An empty due date is stored as NULL, not as an empty string.
    database::execute(connection,
                      "INSERT INTO orders (order_number, order_date, due_date, status, customer_id, total, "
                      "prepayment, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {order.number, order.order_date, order.due_date.isEmpty() ? QVariant() : order.due_date,
                       order.status, order.customer_id, order.total, order.prepayment, created});
    return connection.last_insert_id();
}

OrdersFrame* OrdersGuiTest::make_frame()
{
    m_frame = std::make_unique<OrdersFrame>(nullptr, m_app);
    m_frame->set_track_function([this](const QString& event, const usage_telemetry::Payload& payload) {
        m_events.push_back({event, payload});
    });
    m_frame->resize(1400, 900);
    m_frame->show();
    return m_frame.get();
}

void OrdersGuiTest::click(const char* button_name)
{
    auto* button = m_frame->findChild<QPushButton*>(button_name);
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_NE(button, nullptr) << button_name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void OrdersGuiTest::select_row(int row)
{
    auto* view = m_frame->findChild<QTreeView*>("orders_view");
    ASSERT_NE(view, nullptr);
    ASSERT_LT(row, view->model()->rowCount());
    // The Rows flag widens the cell in column 0 to its whole row, and ClearAndSelect drops any
    // earlier selection.
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void OrdersGuiTest::set_filter(const QString& search, const QString& status, const QString& from,
                               const QString& to)
{
    m_frame->findChild<QLineEdit*>("search_entry")->setText(search);
    real_input::choose_with_keys(m_frame->findChild<QComboBox*>("status_combo"), status);
    m_frame->findChild<QLineEdit*>("from_date_entry")->setText(from);
    m_frame->findChild<QLineEdit*>("to_date_entry")->setText(to);
}

QStringList OrdersGuiTest::shown_numbers() const
{
    QStringList numbers;
    OrdersTableModel* model = m_frame->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        numbers.append(model->index(row, 0).data().toString());
    }
    return numbers;
}

QString plain_totals(const OrdersFrame* frame)
{
    // Non-breaking spaces become plain ones, so tests can write expected amounts with ordinary
    // spaces. The label keeps its text, since text() returns a copy.
    return frame->findChild<QLabel*>("totals_label")->text().replace(QChar::Nbsp, ' ');
}

QString OrdersGuiTest::totals_text() const
{
    return plain_totals(m_frame.get());
}

QList<database::Row> OrdersGuiTest::rows(const QString& sql, const QVariantList& values) const
{
    // A new connection for each call sees only what the code under test has committed.
    database::sql::Connection connection = database::connect();
    return database::query_rows(connection, sql, values);
}

} // namespace orders_gui
