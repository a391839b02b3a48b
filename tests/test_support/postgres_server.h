#pragma once

#include "store/sql/connection.h"

#include <QString>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace test_support {

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago), so a connection there is
// refused at once.
int closed_port();
// `url` pointed at closed_port() of 127.0.0.1, with its user, password and database.
QString unreachable_url(const QString& url);

#ifdef Q_OS_UNIX
// A port on 127.0.0.1 that takes connections and never answers (nothing accepts them), for as long
// as it lives: a server that went silent.
class SilentPort
{
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return m_port; }

private:
    int m_socket;
    int m_port = 0;
};
#endif

// The server UV_TEST_POSTGRES_URL names; empty when none is set.
QString postgres_test_url();

// In a test's SetUp or body, before it needs the server: without one the case is skipped when
// UV_TEST_POSTGRES=off leaves the PostgreSQL cases out, and fails otherwise (CI never goes without).
#define UV_REQUIRE_POSTGRES_TEST_SERVER()                                                                    \
    if (test_support::postgres_test_url().isEmpty()) {                                                       \
        if (qEnvironmentVariable("UV_TEST_POSTGRES") == QLatin1String("off")) {                              \
            GTEST_SKIP() << "UV_TEST_POSTGRES=off: the PostgreSQL cases are left out";                       \
        }                                                                                                    \
        FAIL() << "UV_TEST_POSTGRES_URL is not set: scripts/test.sh starts a server and sets it; set "       \
                  "UV_TEST_POSTGRES=off to leave the PostgreSQL cases out";                                  \
    }
// That URL with another database in place of its own.
QString postgres_test_url(const QString& database);

// Databases on the test server, each made from a template (in the "C" collation, as SQLite orders
// text) that `fill` gives its tables once per test program; finish() drops the template, and runs by
// itself when the test program's cases are done.
class PostgresTestServer
{
public:
    PostgresTestServer(QString prefix, std::function<void(database::sql::Connection&)> fill);
    ~PostgresTestServer();

    // Raises database::sql::Error when the server refuses.
    QString create_database();
    void drop_database(const QString& name);
    void finish();

private:
    QString m_prefix;
    std::function<void(database::sql::Connection&)> m_fill;
    std::unique_ptr<database::sql::Connection> m_admin;
    QString m_template;
    int m_count = 0;
};

} // namespace test_support
