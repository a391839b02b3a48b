/*
 * Supplies the steps the customers tests are written in: put rows into the database, build the
 * tab, act on it as a user would, and read back what the tab, the card or the database shows. The
 * tab lives in m_frame, and the helpers that select, click or read cells use it, so make_frame()
 * has to come first. Database helpers open a connection of their own for each call and do not
 * refresh the tab.
 */
#include "tests/app/customers/customers_fixture.h"

#include "app/customers/customer_edit_dialog.h"
#include "app/editor/new_order_frame.h"
#include "app/proposals/proposals_frame.h"
#include "store/database.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace customers_gui {

// The tab has no parent, so destroying the window would not remove it; it goes first, then the
// window, then leftover top-level windows. The base teardown runs last, after the widgets built on
// its set-up are gone.
void CustomersTest::TearDown()
{
    m_frame.reset();
    m_window.reset();
    close_top_level_windows();
    GuiFixture::TearDown();
}

qint64 CustomersTest::insert_customer(const QString& name, const QString& phone, double discount,
                                      const QString& note, const QString& organization,
                                      const QString& comment)
{
    database::sql::Connection db = database::connect();
    database::execute(
        db,
        "INSERT INTO customers (name, phone, organization, comment, discount_percent, discount_note) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {name, phone, organization, comment, discount, note});
    // SQLite keeps the last inserted id per connection, so it must be read from the one that did
    // the insert.
    return db.last_insert_id();
}

// The fixture owns the tab. A second call destroys the previous one, and pointers returned earlier
// become invalid.
CustomersFrame* CustomersTest::make_frame()
{
    m_frame = std::make_unique<CustomersFrame>(nullptr, m_app);
    m_frame->resize(1400, 900);
    m_frame->show();
    return m_frame.get();
}

bool CustomersTest::select_customer(qint64 id)
{
    // The position in this list is used as the model row below, so the two must be in the same
    // order.
    const QList<database::CustomerListRow> shown = m_frame->displayed_customers();
    for (int row = 0; row < shown.size(); ++row) {
        if (shown[row].id == id) {
            QTreeView* view = m_frame->table();
            view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

QStringList CustomersTest::shown_names() const
{
    QStringList names;
    for (const database::CustomerListRow& customer : m_frame->displayed_customers()) {
        names.append(customer.name);
    }
    return names;
}

QString CustomersTest::cell(int row, const QString& column) const
{
    const QAbstractItemModel* model = m_frame->table()->model();
    // The column is a key from COLUMNS, not the heading text; indexOf gives -1 for an unknown key.
    return model->index(row, static_cast<int>(CustomersFrame::COLUMNS.indexOf(column))).data().toString();
}

void CustomersTest::click_heading(const QString& column)
{
    QHeaderView* header = m_frame->table()->header();
    const int section = static_cast<int>(CustomersFrame::COLUMNS.indexOf(column));
    // The mouse events go to the header's viewport, in its coordinates. Ten pixels in from the
    // left edge keeps the click on the section and away from the border used for resizing.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
}

void CustomersTest::click(const QString& button_name)
{
    auto* button = m_frame->findChild<QPushButton*>(button_name);
    // A fatal assertion leaves only this helper; the calling test carries on after the failure is
    // recorded.
    ASSERT_NE(button, nullptr) << button_name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

CustomerEditDialog* CustomersTest::open_card() const
{
    QApplication::processEvents();
    // A closed card may still exist as a child of the window, so visibility decides, not mere
    // presence.
    for (auto* dialog : m_window->findChildren<CustomerEditDialog*>()) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

NewOrderFrame* CustomersTest::proposal_editor()
{
    return m_app->proposals->editor;
}

QList<database::Row> CustomersTest::rows(const QString& sql, const QVariantList& values) const
{
    database::sql::Connection db = database::connect();
    return database::query_rows(db, sql, values);
}

} // namespace customers_gui
