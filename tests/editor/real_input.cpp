/*
 * Drives widgets with Qt Test mouse and key events, so a test passes through the same event
 * handlers as a user's input. The ASSERT checks return only from the helper they stand in: the
 * failure is recorded, but the calling test runs on.
 */
#include "tests/editor/real_input.h"

#include "tests/test_support/gui_input.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace editor_test {

void show_active(QWidget* window)
{
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void click_on(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void retype(QLineEdit* entry, const QString& text)
{
    ASSERT_NE(entry, nullptr);
    entry->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the old text, so the typed text replaces it instead of being added to it.
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    test_support::type_text(entry, text);
}

void choose_with_keys(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int wanted = combo->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Home);
    // The bound on steps ends the loop even if the Down key does not move the choice; the check
    // after it then fails.
    for (int step = 0; step < combo->count() && combo->currentIndex() != wanted; ++step) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    ASSERT_EQ(combo->currentText(), text);
}

void double_click_row(QAbstractItemView* view, int row)
{
    ASSERT_NE(view, nullptr);
    // visualRect gives viewport coordinates, which is why the clicks go to the viewport and not to
    // the view.
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    // A double click is a press, a release and a second press seen as double.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void click_tab(QTabWidget* tabs, int index)
{
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    ASSERT_EQ(tabs->currentIndex(), index);
}

} // namespace editor_test
