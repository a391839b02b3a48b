/*
 * Builds the proposals tab for a test, fills the database it reads and gives the tests ways to act
 * on it and look at the result. Data goes in first, then make_frame() creates the tab; the helpers
 * that click, select or list rows work through m_frame and need that call to have been made.
 * Database helpers ask for a connection on each call and depend on no widget.
 */
#include "tests/app/proposals/proposals_fixture.h"

#include "app/editor/new_order_frame.h"
#include "store/database.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace proposals_gui {

void ProposalsTest::TearDown()
{
    // The tab was given m_app, so it goes before the main window. m_frame is not reset and must
    // not be used after this.
    m_owned_frame.reset();
    m_window.reset();
    close_top_level_windows();
    GuiFixture::TearDown();
}

ProposalsFrame* ProposalsTest::make_frame()
{
    // A second call replaces the tab, and pointers to widgets of the earlier one become invalid.
    m_owned_frame = std::make_unique<ProposalsFrame>(
        nullptr, m_app, [this](const QString& event, const usage_telemetry::Payload& payload) {
            // The callback captures this, so the frame must not outlive the fixture; TearDown()
            // destroys it in time.
            m_events.push_back({event, payload});
        });
    m_frame = m_owned_frame.get();
    m_frame->resize(1400, 900);
    m_frame->show();
    return m_frame;
}

void ProposalsTest::click(const QString& button_name)
{
    // find() has already recorded a failure for a missing button; the test only skips the click.
    if (auto* button = find<QPushButton>(button_name)) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

bool ProposalsTest::select_number(const QString& number)
{
    auto* view = find<QTreeView>("proposals_view");
    const QList<database::ProposalListRow> shown = m_frame->shown_rows();
    for (int row = 0; row < shown.size(); ++row) {
        if (shown[row].proposal_number == number) {
            // Selecting through the selection model needs no geometry, so it also works for a row
            // scrolled out of view. The list position serves as the model row.
            view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

QStringList ProposalsTest::shown_numbers() const
{
    QStringList numbers;
    for (const database::ProposalListRow& row : m_frame->shown_rows()) {
        numbers.append(row.proposal_number);
    }
    return numbers;
}

qint64 ProposalsTest::insert_customer(const QString& name, const QString& phone)
{
    database::sql::Connection db = database::connect();
    database::execute(db, "INSERT INTO customers (name, phone) VALUES (?, ?)", {name, phone});
    return db.last_insert_id();
}

// The total goes into the proposal alone; the item keeps price 1500, so a total of 12345.5 stands
// beside an item of 1500.
qint64 ProposalsTest::insert_proposal(const QString& number, qint64 customer_id, const QString& status,
                                      double total, const QString& created_at)
{
    database::sql::Connection db = database::connect();
    database::execute(
        db,
        "INSERT INTO proposals (proposal_number, proposal_date, valid_until, status, customer_id, "
        "total, comment, created_at) VALUES (?, '01-12-2026', '15-12-2026', ?, ?, ?, ?, ?)",
        {number, status, customer_id, total, "комментарий " + number, created_at});
    // Read before the next insert on this connection, which would replace it with the item's id.
    const qint64 proposal_id = db.last_insert_id();
    database::execute(
        db,
        "INSERT INTO proposal_items (proposal_id, print_type, product_source, width_mm, height_mm, "
        "quantity, price, pricing_details) VALUES (?, 'прямая УФ', 'изделие клиента', 80, 60, "
        "3, 1500, 'Итого по позиции: 1500.00 руб.')",
        {proposal_id});
    const qint64 item_id = db.last_insert_id();
    database::execute(
        db,
        "INSERT INTO proposal_item_zones (proposal_item_id, name, width_mm, height_mm, sort_order) "
        "VALUES (?, 'Зона 1', 80, 60, 1)",
        {item_id});
    return proposal_id;
}

QList<database::Row> ProposalsTest::rows(const QString& sql, const QVariantList& values) const
{
    database::sql::Connection db = database::connect();
    return database::query_rows(db, sql, values);
}

void ProposalsTest::execute(const QString& sql, const QVariantList& values) const
{
    database::sql::Connection db = database::connect();
    database::execute(db, sql, values);
}

QMap<QString, QList<database::Row>> ProposalsTest::snapshot() const
{
    QMap<QString, QList<database::Row>> tables;
    for (const char* table : {"customers", "orders", "order_items", "order_item_zones", "order_item_mockups",
                              "order_history", "proposals", "proposal_items", "proposal_item_zones"}) {
        // Ordering by id keeps the rows of two snapshots in the same sequence, so they can be
        // compared directly.
        tables.insert(table, rows(QString("SELECT * FROM %1 ORDER BY id").arg(table)));
    }
    return tables;
}

} // namespace proposals_gui
