#pragma once

#include <QStringList>

class QWidget;

namespace test_support {

// Shows the window if needed, moves the focus through every widget that takes it, and returns the
// objectNames (the text when unnamed) of push buttons inside a dialog that are, or may become, the
// dialog's default: Enter anywhere in the dialog would click them. Names in allowed are left out.
QStringList accidental_default_buttons(QWidget* window, const QStringList& allowed = {});

} // namespace test_support
