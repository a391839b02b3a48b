#pragma once

#include "store/sql/connection.h"

#include <QString>

#include <stdexcept>

namespace database {

// The file chosen for a restore does not exist.
class BackupFileNotFoundError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The file chosen for a restore is not a database of this program; the live database is untouched.
class BackupFileRejectedError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Byte copy of the database file (on a server: its data written as such a file) into the backups folder;
// empty when there is no database file.
QString _copy_db_backup_file(const QString& reason);
// The copy plus its record in the settings (last_backup_at, last_backup_path); empty without a database file.
QString create_backup(const QString& reason = QStringLiteral("manual"));
// Replaces the live database by `source`; returns the safety copy's path (empty without a live file).
// Raises BackupFileNotFoundError or BackupFileRejectedError before anything changes.
QString restore_backup_file(const QString& source);

// Raises BackupFileRejectedError unless `source` is an intact SQLite database with this program's
// tables; opens it read-only.
void _check_restorable(const QString& source);
// Sets last_restore_at and last_restore_path, in the caller's transaction.
void _record_restore(sql::Connection& connection, const QString& source);
// Whether `connection` is the database file DB_PATH, the one the migrations guard with copies.
bool _is_live_database_file(const sql::Connection& connection);

// The file name part of a backup reason: everything but letters, digits, '-' and '_' becomes '_'.
QString _clean_backup_reason(const QString& reason);
// Copies `source` over `target` through a temporary file beside it, so `target` is either the old or the
// complete new file, and carries the source's access and modification times over. Raises on failure.
void _copy_file_keeping_times(const QString& source, const QString& target);

} // namespace database
