#include "app/mockup_windows/dialog_buttons.h"

#include <QPushButton>

namespace mockup_editor {

void disable_default_buttons(QWidget* window)
{
    // Inside a dialog every push button is auto-default unless told otherwise: the dialog makes the
    // first one its default when shown, and Enter in a line edit, after its own reaction, clicks it
    // (here that would start a new view, ask for an artwork file or save a crop).
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

} // namespace mockup_editor
