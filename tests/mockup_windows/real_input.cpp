/*
 * Sends keyboard and mouse events to widgets the way a user's input would reach them, so that
 * tests go through the real event handlers. Keyboard helpers first activate the window and focus
 * the widget, since key handling in Qt depends on both. Pending events are processed after most
 * actions, so their effects can be checked on return.
 */
#include "tests/mockup_windows/real_input.h"

#include "tests/test_support/gui_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

namespace real_input {

void activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

void focus(QWidget* widget)
{
    activate(widget->window());
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

void retype(QLineEdit* entry, const QString& text)
{
    focus(entry);
    // Ctrl+A selects the old text so that typing replaces it. Empty text needs the Delete key,
    // because typing nothing would leave the selection in place.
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
    // Qt reports the keypad Enter and the main Return as different keys, so a handler may catch
    // one and miss the other.
    if (keypad) {
        QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
    } else {
        QTest::keyClick(widget, Qt::Key_Return);
    }
    QApplication::processEvents();
}

void click(QWidget* widget)
{
    // The label of a wide check box or radio button ends well before the middle of the widget.
    const bool indicator = qobject_cast<QCheckBox*>(widget) != nullptr ||
                           qobject_cast<QRadioButton*>(widget) != nullptr;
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

} // namespace real_input
