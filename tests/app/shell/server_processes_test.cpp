// The real program, and a session of it, started as processes against a real server: a server that
// cannot be reached stops the start with the message, and the password is written nowhere but its
// own file.
#include "app/shell/single_instance.h"
#include "base/app_paths.h"
#include "store/connection_settings.h"
#include "store/database.h"
#include "store/sql/connection.h"
#include "store/sql/error.h"
#include "store/store_errors.h"
#include "tests/test_support/archive_members.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/postgres_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>
#include <zip.h>

namespace {

// A hang guard: the limits themselves are the store's.
constexpr int SERVER_PROCESS_WAIT_MS = 60000;

struct Finished
{
    int exit_code = -1;
    QString output;
    QString errors;
};

class ServerProcessesTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        UV_REQUIRE_POSTGRES_TEST_SERVER();
    }

    // A process of `program` on this test's data root, headless, without a reporting service.
    Finished run(const QString& program, const QStringList& arguments, const QString& database_url) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LOCALAPPDATA", m_root->base());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("UV_VESTRA_DEV", "0");
        environment.insert("UV_VESTRA_QUIT_AFTER_START", "1");
        environment.insert("UV_VESTRA_REPORTING_URL", "");
        environment.remove("UV_TEST_POSTGRES_URL");
        if (database_url.isEmpty()) {
            environment.remove(database::DATABASE_URL_VARIABLE);
        } else {
            environment.insert(database::DATABASE_URL_VARIABLE, database_url);
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(SERVER_PROCESS_WAIT_MS)) << program.toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    Finished start_program(const QString& database_url = QString()) const
    {
        return run(QStringLiteral(UV_VESTRA_BINARY), {}, database_url);
    }
};

// Refused at once, or taken and never answered: either way the start ends with the message naming
// the server, and the log has the failure without the password.
TEST_F(ServerProcessesTest, AnUnreachableServerStopsTheStartWithTheMessage)
{
    struct Case
    {
        const char* name;
        int port;
    };
#ifdef Q_OS_UNIX
    const test_support::SilentPort silent;
#endif
    const Case cases[] = {
        {"closed port", test_support::closed_port()},
#ifdef Q_OS_UNIX
        {"silent server", silent.port()},
#endif
    };
    const QString password = QStringLiteral("Unreached-Pass-31");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString url =
            QStringLiteral("postgresql://vestra:%1@127.0.0.1:%2/uv_shop").arg(password).arg(row.port);
        const Finished finished = start_program(url);
        EXPECT_EQ(finished.exit_code, 1);
        const QString message =
            database::server_unreachable_text(QStringLiteral("127.0.0.1:%1").arg(row.port));
        EXPECT_TRUE(finished.errors.contains(message)) << finished.errors.toStdString();
        const QString log = QString::fromUtf8(test_support::read_file(app_paths::LOG_PATH()));
        EXPECT_TRUE(log.contains("startup.failed")) << log.toStdString();
        EXPECT_FALSE(log.contains(password)) << log.toStdString();
        EXPECT_FALSE(finished.errors.contains(password));
        EXPECT_FALSE(QFileInfo::exists(app::INSTANCE_LOCK_PATH()));
    }
}

