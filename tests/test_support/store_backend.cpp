#include "tests/test_support/store_backend.h"

#include "store/database.h"
#include "store/sql/connection.h"
#include "store/sql/error.h"

#include <QCoreApplication>
#include <QUrl>

#include <memory>

namespace test_support {

namespace {

QString server_url()
{
    return qEnvironmentVariable("UV_TEST_POSTGRES_URL");
}

QString database_url(const QString& database)
{
    QUrl url(server_url());
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

// The template, made once per test program, and the databases each case makes from it.
class TestServer
{
public:
    QString create_database()
    {
        if (!m_admin) {
            m_admin = std::make_unique<database::sql::Connection>(
                database::sql::ConnectionOptions::postgres_server(server_url()));
            m_template = QStringLiteral("uv_store_template_%1").arg(QCoreApplication::applicationPid());
            m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_template));
            // Binary collation and character rules, whatever the server's own.
            m_admin->exec(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                               "LC_CTYPE 'C'")
                    .arg(m_template));
            database::sql::Connection tables(
                database::sql::ConnectionOptions::postgres_server(database_url(m_template)));
            database::_create_postgres_tables(tables);
        }
        const QString name =
            QStringLiteral("uv_store_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_count);
        m_admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, m_template));
        return name;
    }

    void drop_database(const QString& name)
    {
        // FORCE: a connection a failed case left open does not keep the database.
        m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }

    void finish()
    {
        if (m_admin) {
            drop_database(m_template);
            m_admin.reset();
        }
    }

private:
    std::unique_ptr<database::sql::Connection> m_admin;
    QString m_template;
    int m_count = 0;
};

TestServer& test_server()
{
    static TestServer server;
    return server;
}

class TestServerCleanup : public ::testing::Environment
{
public:
    void TearDown() override { test_server().finish(); }
};

[[maybe_unused]] const ::testing::Environment* const CLEANUP =
    ::testing::AddGlobalTestEnvironment(new TestServerCleanup);

} // namespace

void ScopedStoreBackend::start(Backend backend)
{
    m_had_url = qEnvironmentVariableIsSet(database::DATABASE_URL_VARIABLE);
    m_previous_url = qgetenv(database::DATABASE_URL_VARIABLE);
    qunsetenv(database::DATABASE_URL_VARIABLE);
    if (backend == Backend::SQLite) {
        return;
    }
    if (server_url().isEmpty()) {
        if (qEnvironmentVariable("UV_TEST_POSTGRES") == QLatin1String("off")) {
            GTEST_SKIP() << "UV_TEST_POSTGRES=off: the PostgreSQL cases are left out";
        }
        FAIL() << "UV_TEST_POSTGRES_URL is not set: scripts/test.sh starts a server and sets it; set "
                  "UV_TEST_POSTGRES=off to leave the PostgreSQL cases out";
    }
    try {
        m_database = test_server().create_database();
    } catch (const database::sql::Error& error) {
        FAIL() << "the test server refused a database: " << error.what();
    }
    qputenv(database::DATABASE_URL_VARIABLE, database_url(m_database).toUtf8());
}

ScopedStoreBackend::~ScopedStoreBackend()
{
    if (m_had_url) {
        qputenv(database::DATABASE_URL_VARIABLE, m_previous_url);
    } else {
        qunsetenv(database::DATABASE_URL_VARIABLE);
    }
    if (!m_database.isEmpty()) {
        try {
            test_server().drop_database(m_database);
        } catch (const database::sql::Error& error) {
            ADD_FAILURE() << "the test database stays: " << error.what();
        }
    }
}

std::string backend_case_name(const ::testing::TestParamInfo<Backend>& info)
{
    return database::sql::backend_name(info.param);
}

} // namespace test_support
