#include "store/stored_files_store.h"

#include "base/app_paths.h"
#include "base/log.h"
#include "base/stored_paths.h"
#include "store/database.h"
#include "store/path_migration.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringList>

#include <stdexcept>

namespace database {

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray read_whole_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("Не удалось прочитать файл %1: %2")
                                     .arg(native(path), file.errorString())
                                     .toStdString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw std::runtime_error(QStringLiteral("Не удалось прочитать файл %1: %2")
                                     .arg(native(path), file.errorString())
                                     .toStdString());
    }
    return bytes;
}

void write_whole_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A counter that stops mid-write leaves no half file that would later pass for the whole one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(QStringLiteral("Не удалось записать файл %1: %2")
                                     .arg(native(path), file.errorString())
                                     .toStdString());
    }
}

// Misses by server and path. Readers ask on every paint of a list or a canvas, and asking a server
// takes a new connection (or a connect time-out when it is gone), so a miss is remembered a while.
class MissBook
{
public:
    bool recent(const QString& key)
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_misses.constFind(key);
        return found != m_misses.constEnd() && elapsed() - found.value() < STORED_FILE_MISS_RETRY_MS;
    }
    void note(const QString& key)
    {
        const QMutexLocker lock(&m_mutex);
        m_misses.insert(key, elapsed());
    }
    void forget()
    {
        const QMutexLocker lock(&m_mutex);
        m_misses.clear();
    }

private:
    qint64 elapsed()
    {
        if (!m_clock.isValid()) {
            m_clock.start();
        }
        return m_clock.elapsed();
    }

    QMutex m_mutex;
    QHash<QString, qint64> m_misses;
    QElapsedTimer m_clock;
};

MissBook& misses()
{
    static MissBook book;
    return book;
}

// Checksums of the files read so far, by path, size and modification time. A document save checks
// every image of its mockups each time, and the program never rewrites a file under assets/ in place,
// so a file whose size and time are unchanged is not read again only to learn that the server has it.
class DigestBook
{
public:
    QString find(const QString& path, const QFileInfo& info)
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_digests.constFind(path);
        if (found == m_digests.constEnd() || found->size != info.size() ||
            found->modified != info.lastModified()) {
            return QString();
        }
        return found->sha256;
    }
    void note(const QString& path, const QFileInfo& info, const QString& sha256)
    {
        const QMutexLocker lock(&m_mutex);
        m_digests.insert(path, {info.size(), info.lastModified(), sha256});
    }

private:
    struct Digest
    {
        qint64 size = 0;
        QDateTime modified;
        QString sha256;
    };
    QMutex m_mutex;
    QHash<QString, Digest> m_digests;
};

DigestBook& digests()
{
    static DigestBook book;
    return book;
}

} // namespace

QString _sha256_hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString _stored_file_key(const QString& path)
{
    if (path.isEmpty()) {
        return QString();
    }
    const app_paths::StoredPathForm form = app_paths::StoredPathForm::current();
    // Through the absolute form and back, so "assets/../x" is taken for the file it names.
    const QString stored = form.to_stored(form.from_stored(path));
    const bool under_assets = QDir::isRelativePath(stored) &&
                              stored.startsWith(QLatin1String(STORED_FILES_FOLDER)) &&
                              stored.size() > int(qstrlen(STORED_FILES_FOLDER));
    return under_assets ? stored : QString();
}

void _put_stored_file(sql::Connection& connection, const QString& path)
{
    if (connection.backend() != sql::Backend::PostgreSQL) {
        return;
    }
    const QString key = _stored_file_key(path);
    if (key.isEmpty()) {
        return;
    }
    const QString file = app_paths::from_stored_path(key);
    const QFileInfo info(file);
    if (!info.isFile()) {
        return;
    }
    QByteArray bytes;
    QString sha256 = digests().find(file, info);
    if (sha256.isEmpty()) {
        bytes = read_whole_file(file);
        sha256 = _sha256_hex(bytes);
        digests().note(file, info, sha256);
    }
    const QList<Row> known = query_rows(connection, "SELECT sha256 FROM stored_files WHERE path = ?", {key});
    if (!known.isEmpty() && known.first().value("sha256").toString() == sha256) {
        return;
    }
    if (bytes.isNull()) {
        bytes = read_whole_file(file);
        sha256 = _sha256_hex(bytes);
    }
    execute(connection,
            "INSERT INTO stored_files (path, sha256, size, bytes) VALUES (?, ?, ?, ?) ON CONFLICT (path) DO "
            "UPDATE SET sha256 = excluded.sha256, size = excluded.size, bytes = excluded.bytes, stored_at = "
            "excluded.stored_at",
            {key, sha256, qint64(bytes.size()), bytes});
}

