/*
 * Checks that a customer is found by phone number on the orders, proposals and customers screens,
 * however the number was typed or stored. The fixture stores two customers whose numbers differ in
 * the last digit, each with one order and one proposal, and then opens the main window. The test
 * runs a table of searches against a table of screens; the search helper types each one and
 * returns the names listed.
 */
#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/orders/orders_frame.h"
#include "app/proposals/proposals_frame.h"
#include "store/customers_store.h"
#include "store/database.h"
#include "store/sql/transaction.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/qstring_printer.h"
#include "tests/test_support/real_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Two customers with neighbouring numbers written in two ways, each with one order and one
// proposal, in the real main window.
class PhoneSearchTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        database::sql::Connection db = database::connect();
        database::sql::Transaction transaction(db);
        int number = 1;
        for (const auto& [name, phone] :
             {std::pair{"Анна", "+7 (900) 123-45-67"}, {"Борис", "89001234568"}}) {
            // The returned id ties the order and the proposal to the customer. Neither insert
            // carries the phone, so a search on those screens has to reach it through the
            // customer.
            const qint64 customer = database::upsert_customer(db, {{"name", name}, {"phone", phone}});
            database::execute(db,
                              "INSERT INTO orders (order_number, order_date, status, customer_id, total) "
                              "VALUES (?, '01-12-2026', 'новый', ?, 100)",
                              {QString("UV-2026-000%1").arg(number), customer});
            database::execute(
                db,
                "INSERT INTO proposals (proposal_number, proposal_date, status, customer_id, total) "
                "VALUES (?, '01-12-2026', 'черновик', ?, 100)",
                {QString("KP-2026-000%1").arg(number), customer});
            ++number;
        }
        // Committed before the window is made, so its screens can read the rows.
        transaction.commit();
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        m_window->resize(1366, 768);
        real_input::show_active(m_window.get());
    }
    void TearDown() override
    {
        m_window.reset();
        DataRootTest::TearDown();
    }

    // Types the search into the screen's field, presses Return there and reads the names listed.
    QStringList search(QWidget* screen, const QString& text, const char* view_name, const QString& heading)
    {
        m_shell->notebook()->setCurrentWidget(screen);
        auto* entry = screen->findChild<QLineEdit*>("search_entry");
        real_input::retype(entry, text);
        real_input::press_enter_in(entry);
        auto* view = screen->findChild<QAbstractItemView*>(view_name);
        QStringList names;
        if (view == nullptr) {
            // ASSERT macros need a void function, so a missing view is recorded as a failure and
            // an empty list returned.
            ADD_FAILURE() << view_name;
            return names;
        }
        int column = 0;
        // Matching only the start leaves room for a sort marker after the heading. If nothing
        // matches, column ends at columnCount, the texts come back empty and the caller's
        // comparison fails.
        while (column < view->model()->columnCount() &&
               !view->model()->headerData(column, Qt::Horizontal).toString().startsWith(heading)) {
            ++column;
        }
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            names.append(view->model()->index(row, column).data().toString());
        }
        // Sorted so that the list's own order does not matter; the expected names are written
        // alphabetically.
        names.sort();
        return names;
    }

    std::unique_ptr<QMainWindow> m_window;
    App* m_shell = nullptr;
};

TEST_F(PhoneSearchTest, ASearchWrittenAsAPhoneFindsTheNumberHoweverItIsStored)
{
    struct Case
    {
        const char* name;
        QString search;
        QStringList found;
    };
    // The stored digits end in 9001234567 (Анна) and 9001234568 (Борис). "123-456" gives 123456,
    // which is in both. "1234" is compared as written: Анна's number has "123-45" at that place,
    // so only Борис, stored without separators, matches.
    const Case cases[] = {
        {"10 digits", "9001234567", {"Анна"}},
        {"8 and separators", "8 900 123-45-67", {"Анна"}},
        {"+7 against a number stored with 8", "+7 900 123 45 68", {"Борис"}},
        {"five digits or more: part of both numbers", "123-456", {"Анна", "Борис"}},
        {"four digits: the text as written only", "1234", {"Борис"}},
    };
    const struct
    {
        const char* name;
        QWidget* screen;
        const char* view;
        QString heading;
    } screens[] = {
        {"orders", m_shell->orders, "orders_view", "Клиент"},
        {"proposals", m_shell->proposals, "proposals_view", "Клиент"},
        {"customers", m_shell->customers, "table", "Имя"},
    };
    // All 15 combinations run in one window, each search replacing the text typed before it.
    for (const auto& screen : screens) {
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(screen.name) + ": " + row.name);
            EXPECT_EQ(search(screen.screen, row.search, screen.view, screen.heading), row.found);
        }
    }
}

} // namespace
