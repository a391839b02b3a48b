#pragma once

#include "store/sql/connection.h"

#include <QString>

#include <stdexcept>

// A PostgreSQL server's data as an SQLite file of this program and back: the server's backups,
// restores into a server, and moving a shop from this computer's file onto a server.
namespace database {

inline constexpr const char* SERVER_NOT_EMPTY_TEXT =
    "База на сервере не пуста: перенос возможен только в пустую базу.";

// The target of a move already holds orders, proposals or customers; nothing was changed.
class ServerNotEmptyError : public std::runtime_error
{
public:
    ServerNotEmptyError();
};

// Writes the server's data into a new SQLite file at `path`, with the program's SQLite schema at
// the current version: built beside it and renamed into place, so `path` is either as before or the
// whole copy. Outside a transaction it reads one state of the server; inside one, what that
// transaction sees. Raises on failure.
void _write_server_copy(sql::Connection& server, const QString& path);
// "Сохранить копию с сервера в файл": _write_server_copy from the server `server` names.
void save_server_copy(const sql::ConnectionOptions& server, const QString& path);
// "Перенести данные на сервер": this computer's database file (DB_PATH) into the server, whose
// tables are created when missing. Raises ServerNotEmptyError when the server holds orders,
// proposals or customers, BackupFileRejectedError for a file that is not a database of this program,
// before anything on the server has changed.
void transfer_to_server(const sql::ConnectionOptions& server);
// restore_backup_file on the store's server: the checked file `source` replaces the server's data in
// one transaction under an exclusive lock, after the data it replaces was written to `safety_path`
// under the same lock, and the restore is recorded in the settings. Returns `safety_path`.
QString _restore_server_from_file(const QString& source, const QString& safety_path);

} // namespace database
