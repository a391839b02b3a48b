#pragma once

#include "store/sql/connection.h"

#include <QByteArray>
#include <QString>

// The files under assets/ of the data root (product photos, artwork copies, renders) as a PostgreSQL
// server keeps them for every counter: table stored_files, keyed by the stored path
// (base/stored_paths.h). A counter that lacks such a file fetches it into its own data folder on
// first use. On SQLite none of this does anything: the data folder is the only copy.
namespace database {

inline constexpr const char* STORED_FILES_TABLE = "stored_files";
// The folder, relative to the data root, whose files the server keeps.
inline constexpr const char* STORED_FILES_FOLDER = "assets/";
// A file the server did not have (or could not be asked for) is asked for again after this long.
inline constexpr qint64 STORED_FILE_MISS_RETRY_MS = 60000;

// Lower-case hex SHA-256 of the bytes.
QString _sha256_hex(const QByteArray& bytes);
// The stored path of `path` (absolute or stored) when it names a file under STORED_FILES_FOLDER of
// the data root; empty for any other path.
QString _stored_file_key(const QString& path);

// PostgreSQL: stores the file at `path` (absolute or stored) on the caller's connection, under its
// stored path, unless the server already holds these very bytes there. Nothing happens on SQLite, for
// a path outside assets/ or for a file this counter does not have. Raises when the file cannot be read
// or the server refuses it.
void _put_stored_file(sql::Connection& connection, const QString& path);
// The same on a connection of its own.
void put_stored_file(const QString& path);
// Whether the server holds a file under the stored path of `path`; false on SQLite.
bool _has_stored_file(sql::Connection& connection, const QString& path);

// Writes the server's copy of the file at `path` (absolute or stored) into this data folder: into a
// temporary file beside it, renamed when complete. False when the server has no such file, or bytes
// that do not match their SHA-256 (nothing is written then). Raises when the server cannot be asked or
// the file cannot be written.
bool _fetch_stored_file(sql::Connection& connection, const QString& path);

// PostgreSQL: stores every file under assets/ that a row refers to, the server lacks and this counter
// has (rows of older versions, a database copied onto the server), each in a transaction of its own.
// A file that cannot be stored is logged and skipped; false when any was.
bool _store_referenced_files(sql::Connection& connection);
// The file in the data folder that names the databases this counter has sent its files to.
QString _stored_files_sent_path();
// _store_referenced_files once for each database this counter uses, until it has sent everything.
// Never raises: a failure is logged and the next start tries again.
void _store_referenced_files_once(sql::Connection& connection);

// Whether the file at `path` can be opened here. A file under assets/ that this counter lacks is first
// fetched from the server. Never raises: a server that cannot be reached counts as not having the
// file (logged), and a miss is not asked about again for STORED_FILE_MISS_RETRY_MS.
bool ensure_local_file(const QString& path);
// Forgets the misses (tests, and after a reconnect).
void _forget_stored_file_misses();

} // namespace database
