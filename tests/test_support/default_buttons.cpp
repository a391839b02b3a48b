#include "tests/test_support/default_buttons.h"

#include <QDialog>
#include <QPushButton>

namespace test_support {

namespace {

bool inside_dialog(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const QDialog*>(w) != nullptr) {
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
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!inside_dialog(button) || !(button->isDefault() || button->autoDefault())) {
            continue;
        }
        const QString name = button->objectName().isEmpty() ? button->text() : button->objectName();
        if (!allowed.contains(name)) {
            found.append(name);
        }
    }
    return found;
}

} // namespace test_support
