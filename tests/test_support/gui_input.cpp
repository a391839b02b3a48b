/*
 * Sends a key press and release for each character straight to the widget, with key code 0, so
 * that only the event's text carries the character.
 */
#include "tests/test_support/gui_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace test_support {

void type_text(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace test_support
