/*
 * Gathers a description of the installation, its database, connection settings, recent logs and
 * backups into one ZIP, and can copy that ZIP elsewhere. create_support_archive drives the work:
 * it hands members to ZipWriter, which only queues them, and the contents are written when close
 * runs. Source files and buffers must therefore stay in place until then. Failures travel as
 * exceptions, and the writer's destructor discards an archive that was not closed.
 */
#include "support/support.h"

#include "base/app_paths.h"
#include "base/clock.h"
#include "store/connection_settings.h"
#include "store/database.h"
#include "store/server_copies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>
#include <zip.h>

namespace support {

namespace {

std::runtime_error archive_error(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

class ZipWriter
{
public:
    // ZIP_TRUNCATE makes an existing file of the same name start empty. Archive names are exact to
    // the second, so a second archive made within that second replaces the first instead of mixing
    // with it.
    explicit ZipWriter(const QString& path) : m_path(path)
    {
        int error_code = 0;
        // libzip takes UTF-8 file names on every platform, Windows included.
        m_archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error_code);
        if (m_archive == nullptr) {
            zip_error_t error;
            zip_error_init_with_code(&error, error_code);
            // Copied into a QString before zip_error_fini, which releases the text held by the
            // error object.
            const QString reason = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw archive_error("Не удалось создать архив " + native(path) + ": " + reason);
        }
    }
    ~ZipWriter()
    {
        // Still set when close was not reached or did not succeed. Discarding frees the handle and
        // writes no pending changes.
        if (m_archive != nullptr) {
            zip_discard(m_archive);
        }
    }
    // Two writers holding the same zip_t would both discard it, so copying is disabled.
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add_text(const QString& member, const QByteArray& content)
    {
        // libzip reads sources only when the archive is closed, so the bytes must outlive it.
        m_buffers.push_back(content);
        // The list may move its QByteArray objects as it grows, but their bytes stay where they
        // are on the heap, so the pointer given to libzip remains valid. The final 0 tells libzip
        // not to free those bytes itself.
        const QByteArray& kept = m_buffers.back();
        zip_source_t* source =
            zip_source_buffer(m_archive, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
        add_source(member, source);
    }

    void add_file(const QString& member, const QString& file_path)
    {
        // Checked here so that an unreadable file names itself instead of failing the close.
        QFile probe(file_path);
        if (!probe.open(QIODevice::ReadOnly)) {
            throw archive_error("Не удалось прочитать файл " + native(file_path) + ": " +
                                probe.errorString());
        }
        probe.close();
        // Start 0 and length -1 take the whole file. libzip opens it again by name when the
        // archive is closed.
        zip_source_t* source = zip_source_file(m_archive, file_path.toUtf8().constData(), 0, -1);
        add_source(member, source);
    }

    void close()
    {
        // zip_close frees the handle only on success. After a failure m_archive stays set, so the
        // message can be read from it and the destructor can discard it.
        if (zip_close(m_archive) != 0) {
            const QString reason = QString::fromUtf8(zip_strerror(m_archive));
            throw archive_error("Не удалось записать архив " + native(m_path) + ": " + reason);
        }
        m_archive = nullptr;
    }

private:
    void add_source(const QString& member, zip_source_t* source)
    {
        if (source == nullptr) {
            throw archive_error("Не удалось добавить в архив " + member + ": " + zip_strerror(m_archive));
        }
        // With ZIP_FL_OVERWRITE a member of the same name is replaced instead of making the call
        // fail.
        const zip_int64_t index =
            zip_file_add(m_archive, member.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the source only when the add succeeds; a refused source still
            // belongs to this code and has to be freed here.
            zip_source_free(source);
            throw archive_error("Не удалось добавить в архив " + member + ": " + zip_strerror(m_archive));
        }
        // The last 0 asks for the default deflate level, not for storing without compression.
        if (zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
            throw archive_error("Не удалось сжать " + member + ": " + zip_strerror(m_archive));
        }
    }

    QString m_path;
    zip_t* m_archive = nullptr;
    QList<QByteArray> m_buffers;
};

// Clang defines __GNUC__ too, so it has to be tested first. The compiler text is fixed at build
// time, while qVersion names the Qt library loaded at run time.
QString runtime_line()
{
#if defined(__clang__)
    const QString compiler = QStringLiteral("Clang ") + QStringLiteral(__clang_version__);
#elif defined(__GNUC__)
    const QString compiler = QStringLiteral("GCC ") + QStringLiteral(__VERSION__);
#else
    const QString compiler = QStringLiteral("unknown compiler");
#endif
    return "Runtime: Qt " + QString::fromUtf8(qVersion()) + ", built with " + compiler;
}

const QString DATABASE_MEMBER = QStringLiteral("data/uv_vestra.sqlite3");

// The server's data as the file a local installation would have sent. A server that cannot be
// reached is often why support is asked, so the archive goes without the copy and says why.
void add_server_copy(ZipWriter& archive, const QTemporaryDir& folder)
{
    QString failure;
    if (folder.isValid()) {
        const QString copy = folder.filePath(QStringLiteral("uv_vestra.sqlite3"));
        // Connecting, copying and the readability check in add_file share this handler, so a
        // std::exception from one of them becomes the text member and the rest of the archive is
        // still made.
        try {
            database::sql::Connection server = database::connect();
            database::_write_server_copy(server, copy);
            archive.add_file(DATABASE_MEMBER, copy);
            return;
        } catch (const std::exception& error) {
            // The store's texts never hold the password.
            failure = QString::fromUtf8(error.what());
        }
    } else {
        failure = folder.errorString();
    }
    archive.add_text(QStringLiteral("data/server_copy_failed.txt"),
                     ("Не удалось скопировать данные с сервера: " + failure).toUtf8());
}

} // namespace

QByteArray _connection_settings_for_archive(const QByteArray& ini)
{
    // The program never writes a password there, but an administrator may have typed one in.
    QList<QByteArray> kept;
    for (const QByteArray& line : ini.split('\n')) {
        // Only the part before the first "=" is tested, in lower case. "DB_Password = x" gives the
        // key "db_password" and is left out; "host=secret-box" gives "host" and stays.
        const QByteArray key = line.left(line.indexOf('=')).trimmed().toLower();
        if (!key.contains("password") && !key.contains("secret")) {
            kept.append(line);
        }
    }
    // Splitting and joining on the same character keeps a carriage return at the end of a kept
    // line, and an empty last piece restores the final line break.
    return kept.join('\n');
}

QStringList _recent_files(const QString& folder, const QString& pattern, int limit)
{
    const QDir dir(folder);
    // A zero or negative limit gives an empty list, just as a missing folder does.
    if (!dir.exists() || limit <= 0) {
        return {};
    }
    // The listing comes sorted by name, and the stable sort below keeps that order among files
    // with equal modification times. Which files pass the limit is therefore repeatable.
    QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& left, const QFileInfo& right) {
        return left.lastModified() > right.lastModified();
    });
    QStringList paths;
    for (const QFileInfo& file : files) {
        if (paths.size() >= limit) {
            break;
        }
        paths << file.absoluteFilePath();
    }
    return paths;
}