// A role of its own on the test server with a password no other text has, and a database it owns.
class ShopRole
{
public:
    ShopRole()
        : m_admin(database::sql::ConnectionOptions::postgres_server(test_support::postgres_test_url())),
          m_name(QStringLiteral("uv_shop_%1").arg(QCoreApplication::applicationPid()))
    {
        m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        m_admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_name));
        m_admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_name, PASSWORD));
        m_admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %1 TEMPLATE template0 ENCODING 'UTF8' "
                                    "LC_COLLATE 'C' LC_CTYPE 'C'")
                         .arg(m_name));
    }
    ~ShopRole()
    {
        try {
            m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
            m_admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_name));
        } catch (const database::sql::Error& error) {
            ADD_FAILURE() << "the test role stays: " << error.what();
        }
    }
    ShopRole(const ShopRole&) = delete;
    ShopRole& operator=(const ShopRole&) = delete;

    static inline const QString PASSWORD = QStringLiteral("Qz8-Shop-Pass-2e7b");

    database::ConnectionSettings settings(const QString& password) const
    {
        const QUrl server(test_support::postgres_test_url());
        database::ConnectionSettings settings;
        settings.use_server = true;
        settings.host = server.host();
        settings.port = server.port();
        settings.database = m_name;
        settings.user = m_name;
        settings.password = password;
        settings.ssl_mode = QStringLiteral("disable");
        return settings;
    }
    QString url() const
    {
        QUrl url(test_support::postgres_test_url());
        url.setUserName(m_name);
        url.setPassword(PASSWORD);
        url.setPath(QLatin1Char('/') + m_name);
        return url.toString();
    }

private:
    database::sql::Connection m_admin;
    QString m_name;
};

// A start through the address variable, a start with the settings holding a wrong password, and a
// session (a save, the connection checked right and wrong, the support archive): both passwords
// stay out of every message, every file of the data root but the secret one, and the archive.
TEST_F(ServerProcessesTest, ThePasswordIsWrittenNowhereButItsOwnFile)
{
    const ShopRole role;
    const QString wrong = QStringLiteral("Wx5-Wrong-Pass-9d1c");
    const QString server =
        role.settings(QString()).host + ":" + QString::number(role.settings(QString()).port);
    std::vector<Finished> runs;

    runs.push_back(start_program(role.url()));
    EXPECT_EQ(runs.back().exit_code, 0) << runs.back().errors.toStdString();

    database::write_connection_settings(role.settings(wrong));
    runs.push_back(start_program());
    EXPECT_EQ(runs.back().exit_code, 1);
    EXPECT_TRUE(runs.back().errors.contains(database::server_login_refused_text(server)))
        << runs.back().errors.toStdString();

    database::write_connection_settings(role.settings(ShopRole::PASSWORD));
    runs.push_back(run(QStringLiteral(SESSION_PROBE_BINARY), {wrong}, QString()));
    const Finished& session = runs.back();
    EXPECT_EQ(session.exit_code, 0) << session.errors.toStdString();
    // Anything else there is a failed step's own report.
    const QStringList boxes =
        session.output.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^box: "));
    ASSERT_EQ(boxes.size(), 3) << session.output.toStdString();
    EXPECT_EQ(boxes[0], "box: Подключение установлено.");
    EXPECT_EQ(boxes[1], "box: " + database::server_login_refused_text(server));
    EXPECT_TRUE(boxes[2].startsWith("box: Архив поддержки создан:")) << boxes[2].toStdString();

    const QString log = QString::fromUtf8(test_support::read_file(app_paths::LOG_PATH()));
    for (const char* action :
         {"startup.begin", "startup.failed", "order.save.success", "settings.connection.check_ok",
          "settings.connection.check_failed", "support.archive.created"}) {
        EXPECT_TRUE(log.contains(action)) << action;
    }
    const QStringList archives = QDir(app_paths::SUPPORT_DIR()).entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    const QByteArray archive = test_support::members_text(
        test_support::read_members(QDir(app_paths::SUPPORT_DIR()).filePath(archives[0])));
    EXPECT_TRUE(archive.contains("startup.failed"));

    for (const QString& secret : {ShopRole::PASSWORD, wrong}) {
        SCOPED_TRACE(secret.toStdString());
        for (const Finished& finished : runs) {
            EXPECT_FALSE(finished.output.contains(secret) || finished.errors.contains(secret));
        }
        EXPECT_FALSE(archive.contains(secret.toUtf8()));
        QDirIterator files(m_root->base(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path == database::connection_secret_path() || path.endsWith(".zip")) {
                continue;
            }
            EXPECT_FALSE(test_support::read_file(path).contains(secret.toUtf8())) << path.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo::exists(database::connection_secret_path()));
}

} // namespace
