#pragma once

#include "store/sql/connection_options.h"

#include <QString>
#include <QStringList>

// Where the store lives, as the shop chose it in "Настройки": kept in CONNECTION_SETTINGS_FILE in the
// data root (never in the database it points to), the password apart in CONNECTION_SECRET_FILE.
namespace database {

inline constexpr const char* CONNECTION_SETTINGS_FILE = "connection.ini";
inline constexpr const char* CONNECTION_SECRET_FILE = "connection.secret";
inline constexpr int DEFAULT_POSTGRES_PORT = 5432;
// How long "Проверить подключение" waits for the server.
inline constexpr int CONNECTION_CHECK_TIMEOUT_MS = 5000;

struct ConnectionSettings
{
    // False: the SQLite file on this computer.
    bool use_server = false;
    QString host;
    int port = DEFAULT_POSTGRES_PORT;
    QString database;
    QString user;
    QString password;
    // One of ssl_modes().
    QString ssl_mode = QStringLiteral("prefer");

    bool operator==(const ConnectionSettings&) const = default;
};

// libpq's sslmode values offered to the shop, the default first but one.
QStringList ssl_modes();

QString connection_settings_path();
QString connection_secret_path();

// The saved settings; without a file, this computer's SQLite file.
ConnectionSettings read_connection_settings();
// Writes the file and the secret (removed when the password is empty). Raises std::runtime_error in
// Russian, without the password.
void write_connection_settings(const ConnectionSettings& settings);

// The server the settings name, as a libpq "key=value" string (it holds the password).
QString _conninfo(const ConnectionSettings& settings);
// What a Connection opens for these settings: the server, or the SQLite file DB_PATH.
sql::ConnectionOptions options_for(const ConnectionSettings& settings);
// options_for the saved settings as this process first read them for the current data root.
sql::ConnectionOptions _configured_options();
// Connects with these settings (CONNECTION_CHECK_TIMEOUT_MS at most) and asks one trivial question.
// Raises sql::Error, whose text never holds the password.
void check_connection(const ConnectionSettings& settings);

} // namespace database
