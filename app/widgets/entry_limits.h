#pragma once

class QLineEdit;

namespace entry_limits {

// Holds what the user types or pastes into entry to limit characters, cutting the inserted text as
// Qt's own length limit would; a text the program puts there (a stored value) keeps its whole
// length, so opening and saving a document never shortens what was stored.
void limit_typing(QLineEdit* entry, int limit);

} // namespace entry_limits
