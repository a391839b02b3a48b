/*
 * Supplies tests with ports that refuse or stay silent, and with throwaway PostgreSQL databases.
 * The port helpers let the system choose a loopback port and read it back. PostgresTestServer
 * keeps one admin connection: the first create_database() opens it and builds a filled template,
 * and further calls copy that template. A gtest environment calls finish() to drop the template
 * after the cases.
 */
#include "tests/test_support/postgres_server.h"

#include <QCoreApplication>
#include <QUrl>

#include <utility>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace test_support {

int closed_port()
{
#ifdef Q_OS_UNIX
    // Bound without listening, then closed: the system handed out a port no one else held.
    const int socket_id = socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so sin_port is 0 and bind() lets the system choose a free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 1;
    // getsockname() reads back the chosen port. If any of these calls fails, port keeps its
    // starting value of 1.
    if (socket_id >= 0 && bind(socket_id, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(socket_id, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    if (socket_id >= 0) {
        close(socket_id);
    }
    return port;
#else
    return 1;
#endif
}

#ifdef Q_OS_UNIX
SilentPort::SilentPort() : m_socket(socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // After listen() the kernel completes connections by itself, up to the backlog, so clients
    // connect although no accept() follows. m_port stays 0 if a step fails.
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(m_socket, 4) == 0 &&
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        m_port = ntohs(address.sin_port);
    }
}

SilentPort::~SilentPort()
{
    close(m_socket);
}
#endif

QString unreachable_url(const QString& reachable)
{
    QUrl url(reachable);
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(closed_port());
    return url.toString();
}

QString postgres_test_url()
{
    return qEnvironmentVariable("UV_TEST_POSTGRES_URL");
}

QString postgres_test_url(const QString& database)
{
    QUrl url(postgres_test_url());
    // Only the path changes, for instance from /main to /uv_store_4711_1; user, host, port and
    // query stay.
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

namespace {

// The template goes while the server is still there and the program still whole, not at exit.
class FinishAtEnd : public ::testing::Environment
{
public:
    // Holds the server without owning it, so the server must still exist when gtest tears its
    // environments down.
    explicit FinishAtEnd(PostgresTestServer* server) : m_server(server) {}
    void TearDown() override { m_server->finish(); }

private:
    PostgresTestServer* m_server;
};

} // namespace

PostgresTestServer::PostgresTestServer(QString prefix, std::function<void(database::sql::Connection&)> fill)
    : m_prefix(std::move(prefix)), m_fill(std::move(fill))
{
    // gtest owns the environment; the servers are statics that outlive the cases.
    ::testing::AddGlobalTestEnvironment(new FinishAtEnd(this));
}

PostgresTestServer::~PostgresTestServer() = default;

QString PostgresTestServer::create_database()
{
    using database::sql::Connection;
    using database::sql::ConnectionOptions;
    if (!m_admin) {
        m_admin = std::make_unique<Connection>(ConnectionOptions::postgres_server(postgres_test_url()));
        // The process id keeps parallel test programs apart: prefix uv_store in process 4711 gives
        // uv_store_template_4711, and its first copy is uv_store_4711_1.
        m_template = QStringLiteral("%1_template_%2").arg(m_prefix).arg(QCoreApplication::applicationPid());
        // A crashed run with the same process id may have left this name behind.
        m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_template));
        // Binary collation, as SQLite orders text.
        m_admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                                     "LC_CTYPE 'C'")
                          .arg(m_template));
        // Must be closed before the copy below, which this block's end ensures: PostgreSQL refuses
        // to copy a template that has other sessions connected.
        Connection filling(ConnectionOptions::postgres_server(postgres_test_url(m_template)));
        m_fill(filling);
    }
    const QString name =
        QStringLiteral("%1_%2_%3").arg(m_prefix).arg(QCoreApplication::applicationPid()).arg(++m_count);
    m_admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, m_template));
    return name;
}

void PostgresTestServer::drop_database(const QString& name)
{
    // FORCE: a connection a failed case left open does not keep the database.
    m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

void PostgresTestServer::finish()
{
    if (m_admin) {
        // The drop runs over m_admin, so the reset comes after it. A second finish(), or one with
        // no database ever created, does nothing.
        drop_database(m_template);
        m_admin.reset();
    }
}

} // namespace test_support
