#include "base/app_paths.h"
#include "base/log.h"
#include "store/connection_settings.h"
#include "store/database.h"
#include "store/sql/error.h"
#include "tests/store/store_fixture.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/postgres_server.h"
#include "tests/test_support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using database::ConnectionSettings;
using database::sql::Backend;

// The throwaway server's URL as the settings page would hold it.
ConnectionSettings test_server_settings()
{
    const QUrl url(test_support::postgres_test_url());
    ConnectionSettings settings;
    settings.use_server = true;
    settings.host = url.host();
    settings.port = url.port(database::DEFAULT_POSTGRES_PORT);
    settings.database = url.path().mid(1);
    settings.user = url.userName();
    settings.password = url.password();
    settings.ssl_mode = QStringLiteral("disable");
    return settings;
}

ConnectionSettings shop_server(const QString& password)
{
    ConnectionSettings settings;
    settings.use_server = true;
    settings.host = QStringLiteral("db.shop.local");
    settings.port = 6432;
    settings.database = QStringLiteral("uv_vestra");
    settings.user = QStringLiteral("vestra");
    settings.password = password;
    settings.ssl_mode = QStringLiteral("require");
    return settings;
}

class ConnectionSettingsTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        qunsetenv(database::DATABASE_URL_VARIABLE);
    }

    QByteArray ini() const { return test_support::read_file(database::connection_settings_path()); }

    test_support::ScopedEnv m_url{database::DATABASE_URL_VARIABLE};
};

TEST_F(ConnectionSettingsTest, WithoutAFileTheStoreIsTheSqliteFile)
{
    EXPECT_EQ(database::read_connection_settings(), ConnectionSettings{});
    const database::sql::ConnectionOptions options = database::connection_options();
    EXPECT_EQ(options.backend, Backend::SQLite);
    EXPECT_EQ(options.path, app_paths::DB_PATH());
    EXPECT_EQ(options.busy_timeout_ms, database::BUSY_TIMEOUT_MS);
    EXPECT_FALSE(QFile::exists(database::connection_settings_path()));
}

TEST_F(ConnectionSettingsTest, WrittenSettingsReadBackAndNameTheStore)
{
    ConnectionSettings local = shop_server(QStringLiteral("kept-for-later"));
    local.use_server = false;
    const struct Case
    {
        const char* name;
        ConnectionSettings settings;
    } cases[] = {
        {"plain password", shop_server(QStringLiteral("Ng7-plain-pass"))},
        {"quotes, backslash, spaces, Cyrillic", shop_server(QStringLiteral("a'b\\c d Пароль='x'"))},
        {"no password", shop_server(QString())},
        {"this computer, server fields kept", local},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        database::write_connection_settings(row.settings);
        EXPECT_EQ(database::read_connection_settings(), row.settings);
        EXPECT_EQ(QFile::exists(database::connection_secret_path()), !row.settings.password.isEmpty());
        if (!row.settings.password.isEmpty()) {
            EXPECT_FALSE(ini().contains(row.settings.password.toUtf8())) << ini().toStdString();
        }
        const database::sql::ConnectionOptions options = database::options_for(row.settings);
        EXPECT_EQ(options.backend, row.settings.use_server ? Backend::PostgreSQL : Backend::SQLite);
        if (row.settings.use_server) {
            EXPECT_EQ(options.conninfo, database::_conninfo(row.settings));
            EXPECT_TRUE(options.conninfo.contains("host='db.shop.local' port=6432 dbname='uv_vestra' "
                                                  "user='vestra' sslmode='require'"))
                << options.conninfo.toStdString();
        }
    }
    EXPECT_TRUE(database::_conninfo(cases[1].settings).endsWith("password='a\\'b\\\\c d Пароль=\\'x\\''"));
}

// What the settings page and the support archive show as "the database": the server, never its
// password, and the file only when the data is in it.
TEST_F(ConnectionSettingsTest, TheLocationNamesTheServerWithoutThePassword)
{
    const QString password = QStringLiteral("Loc-Secret-81");
    struct Case
    {
        const char* name;
        QString url;
        QString expected;
    };
    const Case cases[] = {
        {"URI", "postgresql://vestra:" + password + "@db.shop.local:6432/uv_vestra",
         "db.shop.local:6432/uv_vestra"},
        {"keywords", "host=10.0.0.5 port=5433 dbname=shop user=vestra password=" + password,
         "10.0.0.5:5433/shop"},
        {"libpq's defaults", "postgresql://vestra:" + password + "@db.shop.local",
         "db.shop.local:5432/vestra"},
        {"unreadable", "postgresql://[", ""},
    };
    EXPECT_EQ(database::database_location(), QDir::toNativeSeparators(app_paths::DB_PATH()));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        qputenv(database::DATABASE_URL_VARIABLE, row.url.toUtf8());
        EXPECT_EQ(database::database_location(), row.expected);
    }
}

