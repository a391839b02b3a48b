#pragma once

class QWidget;

namespace mockup_editor {

// Turns off default and auto-default on every push button under window, so Enter in one of its
// entries does only what the entry does.
void disable_default_buttons(QWidget* window);

} // namespace mockup_editor
