#pragma once

#include <QString>

#include <SQLiteCpp/Database.h>

namespace database {

// Copies the database file into the backups folder while `connection` is open; returns the copy's path.
QString _copy_db_backup_file(SQLite::Database& connection, const QString& reason);

} // namespace database
