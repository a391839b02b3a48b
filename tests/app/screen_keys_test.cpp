/*
 * Presses Return and the keypad's Enter in each line edit of the customers, prices and settings
 * screens and checks that the key does no more than the table of cases allows. The fixture puts
 * known rows into a fresh database, records message boxes and answers them "Нет", and shows the
 * main window. For each press the fields are filled, the database and the field texts are copied,
 * the key is sent, and the copies are compared with what is there afterwards.
 */
#include "app/app.h"
#include "app/customers/customers_frame.h"
#include "app/prices/price_list_frame.h"
#include "app/settings/settings_frame.h"
#include "app/widgets/message_boxes.h"
#include "store/database.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Written into the note of a single price rule, so that a search for it leaves exactly one row. It
// must not occur in another rule.
const char* const UNIQUE_NOTE = "метка-для-поиска";

class ScreenKeysTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        {
            // The block ends the connection's life before the window is built.
            database::sql::Connection db = database::connect();
            // Two customers, so that a search for one of them visibly shortens the list to one
            // row.
            database::execute(db, "INSERT INTO customers (name, phone) VALUES ('Анна', '1'), ('Борис', '2')");
            database::execute(db,
                              "UPDATE price_rules SET note = ? WHERE id = (SELECT MIN(id) FROM price_rules)",
                              {QString::fromUtf8(UNIQUE_NOTE)});
            database::execute(db, "INSERT INTO employees (name, is_active) VALUES ('Ольга', 1)");
        }
        // Questions are answered "Нет".
        app::set_message_box_hook([this](const app::MessageRequest& request) {
            m_boxes.append(request.title + ": " + request.text);
            return app::Answer::No;
        });
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        m_window->resize(1366, 768);
        m_window->show();
        m_window->activateWindow();
        // Qt reports a focus widget only while one of its windows is active, and the test checks
        // the focus after each key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void TearDown() override
    {
        // The window goes first, while the hook is still there to answer a box that closing might
        // raise.
        m_window.reset();
        app::set_message_box_hook({});
        DataRootTest::TearDown();
    }

    std::unique_ptr<QMainWindow> m_window;
    App* m_shell = nullptr;
    QStringList m_boxes;
};

