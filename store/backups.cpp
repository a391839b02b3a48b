#include "store/backups.h"

namespace database {

QString _copy_db_backup_file(const QString& /*reason*/)
{
    return QString();
}

QString create_backup(const QString& /*reason*/)
{
    return QString();
}

QString restore_backup_file(const QString& /*source*/)
{
    return QString();
}

} // namespace database
