#include "store/server_copies.h"

#include "base/app_paths.h"
#include "base/log.h"
#include "store/backups.h"
#include "store/data_version.h"
#include "store/database.h"
#include "store/dialect.h"
#include "store/schema.h"
#include "store/sql/statement.h"
#include "store/sql/transaction.h"
#include "store/store_errors.h"
#include "store/stored_files_store.h"
#include "store/table_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <optional>
#include <system_error>

namespace database {

namespace {

// The shop's own work. A fresh server holds the default price list, catalog, settings and employee
// that every start seeds, and those a move may replace.
const QStringList SHOP_DATA_TABLES = {QStringLiteral("orders"), QStringLiteral("proposals"),
                                      QStringLiteral("customers")};

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The layout version a database file says it has; 0 for a file older than the version table.
qint64 file_schema_version(const QString& path)
{
    sql::Connection file(sql::ConnectionOptions::sqlite_file(path, sql::OPEN_READONLY));
    if (!file.table_exists(QStringLiteral("schema_info"))) {
        return 0;
    }
    sql::Statement version(file, "SELECT MAX(version) FROM schema_info");
    return version.execute_step() ? version.column_int64(0) : 0;
}

// A copy of a checked database file in a temporary folder, so that a safety copy written under the
// same name within the same second cannot change what is being restored. A file of an older layout
// is brought to the current one as the next start would bring it; a current one is copied as it
// is, without the rewrites of a start.
class UpToDateCopy
{
public:
    explicit UpToDateCopy(const QString& source)
    {
        if (!m_folder.isValid()) {
            fail(QStringLiteral("Не удалось создать временную папку: %1").arg(m_folder.errorString()));
        }
        m_path = m_folder.filePath(QStringLiteral("copy.sqlite3"));
        if (!QFile::copy(source, m_path)) {
            fail(QStringLiteral("Не удалось скопировать файл «%1» во временную папку.").arg(native(source)));
        }
        // A copy of a read-only file is read-only too, and the upgrade writes.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        try {
            if (file_schema_version(m_path) != SCHEMA_VERSION) {
                sql::Connection copy(sql::ConnectionOptions::sqlite_file(m_path));
                // A newer layout is refused here.
                _init_database(copy);
            }
        } catch (const std::exception& error) {
            throw BackupFileRejectedError(QStringLiteral("Файл «%1» нельзя восстановить: %2")
                                              .arg(native(source), QString::fromUtf8(error.what()))
                                              .toStdString());
        }
    }

    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

bool holds_shop_data(sql::Connection& server)
{
    for (const QString& table : SHOP_DATA_TABLES) {
        if (server.table_exists(table)) {
            sql::Statement any(server, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table));
            if (any.execute_step()) {
                return true;
            }
        }
    }
    return false;
}

// Inside the caller's transaction, which holds the tables locked.
void replace_server_data(sql::Connection& server, const QString& file_path)
{
    sql::Connection file(sql::ConnectionOptions::sqlite_file(file_path, sql::OPEN_READONLY));
    const QStringList tables = _shared_tables(file, server);
    _clear_tables(server, tables);
    _copy_rows(file, server, tables);
    _continue_identities(server, tables);
}

// Waits for the other counters' open transactions, then keeps every reader and writer out until
// the caller's transaction ends.
void lock_server(sql::Connection& server)
{
    _lock_tables(server, _database_tables(server));
}

// The rows just put on the server refer to files under assets/ that only this counter may have; a
// database already marked as sent would otherwise never get them.
void send_files_of_new_rows(sql::Connection& server)
{
    try {
        _store_referenced_files(server);
    } catch (const std::exception&) {
        // The data is in place; a file not sent stays on this counter and is logged.
        app_logging::log_exception(QStringLiteral("store.file_store.failed"));
    }
}

void move_into_place(const QString& from, const QString& to)
{
    std::error_code error;
    // Replaces an existing file in one step, where QFile::rename would refuse.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    if (error) {
        fail(QStringLiteral("Не удалось записать файл «%1»: %2")
                 .arg(native(to), QString::fromLocal8Bit(error.message().c_str())));
    }
}

} // namespace

ServerNotEmptyError::ServerNotEmptyError() : std::runtime_error(SERVER_NOT_EMPTY_TEXT) {}

void _write_server_copy(sql::Connection& server, const QString& path)
{
    std::optional<sql::Transaction> reading;
    if (!server.in_transaction()) {
        reading.emplace(server);
        _read_one_state(server);
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        fail(QStringLiteral("Не удалось создать папку «%1».").arg(native(QFileInfo(path).absolutePath())));
    }
    // Not matched by "*.sqlite3", so a half-written copy is never taken for a backup.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    try {
        {
            sql::Connection file(sql::ConnectionOptions::sqlite_file(part));
            // The same tables as a local file of this version: the copy opens anywhere.
            _init_database(file);
            sql::Transaction writing(file);
            const QStringList tables = _shared_tables(server, file);
            _clear_tables(file, tables);
            _copy_rows(server, file, tables);
            writing.commit();
        }
        move_into_place(part, path);
    } catch (...) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
}

void save_server_copy(const sql::ConnectionOptions& server, const QString& path)
{
    sql::Connection connection(server);
    _write_server_copy(connection, path);
}

void transfer_to_server(const sql::ConnectionOptions& server)
{
    const QString source = app_paths::DB_PATH();
    if (!QFileInfo(source).isFile()) {
        fail(QStringLiteral("На этом компьютере нет базы данных: переносить нечего."));
    }
    _check_restorable(source);
    const UpToDateCopy copy(source);
    sql::Connection connection(server);
    // Asked before the start's own steps, which would already write into a server that is refused.
    if (holds_shop_data(connection)) {
        throw ServerNotEmptyError();
    }
    // An empty database gets its tables first, and one written by a newer version is refused here.
    _init_database(connection);
    // As long as any other step waits for another counter's lock.
    connection.set_busy_timeout(BUSY_TIMEOUT_MS);
    sql::Transaction transaction(connection);
    lock_server(connection);
    // Again under the lock: another counter may have begun work in the meantime.
    if (holds_shop_data(connection)) {
        throw ServerNotEmptyError();
    }
    replace_server_data(connection, copy.path());
    transaction.commit();
    // The server may be this store's own.
    _note_database_replaced();
    send_files_of_new_rows(connection);
}

QString _restore_server_from_file(const QString& source, const QString& safety_path)
{
    const UpToDateCopy copy(source);
    sql::Connection server = connect();
    sql::Transaction transaction(server);
    lock_server(server);
    // Under the lock, so the safety copy is exactly the data the restore replaces.
    _write_server_copy(server, safety_path);
    replace_server_data(server, copy.path());
    _record_restore(server, source);
    transaction.commit();
    _note_database_replaced();
    send_files_of_new_rows(server);
    return safety_path;
}

} // namespace database
