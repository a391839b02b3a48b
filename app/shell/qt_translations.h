#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace app {

// Folders searched for Qt's own Russian texts, first match wins: the program's own
// "translations" folder (an installed program ships them), then Qt's translations folder.
QStringList _qt_translation_folders();

// Installs "qtbase_ru" so standard buttons and file dialogs speak Russian. Returns the file
// loaded, empty when none was found (the program then runs with Qt's English texts).
QString install_qt_translations(QCoreApplication& application);

} // namespace app
