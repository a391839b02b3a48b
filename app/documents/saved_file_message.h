#pragma once

#include <QString>

class QWidget;

namespace app {

inline constexpr const char* OPEN_FILE_BUTTON = "Открыть";
inline constexpr const char* OPEN_FOLDER_BUTTON = "Открыть папку";

// The information box after a file was written, with "Открыть" (the file) and "Открыть папку" (the
// folder holding it) beside OK. Both open through the forms' opener; what no program takes is
// logged as "file.open_failed".
void show_saved_file(QWidget* parent, const QString& title, const QString& text, const QString& path);

} // namespace app
