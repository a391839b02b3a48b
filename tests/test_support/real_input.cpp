/*
 * Drives widgets with synthetic keyboard, mouse and wheel events, most of them through QTest.
 * Helpers that type first activate the window or set the focus, and several process pending events
 * so that the effects are visible on return. The ASSERT checks leave only the helper itself: the
 * calling test is marked failed but goes on.
 */
#include "tests/test_support/real_input.h"

#include "tests/test_support/gui_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpontaneKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace real_input {

void activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

void show_active(QWidget* window)
{
    window->show();
    window->activateWindow();
    // EXPECT records a window that never became active, yet the caller still continues.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void focus(QWidget* widget)
{
    activate(widget->window());
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

void retype(QLineEdit* entry, const QString& text)
{
    ASSERT_NE(entry, nullptr);
    focus(entry);
    // Selecting everything makes the first typed character replace the old content. An empty text
    // types nothing, hence the Delete below.
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(entry, Qt::Key_Delete);
    } else {
        test_support::type_text(entry, text);
    }
}

void press_enter_in(QWidget* widget, bool keypad)
{
    focus(widget);
    if (keypad) {
        QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
    } else {
        QTest::keyClick(widget, Qt::Key_Return);
    }
    QApplication::processEvents();
}

void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    // A disabled widget would swallow the click silently, so it fails here with its object name.
    ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    // The label of a wide check box or radio button ends well before the middle of the widget.
    const bool indicator =
        qobject_cast<QCheckBox*>(widget) != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr;
    // A check box 300 wide and 20 high is clicked at (8, 10); a push button of that size at its
    // centre, (149, 9).
    const QPoint at = indicator ? QPoint(8, widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

void drag(QWidget* widget, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers)
{
    // The buttons argument is the state after the event, which is why the release passes NoButton.
    const auto send = [widget, modifiers](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
}

void turn_wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // Marks the event as coming from the window system. sendEvent() would clear that mark, so
    // notify() is called directly.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
    QApplication::processEvents();
}

void choose_with_keys(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int wanted = combo->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Home);
    // With the wanted entry at index 2, Home goes to 0 and two Down presses reach it. The count
    // bound ends the loop if the keys have no effect, and the final check then fails.
    for (int step = 0; step < combo->count() && combo->currentIndex() != wanted; ++step) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
    ASSERT_EQ(combo->currentText(), text);
}

void choose_in_popup(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int wanted = combo->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Space);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Home);
    // Follows the list's own current row, since the combo box takes the choice over only at
    // Return.
    for (int step = 0; step < combo->count() && list->currentIndex().row() != wanted; ++step) {
        QTest::keyClick(list, Qt::Key_Down);
    }
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(combo->currentText(), text);
}

void double_click_row(QAbstractItemView* view, int row)
{
    ASSERT_NE(view, nullptr);
    // visualRect() is in viewport coordinates, so the mouse events go to the viewport and not to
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
    // Fails when the click did not switch the page, as with a disabled tab.
    ASSERT_EQ(tabs->currentIndex(), index);
}

} // namespace real_input
