#pragma once

#include <QStringList>

class QWidget;

namespace test_support {

// The push buttons inside a dialog of window (window itself included) that Return in a field
// would press: default or auto-default ones, named by objectName (text when it has none).
// Call it after the window was shown, since Qt picks some defaults only then. allowed names
// the buttons that are meant to be the default.
QStringList accidental_default_buttons(QWidget* window, const QStringList& allowed = {});

} // namespace test_support
