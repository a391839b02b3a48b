#include "app/widgets/entry_start.h"

#include <QLineEdit>

namespace app {

void _show_start_of_set_text(QLineEdit* entry)
{
    // setText clears the modified flag, typing sets it: only a text put in shows its start.
    QObject::connect(entry, &QLineEdit::textChanged, entry, [entry] {
        if (!entry->isModified() && !entry->hasFocus()) {
            entry->setCursorPosition(0);
        }
    });
}

} // namespace app
