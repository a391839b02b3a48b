#include "store/backups.h"

namespace database {

QString _copy_db_backup_file(SQLite::Database& /*connection*/, const QString& /*reason*/)
{
    return QString();
}

} // namespace database