TEST_F(ConnectionSettingsTest, TheStoreFollowsTheFileReadAtStartUntilTheNextStart)
{
    const ConnectionSettings server = shop_server(QStringLiteral("Ng7-plain-pass"));
    database::write_connection_settings(server);
    database::sql::ConnectionOptions options = database::connection_options();
    EXPECT_EQ(options.backend, Backend::PostgreSQL);
    EXPECT_EQ(options.conninfo, database::_conninfo(server));
    EXPECT_EQ(options.busy_timeout_ms, database::BUSY_TIMEOUT_MS);

    // A running program stays where it started.
    ConnectionSettings local = server;
    local.use_server = false;
    database::write_connection_settings(local);
    EXPECT_EQ(database::connection_options().backend, Backend::PostgreSQL);
    EXPECT_EQ(database::read_connection_settings(), local);
}

TEST_F(ConnectionSettingsTest, TheEnvironmentVariableOutranksTheFile)
{
    database::write_connection_settings(shop_server(QStringLiteral("Ng7-plain-pass")));
    const QString url = QStringLiteral("postgresql://admin:other@10.0.0.5:5433/elsewhere");
    qputenv(database::DATABASE_URL_VARIABLE, url.toUtf8());
    const database::sql::ConnectionOptions options = database::connection_options();
    EXPECT_EQ(options.backend, Backend::PostgreSQL);
    EXPECT_EQ(options.conninfo, url);
}

#ifdef Q_OS_LINUX
TEST_F(ConnectionSettingsTest, TheSecretFileIsForTheUserOnly)
{
    // A wider file left from before must not pass its permissions on to the new one.
    QDir().mkpath(app_paths::APP_DIR());
    test_support::write_file(database::connection_secret_path(), "old");
    ASSERT_TRUE(
        QFile::setPermissions(database::connection_secret_path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    for (const char* password : {"first-secret", "second-secret"}) {
        SCOPED_TRACE(password);
        database::write_connection_settings(shop_server(QString::fromUtf8(password)));
        struct stat status
        {
        };
        ASSERT_EQ(stat(QFile::encodeName(database::connection_secret_path()).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}
#endif

TEST_F(ConnectionSettingsTest, APasswordNeverReachesTheIniOrTheLogOfAFailedAttempt)
{
    app_logging::setup_logging();
    struct Case
    {
        const char* name;
        ConnectionSettings settings;
        // A refused login is told apart from a server that cannot be reached.
        bool login_refused;
    };
    std::vector<Case> cases;
    ConnectionSettings closed_port = shop_server(QStringLiteral("Zq8-closed-port-pass"));
    closed_port.host = QStringLiteral("127.0.0.1");
    closed_port.port = 1;
    closed_port.ssl_mode = QStringLiteral("disable");
    cases.push_back({"closed port", closed_port, false});
    if (!test_support::postgres_test_url().isEmpty()) {
        ConnectionSettings wrong = test_server_settings();
        wrong.password = QStringLiteral("Wr0ng-server-pass");
        cases.push_back({"wrong password", wrong, true});
    }
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        database::write_connection_settings(row.settings);
        try {
            database::check_connection(database::read_connection_settings());
            ADD_FAILURE() << "connected";
        } catch (const database::sql::Error& error) {
            EXPECT_EQ(error.is_connection_failure(), !row.login_refused) << error.what();
            EXPECT_EQ(error.is_authentication_failure(), row.login_refused) << error.what();
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(row.settings.password));
            app_logging::log_exception("settings.connection.check_failed");
        }
        const QByteArray log = test_support::read_file(app_paths::LOG_PATH());
        EXPECT_TRUE(log.contains("settings.connection.check_failed"));
        EXPECT_FALSE(log.contains(row.settings.password.toUtf8())) << log.toStdString();
        EXPECT_FALSE(ini().contains(row.settings.password.toUtf8()));
    }
}

TEST_F(ConnectionSettingsTest, TheCheckReachesTheTestServer)
{
    UV_REQUIRE_POSTGRES_TEST_SERVER();
    database::write_connection_settings(test_server_settings());
    EXPECT_NO_THROW(database::check_connection(database::read_connection_settings()));
}

} // namespace