// Everything a screen could write, as text.
QString stored_state()
{
    database::sql::Connection db = database::connect();
    QString text;
    // A table missing from this list is not watched, so a screen that starts writing elsewhere
    // needs its table added here.
    for (const char* table :
         {"customers", "employees", "price_rules", "settings", "catalog_items", "orders"}) {
        // The fixed row order makes two copies of unchanged tables come out as the same text.
        for (const database::Row& row :
             database::query_rows(db, QString("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                // The test searches for pieces such as "value=7;", so this format is part of its
                // checks. The closing semicolon keeps 7 from matching 70.
                text += it.key() + '=' + it.value().toString() + ';';
            }
            text += '\n';
        }
    }
    return text;
}

QStringList entry_texts(const QWidget* scope)
{
    QStringList texts;
    for (const QLineEdit* entry : scope->findChildren<QLineEdit*>()) {
        texts.append(entry->objectName() + '=' + entry->text());
    }
    return texts;
}

TEST_F(ScreenKeysTest, EnterInAnEntryDoesOnlyWhatItsScreenSays)
{
    // An empty {} in the table leaves entry null, which means that the screen has no search.
    struct Search
    {
        const char* entry;
        QString text;
        const char* view;
        int rows;
    };
    struct Case
    {
        const char* name;
        QWidget* screen;
        int page; // the settings page, or -1
        // Puts the screen in a state where a save by mistake would write something.
        std::function<void(QWidget* scope)> prepare;
        // The entry whose Enter applies a search (the Part says so), or none.
        Search search;
        // The entry whose Enter saves what the fields hold, or none.
        const char* saves;
    };
    // The rule with the note the search below looks for, which keeps it in view, so that its edit
    // fields stay its own (a save there may have changed the note since).
    const QString noted_rule = [] {
        database::sql::Connection db = database::connect();
        return database::query_rows(db, "SELECT name FROM price_rules ORDER BY id LIMIT 1")
            .value(0)
            .value("name")
            .toString();
    }();
    const auto select_noted_rule = [noted_rule](QWidget* scope) {
        auto* view = scope->findChild<QTreeView*>("table");
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            if (view->model()->index(row, 1).data().toString() == noted_rule) {
                view->setCurrentIndex(view->model()->index(row, 0));
                return;
            }
        }
        ADD_FAILURE() << "the rule is not listed";
    };
    // Takes the first item without children, walking from the top, so a group heading with items
    // under it is passed over.
    const auto select_first_item = [](QWidget* scope) {
        auto* tree = scope->findChild<QTreeWidget*>("catalog_tree");
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            if ((*it)->childCount() == 0) {
                tree->setCurrentItem(*it);
                return;
            }
        }
    };
    const Case cases[] = {
        {"customers", m_shell->customers, -1, {}, {"search_entry", "Борис", "table", 1}, nullptr},
        {"prices",
         m_shell->prices,
         -1,
         select_noted_rule,
         {"search_entry", UNIQUE_NOTE, "table", 1},
         "value_entry"},
        {"settings: form", m_shell->settings, 0, {}, {}, nullptr},
        {"settings: employees", m_shell->settings, 1, {}, {}, nullptr},
        {"settings: catalog", m_shell->settings, 2, select_first_item, {}, nullptr},
    };
    // Qt has separate codes for the two keys, and the keypad's one arrives with its own modifier,
    // so a handler may react to one and miss the other.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_shell->notebook()->setCurrentWidget(row.screen);
        QWidget* scope = row.screen;
        if (row.page >= 0) {
            auto* pages = row.screen->findChild<QTabWidget*>("pages");
            pages->setCurrentIndex(row.page);
            // Narrows the search for fields to the page on show; the other settings pages have
            // their own cases.
            scope = pages->currentWidget();
        }
        QApplication::processEvents();
        // Collected once per screen and used for all its presses, so the screen must keep these
        // widgets alive while it saves or searches.
        const QList<QLineEdit*> entries = scope->findChildren<QLineEdit*>();
        ASSERT_FALSE(entries.isEmpty());
        for (QLineEdit* entry : entries) {
            SCOPED_TRACE(entry->objectName().toStdString());
            const bool searches = row.search.entry != nullptr && entry->objectName() == row.search.entry;
            const bool saves = row.saves != nullptr && entry->objectName() == row.saves;
            for (const auto& [key, modifiers] : keys) {
                SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "keypad Enter");
                if (row.prepare) {
                    // Runs again for each key and before the fields are filled, so that a
                    // selection which loads its own values cannot overwrite the typed ones.
                    row.prepare(scope);
                }
                // Another number for each key, so that the second save is seen too.
                const QString typed = key == Qt::Key_Return ? "7" : "8";
                for (QLineEdit* field : entries) {
                    const bool is_search =
                        row.search.entry != nullptr && field->objectName() == row.search.entry;
                    // The search field gets the search text only when it is the one under test and
                    // is emptied otherwise, so the list is not narrowed by a digit. With
                    // value_entry under test and Return, the search is blank and the other fields
                    // hold 7.
                    field->setText(is_search ? (searches ? row.search.text : QString()) : typed);
                }
                m_boxes.clear();
                // Both copies are taken after filling and before the key, so the differences found
                // later come from the key alone.
                const QString stored = stored_state();
                const QStringList texts = entry_texts(scope);
                entry->setFocus();
                QTest::keyClick(entry, key, modifiers);

                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                EXPECT_EQ(m_boxes, QStringList());
                if (saves) {
                    // The note field was filled with the same digit, so finding both pieces shows
                    // that the whole form was saved. Return leaves 7 and keypad Enter 8, which
                    // proves the second save separately.
                    EXPECT_TRUE(stored_state().contains("value=" + typed + ";")) << "Enter saves the value";
                    EXPECT_TRUE(stored_state().contains(QString("note=%1;").arg(typed)));
                } else {
                    EXPECT_EQ(entry_texts(scope), texts) << "no field is cleared";
                    // Compared inside EXPECT_TRUE so that a failure does not print the full text
                    // of six tables twice.
                    EXPECT_TRUE(stored_state() == stored) << "Enter saved something";
                }
                EXPECT_EQ(QApplication::focusWidget(), entry);
                if (searches) {
                    auto* view = scope->findChild<QTreeView*>(row.search.view);
                    EXPECT_EQ(view->model()->rowCount(), row.search.rows) << "the search is applied";
                }
            }
        }
    }
}

} // namespace
