/*
 * Shows the saved-file box and opens what the user picks there. The pressed button is recognised
 * by its caption, so the two captions must stay different.
 */
#include "app/documents/saved_file_message.h"

#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "documents/order_form.h"

#include <QFileInfo>

namespace app {

void show_saved_file(QWidget* parent, const QString& title, const QString& text, const QString& path)
{
    const QString open_file = QString::fromUtf8(OPEN_FILE_BUTTON);
    const QString open_folder = QString::fromUtf8(OPEN_FOLDER_BUTTON);
    const QString chosen =
        show_message_with_buttons(parent, MessageKind::Information, title, text, {open_file, open_folder});
    if (chosen.isEmpty()) {
        return;
    }
    // For "/exports/a.pdf" the folder button opens "/exports"; absolutePath() also resolves a
    // relative path against the working directory.
    const QString target = chosen == open_file ? path : QFileInfo(path).absolutePath();
    if (!order_form::open_local_path(target)) {
        app_logging::log_action("file.open_failed", app_logging::format_details({{"path", target}}));
    }
}

} // namespace app
