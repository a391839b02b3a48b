/*
 * Walks the keyboard focus through the screens of the main window with real Tab presses and
 * compares the names of the visited widgets with a written list. The fixture builds the whole
 * shell in an active window on a fresh data root. The test then brings up one screen after another
 * from a table, finds the starting widget by name and lets focus_chain record the round, with
 * name_of turning each widget into text. The rows share one window, so a row's selected tab and
 * page stay until a later row changes them.
 */
#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/orders/orders_frame.h"
#include "app/prices/price_list_frame.h"
#include "app/proposals/proposals_frame.h"
#include "app/reports/reports_frame.h"
#include "app/settings/settings_frame.h"
#include "store/database.h"
#include "tests/test_support/data_root.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>
#include <memory>

namespace {

class TabOrderTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The database has to be ready before the shell is built, and the base SetUp has to have
        // made the data root before that.
        database::init_db();
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        m_window->resize(1366, 768);
        m_window->show();
        m_window->activateWindow();
        // Focus is given only in an active window; without this wait QApplication::focusWidget()
        // could be null and the chains would come out empty.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void TearDown() override
    {
        // The window goes while the data root is still in place, since the base TearDown ends the
        // test's hold on it. From here on m_shell must not be used.
        m_window.reset();
        DataRootTest::TearDown();
    }

    std::unique_ptr<QMainWindow> m_window;
    App* m_shell = nullptr;
};

// A widget's name as the expected lists spell it. The tab bar test comes first because QTabWidget
// gives its bar an internal object name; the parent's name tells the bars apart, so the bar of
// "notebook" becomes "notebook tabs".
QString name_of(const QWidget* widget)
{
    if (qobject_cast<const QTabBar*>(widget) != nullptr && widget->parentWidget() != nullptr) {
        return widget->parentWidget()->objectName() + " tabs";
    }
    if (!widget->objectName().isEmpty()) {
        return widget->objectName();
    }
    // An unnamed widget still shows up in a failed comparison, for example as "<QLineEdit>".
    return QString("<%1>").arg(widget->metaObject()->className());
}

// Presses Tab on the focused widget from first on and names every widget the focus visits until it
// leaves scope or comes back to first: a screen's whole round, or the part of a screen that is ours.
QStringList focus_chain(QWidget* first, const QWidget* scope)
{
    QStringList chain;
    // A widget that is disabled or hidden does not take the focus, so the walk would then start
    // from whatever holds it, or stay empty if nothing does.
    first->setFocus(Qt::TabFocusReason);
    QWidget* current = QApplication::focusWidget();
    // The bound of 60 ends a walk that never returns, such as one stuck in a widget that keeps Tab
    // for itself; the longest expected round has 22 names. The scope is compared separately
    // because isAncestorOf is false for the widget itself.
    for (int step = 0; step < 60 && current != nullptr && (current == scope || scope->isAncestorOf(current));
         ++step) {
        chain.append(name_of(current));
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
        // Stopping here keeps first from being listed twice. On the export screen the fourth Tab,
        // pressed on the notebook's bar, leads back to export_orders_button, and the chain ends
        // with four names.
        if (current == first) {
            break;
        }
    }
    return chain;
}

