#pragma once

#include <QString>

namespace database {

// Byte copy of the database file into the backups folder; empty when there is no database file.
QString _copy_db_backup_file(const QString& reason);
// The copy plus its record in the settings (last_backup_at, last_backup_path); empty without a database file.
QString create_backup(const QString& reason = QStringLiteral("manual"));
// Replaces the live database by `source`; returns the safety copy's path (empty without a live file).
QString restore_backup_file(const QString& source);

} // namespace database
