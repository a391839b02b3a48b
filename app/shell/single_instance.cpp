#include "app/shell/single_instance.h"

#include "app/widgets/message_boxes.h"
#include "base/app_paths.h"

#include <QDir>

namespace app {

QString INSTANCE_LOCK_PATH()
{
    return QDir(app_paths::APP_DIR()).filePath(INSTANCE_LOCK_FILE_NAME);
}

std::unique_ptr<QLockFile> claim_data_folder()
{
    QDir().mkpath(app_paths::APP_DIR());
    auto lock = std::make_unique<QLockFile>(INSTANCE_LOCK_PATH());
    // Only a dead owner makes the lock stale: a copy that has run for days still holds it.
    lock->setStaleLockTime(0);
    // Only a lock another copy holds stops the start; a folder that takes no lock file at all is
    // reported by the database step that follows, in its own words.
    if (lock->tryLock(0) || lock->error() != QLockFile::LockFailedError) {
        return lock;
    }
    show_message(nullptr, MessageKind::Warning, QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME),
                 QString::fromUtf8(ALREADY_RUNNING_TEXT));
    return nullptr;
}

} // namespace app