QString _support_info_text()
{
    // The order here is the order of lines in the text; the join puts a break between them and
    // none at the end.
    const QStringList lines = {
        QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME) +
            " version: " + QString::fromUtf8(app_paths::APP_VERSION),
        "Technical name: " + QString::fromUtf8(app_paths::APP_TECHNICAL_NAME),
        "Created at: " + app_clock::now().toString("yyyy-MM-ddTHH:mm:ss"),
        runtime_line(),
        "Platform: " + QSysInfo::kernelType() + "-" + QSysInfo::kernelVersion() + " (" +
            QSysInfo::prettyProductName() + ")",
        "Machine: " + QSysInfo::currentCpuArchitecture(),
        "Database: " + database::database_location(),
        "Backups: " + native(app_paths::BACKUPS_DIR()),
        "Logs: " + native(app_paths::LOGS_DIR()),
    };
    return lines.join('\n');
}

QString create_support_archive()
{
    const QString folder = app_paths::SUPPORT_DIR();
    // mkpath also succeeds when the folder already exists, so false means that it could not be
    // made.
    if (!QDir().mkpath(folder)) {
        throw archive_error("Не удалось создать папку " + native(folder));
    }
    // The time is written with dashes because Windows does not allow colons in file names.
    const QString name = "uv_vestra_support_" + app_clock::now().toString("yyyy-MM-dd_HH-mm-ss") + ".zip";
    const QString path = QDir(folder).filePath(name);

    // Outlives the archive: libzip reads the copy when the archive is closed.
    QTemporaryDir server_copy_folder;
    // Declared after the temporary folder and so destroyed before it, also when an exception
    // leaves this function.
    ZipWriter archive(path);
    archive.add_text("support_info.txt", _support_info_text().toUtf8());
    // With PostgreSQL the data is first copied into a temporary file. Otherwise the local database
    // file goes in directly, and when there is none the archive simply has no database member.
    if (database::connection_options().backend == database::sql::Backend::PostgreSQL) {
        add_server_copy(archive, server_copy_folder);
    } else if (QFileInfo(app_paths::DB_PATH()).isFile()) {
        archive.add_file(DATABASE_MEMBER, app_paths::DB_PATH());
    }
    // Which database the installation uses, without the password; the secret file never goes.
    if (QFile ini(database::connection_settings_path()); ini.open(QIODevice::ReadOnly)) {
        archive.add_text(QString::fromUtf8(database::CONNECTION_SETTINGS_FILE),
                         _connection_settings_for_archive(ini.readAll()));
    }
    // The second star also takes in names with something after ".log", such as "app.log.1". With
    // 12 matching files the 8 newest go in.
    for (const QString& log : _recent_files(app_paths::LOGS_DIR(), "*.log*", MAX_ARCHIVED_LOGS)) {
        archive.add_file("logs/" + QFileInfo(log).fileName(), log);
    }
    for (const QString& backup : _recent_files(app_paths::BACKUPS_DIR(), "*.sqlite3", MAX_ARCHIVED_BACKUPS)) {
        archive.add_file("backups/" + QFileInfo(backup).fileName(), backup);
    }
    // The queued files are read and compressed here, so a log or backup deleted since it was added
    // makes the whole archive fail.
    archive.close();
    return path;
}

QString copy_support_archive_to(const QString& path)
{
    // Made first, so that a failure to copy still leaves a complete archive in SUPPORT_DIR.
    const QString archive = create_support_archive();
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        throw archive_error("Не удалось создать папку " + native(target.absolutePath()));
    }
    // Has to come before the removal below: when the target is the new archive itself, removing it
    // would destroy the file about to be copied.
    if (target.absoluteFilePath() == QFileInfo(archive).absoluteFilePath()) {
        return path;
    }
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (target.exists() && !QFile::remove(path)) {
        throw archive_error("Не удалось заменить файл " + native(path));
    }
    if (!QFile::copy(archive, path)) {
        throw archive_error("Не удалось скопировать архив в " + native(path));
    }
    QFile copy(path);
    const QDateTime modified = QFileInfo(archive).lastModified();
    // setFileTime needs an open file, and ReadWrite opens it without emptying it. If opening fails
    // the copy just keeps its own time, which is not treated as an error.
    if (copy.open(QIODevice::ReadWrite)) {
        copy.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return path;
}

} // namespace support
