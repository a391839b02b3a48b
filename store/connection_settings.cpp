#include "store/connection_settings.h"

#include "base/app_paths.h"
#include "store/sql/connection.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSettings>

#include <mutex>
#include <stdexcept>

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <dpapi.h>
// clang-format on
#endif

namespace database {

namespace {

const QString GROUP = QStringLiteral("database");

std::runtime_error settings_error(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

QString quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

#ifdef Q_OS_WIN
// DPAPI ties the bytes to this Windows user: another account, or the file copied to another
// computer, cannot read them.
QByteArray protect(const QByteArray& plain)
{
    DATA_BLOB in{static_cast<DWORD>(plain.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(plain.constData()))};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"UV Vestra", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        throw settings_error(QStringLiteral("Не удалось зашифровать пароль подключения."));
    }
    QByteArray result(reinterpret_cast<const char*>(out.pbData), static_cast<int>(out.cbData));
    LocalFree(out.pbData);
    return result;
}

QByteArray unprotect(const QByteArray& stored)
{
    DATA_BLOB in{static_cast<DWORD>(stored.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(stored.constData()))};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return {};
    }
    QByteArray result(reinterpret_cast<const char*>(out.pbData), static_cast<int>(out.cbData));
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}
#else
// Elsewhere the file's owner-only permissions are the protection.
QByteArray protect(const QByteArray& plain)
{
    return plain;
}

QByteArray unprotect(const QByteArray& stored)
{
    return stored;
}
#endif

QString read_password()
{
    QFile file(connection_secret_path());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(unprotect(file.readAll()));
}

void write_password(const QString& password)
{
    const QString path = connection_secret_path();
    if (password.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            throw settings_error("Не удалось удалить файл " + QDir::toNativeSeparators(path));
        }
        return;
    }
    QSaveFile file(path);
    const QString failure = "Не удалось сохранить пароль подключения в " + QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw settings_error(failure);
    }
    // Before any byte is written: QSaveFile gives the new file the old one's permissions, and those
    // may be wider.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        throw settings_error(failure);
    }
    const QByteArray content = protect(password.toUtf8());
    if (file.write(content) != content.size() || !file.commit()) {
        throw settings_error(failure);
    }
}

} // namespace

QStringList ssl_modes()
{
    return {QStringLiteral("disable"), QStringLiteral("prefer"), QStringLiteral("require"),
            QStringLiteral("verify-full")};
}

QString connection_settings_path()
{
    return QDir(app_paths::APP_DIR()).filePath(QString::fromUtf8(CONNECTION_SETTINGS_FILE));
}

QString connection_secret_path()
{
    return QDir(app_paths::APP_DIR()).filePath(QString::fromUtf8(CONNECTION_SECRET_FILE));
}

ConnectionSettings read_connection_settings()
{
    ConnectionSettings settings;
    const QString path = connection_settings_path();
    if (!QFile::exists(path)) {
        return settings;
    }
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(GROUP);
    settings.use_server = file.value("location").toString() == QLatin1String("server");
    settings.host = file.value("host").toString().trimmed();
    bool port_ok = false;
    const int port = file.value("port").toInt(&port_ok);
    settings.port = port_ok && port > 0 && port <= 65535 ? port : DEFAULT_POSTGRES_PORT;
    settings.database = file.value("name").toString().trimmed();
    settings.user = file.value("user").toString().trimmed();
    const QString ssl_mode = file.value("sslmode").toString().trimmed();
    if (ssl_modes().contains(ssl_mode)) {
        settings.ssl_mode = ssl_mode;
    }
    // A password typed into the ini by hand is ignored: it belongs in the secret file only.
    settings.password = read_password();
    return settings;
}

void write_connection_settings(const ConnectionSettings& settings)
{
    const QString path = connection_settings_path();
    if (!QDir().mkpath(app_paths::APP_DIR())) {
        throw settings_error("Не удалось создать папку " + QDir::toNativeSeparators(app_paths::APP_DIR()));
    }
    write_password(settings.password);
    QSettings file(path, QSettings::IniFormat);
    // Whatever else the file held (a password typed in by hand) goes.
    file.clear();
    file.beginGroup(GROUP);
    file.setValue("location", settings.use_server ? "server" : "local");
    file.setValue("host", settings.host);
    file.setValue("port", settings.port);
    file.setValue("name", settings.database);
    file.setValue("user", settings.user);
    file.setValue("sslmode", settings.ssl_mode);
    file.endGroup();
    file.sync();
    if (file.status() != QSettings::NoError) {
        throw settings_error("Не удалось сохранить настройки подключения в " +
                             QDir::toNativeSeparators(path));
    }
}

QString _conninfo(const ConnectionSettings& settings)
{
    QStringList parts = {
        "host=" + quoted(settings.host),        "port=" + QString::number(settings.port),
        "dbname=" + quoted(settings.database),  "user=" + quoted(settings.user),
        "sslmode=" + quoted(settings.ssl_mode),
    };
    if (!settings.password.isEmpty()) {
        parts.append("password=" + quoted(settings.password));
    }
    return parts.join(QLatin1Char(' '));
}

sql::ConnectionOptions options_for(const ConnectionSettings& settings)
{
    if (settings.use_server) {
        return sql::ConnectionOptions::postgres_server(_conninfo(settings));
    }
    // Each connection stays on the thread that made it, so SQLite's own per-call locking is only
    // overhead (a list read asks it hundreds of thousands of times).
    return sql::ConnectionOptions::sqlite_file(app_paths::DB_PATH(),
                                               sql::OPEN_READWRITE | sql::OPEN_CREATE | sql::OPEN_NOMUTEX);
}

sql::ConnectionOptions _configured_options()
{
    // Read once per data root and kept: a change saved in the settings waits for the next start
    // instead of moving a running program to another database under its open screens.
    static std::mutex mutex;
    static QHash<QString, sql::ConnectionOptions> by_root;
    const QString root = app_paths::APP_DIR();
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = by_root.find(root);
    if (found == by_root.end()) {
        found = by_root.insert(root, options_for(read_connection_settings()));
    }
    return found.value();
}

void check_connection(const ConnectionSettings& settings)
{
    sql::ConnectionOptions options = options_for(settings);
    options.connect_timeout_ms = CONNECTION_CHECK_TIMEOUT_MS;
    sql::Connection connection(options);
    connection.exec("SELECT 1");
}

} // namespace database
