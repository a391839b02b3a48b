/*
 * Turns the mouse wheel over combo boxes in the real main window and checks that the combo's
 * choice and the keyboard focus stay as they were while the page around it scrolls. The fixture
 * builds an App in a deliberately small window over an initialised database. The test walks a case
 * table: it opens the screen, puts the focus in a line edit, finds the surrounding page with
 * page_bar() and turns the wheel one notch.
 */
#include "app/app.h"
#include "app/editor/new_order_frame.h"
#include "app/settings/catalog_editor.h"
#include "app/settings/settings_frame.h"
#include "store/database.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/real_input.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The nearest scroll area around the widget: the page the wheel should move.
QScrollBar* page_bar(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent)) {
            return area->verticalScrollBar();
        }
    }
    // Records a failure without stopping the test, so the caller still has to check for null.
    ADD_FAILURE() << "no page around " << widget->objectName().toStdString();
    return nullptr;
}

class WheelTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        m_window->resize(980, 560); // small enough that every page scrolls
        real_input::show_active(m_window.get());
    }
    void TearDown() override
    {
        // m_shell is a raw pointer and is not deleted on its own; nothing may use it once the
        // window is gone.
        m_window.reset();
        QApplication::processEvents();
        DataRootTest::TearDown();
    }

    std::unique_ptr<QMainWindow> m_window;
    App* m_shell = nullptr;
};

TEST_F(WheelTest, WheelOverAComboBoxScrollsThePageOfEveryScreen)
{
    struct Case
    {
        const char* name;
        QWidget* screen;
        int page; // of the settings' own tabs, or -1
        // Looked up after the screen's tab is open, unlike `focus`, which is found while the table
        // is built.
        std::function<QComboBox*()> combo;
        QLineEdit* focus;
        bool page_scrolls; // the catalog editor's page fits the height: its list takes the rest
    };
    auto* catalog_editor = m_shell->settings->findChild<CatalogEditor*>();
    ASSERT_NE(catalog_editor, nullptr);
    const Case cases[] = {
        {"editor: the work", m_shell->new_order, -1,
         [&] { return m_shell->new_order->findChild<QComboBox*>("catalog_combo"); },
         m_shell->new_order->findChild<QLineEdit*>("customer_name_entry"), true},
        {"catalog editor: the print type", m_shell->settings, 2,
         [&] { return catalog_editor->findChildren<QComboBox*>().value(1); },
         catalog_editor->findChildren<QLineEdit*>().value(0), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto* notebook = m_shell->findChild<QTabWidget*>("notebook");
        real_input::click_tab(notebook, notebook->indexOf(row.screen));
        if (row.page >= 0) {
            real_input::click_tab(row.screen->findChild<QTabWidget*>("pages"), row.page);
        }
        QComboBox* combo = row.combo();
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(row.focus, nullptr);
        real_input::focus(row.focus);
        QScrollBar* page = page_bar(combo);
        ASSERT_NE(page, nullptr);
        // Checks the precondition both ways: a page with nothing to scroll would make the value
        // check below meaningless, and for the catalog editor that is the expected state.
        ASSERT_EQ(page->maximum() > 0, row.page_scrolls);
        page->setValue(0);
        const QString before = combo->currentText();

        // One notch down. A plain QComboBox would step to its next entry here.
        real_input::turn_wheel(combo, -120);
        EXPECT_EQ(combo->currentText(), before);
        EXPECT_EQ(page->value() > 0, row.page_scrolls);
        EXPECT_TRUE(row.focus->hasFocus());
    }
}

} // namespace
