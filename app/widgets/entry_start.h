#pragma once

class QLineEdit;

namespace app {

// An entry the user is not in shows the beginning of its text, as a name is read: a text the
// program puts in (a loaded customer, a reopened document) and a text typed before the user
// went on to the next field. Qt would leave the cursor at the end and show the end. Typing in
// the focused entry keeps Qt's own cursor.
void _show_start_when_left(QLineEdit* entry);

} // namespace app
