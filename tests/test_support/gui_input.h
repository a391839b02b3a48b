#pragma once

#include <QString>

class QWidget;

namespace test_support {

// Types text one key event per character (QTest::keyClicks aborts on Cyrillic in Qt 6.4).
void type_text(QWidget* widget, const QString& text);

} // namespace test_support
