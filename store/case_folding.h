#pragma once

#include <QString>

namespace database {

// Full Unicode case folding: Qt's simple folding plus the foldings that expand one character
// into several ("ß" -> "ss", "ﬁ" -> "fi"), so that such texts match either way.
QString _full_case_fold(const QString& text);

} // namespace database
