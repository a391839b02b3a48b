#pragma once

#include "store/sql/connection.h"

#include <QString>

#include <functional>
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
// That URL with another database in place of its own.
QString postgres_test_url(const QString& database);

// Databases on the test server, each made from a template (in the "C" collation, as SQLite orders
// text) that `fill` gives its tables once per test program; finish() drops the template.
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
