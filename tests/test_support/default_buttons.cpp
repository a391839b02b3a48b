/*
 * Collects the dialog buttons that Return could press by accident, first as the window opens and
 * then again after giving focus to each field in turn, since moving the focus can change the
 * default button.
 */
#include "tests/test_support/default_buttons.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QWidget>

namespace test_support {

namespace {

QString button_name(const QPushButton* button)
{
    return button->objectName().isEmpty() ? button->text() : button->objectName();
}

// A dialog placed inside another window still makes its own buttons defaults.
bool in_dialog(const QPushButton* button)
{
    for (const QWidget* widget = button; widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<const QDialog*>(widget) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList accidental_default_buttons(QWidget* window, const QStringList& allowed)
{
    QStringList found;
    if (window == nullptr) {
        return found;
    }
    // Runs after every focus step, so a name already found is skipped.
    const auto collect = [&found, &allowed, window] {
        for (const QPushButton* button : window->findChildren<QPushButton*>()) {
            const QString name = button_name(button);
            if (in_dialog(button) && (button->isDefault() || button->autoDefault()) &&
                !allowed.contains(name) && !found.contains(name)) {
                found.append(name);
            }
        }
    };
    if (!window->isVisible()) {
        window->show();
    }
    window->activateWindow();
    // Showing and activating take effect through events, which must be handled before the first
    // look.
    QApplication::processEvents();
    collect();
    // A dialog makes a focused auto-default button its default, and a shown dialog its first one.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden or disabled widgets cannot take focus, and children that are windows of their own
        // are left out.
        if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus &&
            widget->window() == window) {
            widget->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            collect();
        }
    }
    // Sorting makes the result independent of the order in which focus moved.
    found.sort();
    return found;
}

} // namespace test_support
