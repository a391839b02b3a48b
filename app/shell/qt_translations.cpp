/*
 * Tries one translator object on each candidate folder in turn, installing it and returning its
 * file path at the first load that succeeds. The application object must exist first, since one
 * folder is derived from its directory.
 */
#include "app/shell/qt_translations.h"

#include "base/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

QStringList _qt_translation_folders()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath("translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString install_qt_translations(QCoreApplication& application)
{
    // Owned by the application object, so it lives exactly as long as the texts are needed.
    auto* translator = new QTranslator(&application);
    for (const QString& folder : _qt_translation_folders()) {
        if (translator->load("qtbase_ru", folder)) {
            QCoreApplication::installTranslator(translator);
            return translator->filePath();
        }
    }
    // Nothing was loaded or installed, so the object need not stay until the application ends.
    delete translator;
    app_logging::log_action("ui.translations.missing",
                            app_logging::format_details({{"folders", _qt_translation_folders().join(";")}}));
    return {};
}

} // namespace app