void put_stored_file(const QString& path)
{
    if (_stored_file_key(path).isEmpty()) {
        return;
    }
    sql::Connection connection = connect();
    _put_stored_file(connection, path);
}

bool _has_stored_file(sql::Connection& connection, const QString& path)
{
    const QString key = _stored_file_key(path);
    return !key.isEmpty() && connection.backend() == sql::Backend::PostgreSQL &&
           !query_rows(connection, "SELECT 1 FROM stored_files WHERE path = ?", {key}).isEmpty();
}

bool _fetch_stored_file(sql::Connection& connection, const QString& path)
{
    const QString key = _stored_file_key(path);
    if (key.isEmpty() || connection.backend() != sql::Backend::PostgreSQL) {
        return false;
    }
    const QList<Row> rows =
        query_rows(connection, "SELECT sha256, size, bytes FROM stored_files WHERE path = ?", {key});
    if (rows.isEmpty()) {
        return false;
    }
    const QByteArray bytes = rows.first().value("bytes").toByteArray();
    if (_sha256_hex(bytes) != rows.first().value("sha256").toString() ||
        bytes.size() != rows.first().value("size").toLongLong()) {
        app_logging::log_action(QStringLiteral("store.file_fetch.checksum_mismatch"),
                                app_logging::format_details({{"path", key}}));
        return false;
    }
    write_whole_file(app_paths::from_stored_path(key), bytes);
    return true;
}

bool _store_referenced_files(sql::Connection& connection)
{
    if (connection.backend() != sql::Backend::PostgreSQL) {
        return true;
    }
    QStringList selects;
    for (const PathColumn& target : _path_columns()) {
        // Table and column names are constants of the store, never outside input.
        selects.append(QStringLiteral("SELECT %1 AS path FROM %2").arg(target.column, target.table));
    }
    const QList<Row> missing =
        query_rows(connection,
                   QStringLiteral("SELECT DISTINCT path FROM (%1) referred WHERE path LIKE ? AND NOT EXISTS "
                                  "(SELECT 1 FROM stored_files s WHERE s.path = referred.path)")
                       .arg(selects.join(QStringLiteral(" UNION ALL "))),
                   {QString::fromLatin1(STORED_FILES_FOLDER) + QLatin1Char('%')});
    bool complete = true;
    for (const Row& row : missing) {
        const QString path = row.value("path").toString();
        if (!QFileInfo(app_paths::from_stored_path(path)).isFile()) {
            continue;
        }
        try {
            sql::Transaction transaction(connection);
            _put_stored_file(connection, path);
            transaction.commit();
        } catch (const std::exception&) {
            app_logging::log_exception(QStringLiteral("store.file_store.failed"));
            complete = false;
        }
    }
    return complete;
}

QString _stored_files_sent_path()
{
    return QDir(app_paths::DATA_DIR()).filePath(QStringLiteral("stored_files_sent.txt"));
}

void _store_referenced_files_once(sql::Connection& connection)
{
    if (connection.backend() != sql::Backend::PostgreSQL) {
        return;
    }
    // The scan reads every path of every mockup (a tenth of a second and more in a big shop), and
    // after it each file goes to the server with the row that refers to it; so a counter makes it once
    // for each database, and again only after a start that could not send everything.
    const QString marker = _stored_files_sent_path();
    const QString database = connection.description();
    QFile file(marker);
    QStringList done;
    if (file.open(QIODevice::ReadOnly)) {
        done = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        file.close();
    }
    if (done.contains(database)) {
        return;
    }
    try {
        if (!_store_referenced_files(connection)) {
            return;
        }
        done.append(database);
        write_whole_file(marker, (done.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    } catch (const std::exception&) {
        // The counter starts all the same; the next start tries again.
        app_logging::log_exception(QStringLiteral("store.file_store.failed"));
    }
}

bool ensure_local_file(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    if (QFileInfo(path).isFile()) {
        return true;
    }
    const QString key = _stored_file_key(path);
    if (key.isEmpty()) {
        return false;
    }
    QString miss;
    try {
        const sql::ConnectionOptions options = connection_options();
        if (options.backend != sql::Backend::PostgreSQL) {
            return false;
        }
        miss = options.conninfo + QLatin1Char('\n') + options.database + QLatin1Char('\n') +
               app_paths::from_stored_path(key);
        if (misses().recent(miss)) {
            return false;
        }
        sql::Connection connection = connect();
        if (_fetch_stored_file(connection, key)) {
            return true;
        }
    } catch (const std::exception&) {
        // The reader goes on as for any missing file; the log keeps why.
        app_logging::log_exception(QStringLiteral("store.file_fetch.failed"));
    }
    if (!miss.isEmpty()) {
        misses().note(miss);
    }
    return false;
}

void _forget_stored_file_misses()
{
    misses().forget();
}

} // namespace database
