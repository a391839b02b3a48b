#pragma once

class QLineEdit;

namespace app {

// A text the program puts into the entry while the user is elsewhere (a loaded customer, a
// reopened document) shows its beginning, as a name is read; Qt would leave the cursor at its
// end and show the end. Typing in the focused entry keeps Qt's own cursor.
void _show_start_of_set_text(QLineEdit* entry);

} // namespace app
