#include "store/backups.h"

#include "base/app_paths.h"
#include "base/clock.h"
#include "base/stored_paths.h"
#include "store/data_version.h"
#include "store/database.h"
#include "store/server_copies.h"
#include "store/sql/error.h"
#include "store/sql/statement.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>

namespace database {

namespace {

// Tables every database of this program has had since its first version.
const QStringList CORE_TABLES = {QStringLiteral("orders"), QStringLiteral("customers"),
                                 QStringLiteral("price_rules"), QStringLiteral("settings")};

QString record_time()
{
    return app_clock::now().toLocalTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
}

void put_setting(sql::Connection& connection, const QString& key, const QString& value)
{
    execute(connection,
            "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = "
            "excluded.value",
            {key, value});
}

void put_settings(sql::Connection& connection, const QList<QPair<QString, QString>>& values)
{
    sql::Transaction transaction(connection);
    for (const auto& [key, value] : values) {
        put_setting(connection, key, value);
    }
    transaction.commit();
}

// Written after the copy, so a backup never holds its own record.
void record_backup(const QString& path)
{
    sql::Connection connection = connect();
    put_settings(connection, {{QStringLiteral("last_backup_at"), record_time()},
                              {QStringLiteral("last_backup_path"), app_paths::to_stored_path(path)}});
}

[[noreturn]] void reject(const QString& source, const QString& why)
{
    throw BackupFileRejectedError(QStringLiteral("Файл «%1» нельзя восстановить: %2")
                                      .arg(QDir::toNativeSeparators(source), why)
                                      .toStdString());
}

QString backup_path(const QString& reason)
{
    const QString folder = app_paths::BACKUPS_DIR();
    QDir().mkpath(folder);
    const QString stamp = app_clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    return QDir(folder).filePath(
        QStringLiteral("uv_vestra_%1_%2.sqlite3").arg(stamp, _clean_backup_reason(reason)));
}

bool on_server()
{
    return connection_options().backend == sql::Backend::PostgreSQL;
}

} // namespace

// Opens the candidate read-only, so a refused file is never changed, and looks for what makes it a
// database of this program. The live database is not touched until this has passed.
void _check_restorable(const QString& source)
{
    if (QFileInfo(source).size() == 0) {
        reject(source, QStringLiteral("файл пуст."));
    }
    try {
        sql::Connection candidate(sql::ConnectionOptions::sqlite_file(source, sql::OPEN_READONLY));
        sql::Statement check(candidate, "PRAGMA quick_check");
        QStringList findings;
        while (check.execute_step()) {
            findings.append(check.column(0).toString());
        }
        if (findings != QStringList{QStringLiteral("ok")}) {
            reject(source, QStringLiteral("база данных повреждена (проверка целостности не пройдена)."));
        }
        QStringList missing;
        for (const QString& table : CORE_TABLES) {
            if (!_table_exists(candidate, table)) {
                missing.append(table);
            }
        }
        if (!missing.isEmpty()) {
            reject(source,
                   QStringLiteral("это не база данных программы (нет таблиц: %1).").arg(missing.join(", ")));
        }
    } catch (const sql::Error& error) {
        if ((error.sqlite_code() & 0xff) == SQLITE_NOTADB) {
            reject(source, QStringLiteral("это не база данных SQLite."));
        }
        if ((error.sqlite_code() & 0xff) == SQLITE_CORRUPT) {
            reject(source, QStringLiteral("база данных повреждена."));
        }
        reject(
            source,
            QStringLiteral("файл не открывается как база данных (%1).").arg(QString::fromUtf8(error.what())));
    }
}

void _record_restore(sql::Connection& connection, const QString& source)
{
    put_setting(connection, QStringLiteral("last_restore_at"), record_time());
    put_setting(connection, QStringLiteral("last_restore_path"), app_paths::to_stored_path(source));
}

bool _is_live_database_file(const sql::Connection& connection)
{
    return connection.backend() == sql::Backend::SQLite &&
           QFileInfo(connection.description()) == QFileInfo(app_paths::DB_PATH());
}

QString _clean_backup_reason(const QString& reason)
{
    QString cleaned;
    for (const char32_t code_point : reason.toUcs4()) {
        const bool kept = QChar::isLetter(code_point) || QChar::isDigit(code_point) || code_point == U'-' ||
                          code_point == U'_';
        if (kept) {
            cleaned.append(QString::fromUcs4(&code_point, 1));
        } else {
            cleaned.append(QLatin1Char('_'));
        }
    }
    return cleaned;
}

void _copy_file_keeping_times(const QString& source, const QString& target)
{
    const auto fail = [&](const QString& why) {
        throw std::runtime_error(
            QStringLiteral("Не удалось скопировать файл «%1» в «%2»: %3")
                .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), why)
                .toStdString());
    };
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        fail(input.errorString());
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The copy goes to a temporary file that is renamed over the target once complete, so a failure or a
    // crash midway leaves the previous target whole.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        fail(output.errorString());
    }
    constexpr qint64 CHUNK = 1 << 20;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(CHUNK);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            fail(input.errorString());
        }
        if (output.write(chunk) != chunk.size()) {
            fail(output.errorString());
        }
    }
    if (!output.commit()) {
        fail(output.errorString());
    }
    // The times are a courtesy to whoever sorts the folder; a file system that refuses them does not make
    // the copy any less complete.
    const QFileInfo original(source);
    QFile copied(target);
    if (copied.open(QIODevice::ReadWrite)) {
        copied.setFileTime(original.lastRead(), QFileDevice::FileAccessTime);
        copied.setFileTime(original.lastModified(), QFileDevice::FileModificationTime);
    }
}

QString _copy_db_backup_file(const QString& reason)
{
    if (on_server()) {
        // The server's data as an SQLite file of the same kind, so a copy opens and restores anywhere.
        const QString path = backup_path(reason);
        sql::Connection server = connect();
        _write_server_copy(server, path);
        return path;
    }
    const QString db_path = app_paths::DB_PATH();
    if (!QFileInfo(db_path).isFile()) {
        return QString();
    }
    const QString path = backup_path(reason);
    _copy_file_keeping_times(db_path, path);
    return path;
}

QString create_backup(const QString& reason)
{
    const QString path = _copy_db_backup_file(reason);
    if (path.isEmpty()) {
        return path;
    }
    record_backup(path);
    return path;
}

QString restore_backup_file(const QString& source)
{
    if (!QFileInfo(source).isFile()) {
        throw BackupFileNotFoundError(QStringLiteral("Файл резервной копии не найден: %1")
                                          .arg(QDir::toNativeSeparators(source))
                                          .toStdString());
    }
    _check_restorable(source);
    if (on_server()) {
        return _restore_server_from_file(source, backup_path(QStringLiteral("before_restore")));
    }
    const QString safety_copy = _copy_db_backup_file(QStringLiteral("before_restore"));
    if (!safety_copy.isEmpty()) {
        // Recording the copy is the first write: a database another program holds fails here, and the
        // copy just made would only be a stray file without the restore it was to guard.
        try {
            record_backup(safety_copy);
        } catch (...) {
            QFile::remove(safety_copy);
            throw;
        }
    }
    // From here the copy is recorded in the live file and stays, like any recorded backup; a failed
    // replacement below leaves the live file whole.
    QDir().mkpath(app_paths::DATA_DIR());
    _copy_file_keeping_times(source, app_paths::DB_PATH());
    // The file changed under every cached list without a commit of ours.
    _note_database_replaced();
    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    _record_restore(connection, source);
    transaction.commit();
    return safety_copy;
}

} // namespace database