TEST_F(TabOrderTest, TabWalksEachScreenInReadingOrder)
{
    struct Case
    {
        const char* name;
        // Taken from m_shell, so the table can be built only once the shell exists.
        QWidget* screen;
        // The settings page to show, or -1.
        int page;
        // The part of the screen whose walk is recorded; none for the whole round through the window.
        const char* scope;
        // Object name of the starting widget, looked up inside the shown page or scope, because
        // screens share names such as "search_entry".
        const char* first;
        QStringList expected;
    };
    // The round starts inside the page, so the two tab bars come last, just before the focus wraps
    // to logo_path.
    const QStringList blank_fields = {"logo_path",
                                      "select_logo_button",
                                      "clear_logo_button",
                                      "company_name",
                                      "company_phone",
                                      "company_email",
                                      "company_site",
                                      "company_social",
                                      "company_address",
                                      "company_tax_id",
                                      "company_legal_details",
                                      "order_terms",
                                      "blank_show_company_details",
                                      "blank_show_pricing_details",
                                      "blank_show_customer_comment",
                                      "blank_show_item_comments",
                                      "blank_show_order_terms",
                                      "blank_show_order_mockups",
                                      "blank_show_proposal_mockups",
                                      "save_settings_button",
                                      "notebook tabs",
                                      "pages tabs"};
    const Case cases[] = {
        {"orders",
         m_shell->orders,
         -1,
         nullptr,
         "search_entry",
         {"search_entry", "status_combo", "from_date_entry", "to_date_entry", "apply_button", "reset_button",
          "orders_view", "refresh_button", "open_blank_button", "save_pdf_button", "edit_button",
          "in_work_button", "ready_button", "issued_button", "cancelled_button", "notebook tabs"}},
        {"proposals list",
         m_shell->proposals,
         -1,
         "list_pane",
         "search_entry",
         {"search_entry", "status_filter_combo", "apply_button", "reset_button", "proposals_view",
          "new_proposal_button", "edit_button", "open_blank_button", "create_order_button", "save_pdf_button",
          "refresh_button"}},
        {"customers",
         m_shell->customers,
         -1,
         nullptr,
         "search_entry",
         {"search_entry", "search_button", "reset_button", "table", "refresh_button", "edit_button",
          "new_order_button", "notebook tabs"}},
        {"prices",
         m_shell->prices,
         -1,
         nullptr,
         "search_entry",
         {"search_entry", "section_combo", "apply_button", "reset_button", "table", "value_entry",
          "note_entry", "save_button", "notebook tabs"}},
        {"settings: form", m_shell->settings, 0, nullptr, "logo_path", blank_fields},
        {"settings: employees",
         m_shell->settings,
         1,
         nullptr,
         "employees_tree",
         {"employees_tree", "employee_name", "add_employee_button", "delete_employee_button", "notebook tabs",
          "pages tabs"}},
        {"settings: catalog",
         m_shell->settings,
         2,
         nullptr,
         "show_hidden",
         {"show_hidden",        "catalog_tree",      "catalog_name",           "catalog_parent",
          "catalog_print_type", "catalog_method",    "catalog_price",          "catalog_surface",
          "catalog_sort_order", "catalog_note",      "catalog_multiple_zones", "catalog_mockup",
          "catalog_active",     "new_item_button",   "save_item_button",       "toggle_item_button",
          "template_button",    "new_folder_button", "delete_item_button",     "notebook tabs",
          "pages tabs"}},
        // Without a reporting service the feedback button is disabled and not visited.
        {"settings: maintenance",
         m_shell->settings,
         3,
         nullptr,
         "backup_button",
         {"backup_button", "restore_button", "support_archive_button", "local_choice",
          "check_connection_button", "save_connection_button", "settings_tree", "notebook tabs",
          "pages tabs"}},
        {"export",
         m_shell->export_,
         -1,
         nullptr,
         "export_orders_button",
         {"export_orders_button", "export_prices_button", "import_prices_button", "notebook tabs"}},
        {"reports",
         m_shell->reports,
         -1,
         nullptr,
         "period_combo",
         {"period_combo", "refresh_button", "save_workbook_button", "save_picture_button", "top_view",
          "debtors_view", "notebook tabs"}},
    };
    // The price list's edit fields are off until a rule is chosen; with one they take their turn.
    m_shell->notebook()->setCurrentWidget(m_shell->prices);
    auto* rules = m_shell->prices->findChild<QTreeView*>("table");
    ASSERT_NE(rules, nullptr);
    // This relies on the price table having a first row: with an empty model the index would be
    // invalid, no rule would be chosen, and value_entry, note_entry and save_button would be
    // missing from the prices round. The choice is made once and has to last until that row is
    // reached.
    rules->setCurrentIndex(rules->model()->index(0, 0));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The screen has to be the current tab, as widgets on a hidden page cannot take the focus.
        m_shell->notebook()->setCurrentWidget(row.screen);
        QWidget* scope = row.screen;
        if (row.page >= 0) {
            auto* pages = row.screen->findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            pages->setCurrentIndex(row.page);
            // Narrowing to the shown page keeps the search for the starting widget away from the
            // other settings pages.
            scope = pages->currentWidget();
        }
        if (row.scope != nullptr) {
            scope = row.screen->findChild<QWidget*>(row.scope);
            ASSERT_NE(scope, nullptr);
        }
        // Lets events still pending from the page switch run before the focus is set.
        QApplication::processEvents();
        auto* first = scope->findChild<QWidget*>(row.first);
        ASSERT_NE(first, nullptr);
        // Without a named scope the walk is bounded by the window, not the screen, which is why
        // the tab bars are part of the round. With "list_pane" it ends at the first widget outside
        // the pane, after eleven names and no tab bar.
        EXPECT_EQ(focus_chain(first, row.scope != nullptr ? scope : m_window.get()), row.expected);
    }
}

} // namespace
