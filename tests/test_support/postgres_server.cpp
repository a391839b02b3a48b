#include "tests/test_support/postgres_server.h"

#include <QCoreApplication>
#include <QUrl>

#include <utility>

namespace test_support {

QString postgres_test_url()
{
    return qEnvironmentVariable("UV_TEST_POSTGRES_URL");
}

QString postgres_test_url(const QString& database)
{
    QUrl url(postgres_test_url());
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

PostgresTestServer::PostgresTestServer(QString prefix, std::function<void(database::sql::Connection&)> fill)
    : m_prefix(std::move(prefix)), m_fill(std::move(fill))
{
}

PostgresTestServer::~PostgresTestServer() = default;

QString PostgresTestServer::create_database()
{
    using database::sql::Connection;
    using database::sql::ConnectionOptions;
    if (!m_admin) {
        m_admin = std::make_unique<Connection>(ConnectionOptions::postgres_server(postgres_test_url()));
        m_template = QStringLiteral("%1_template_%2").arg(m_prefix).arg(QCoreApplication::applicationPid());
        m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_template));
        // Binary collation, as SQLite orders text.
        m_admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                                     "LC_CTYPE 'C'")
                          .arg(m_template));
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
        drop_database(m_template);
        m_admin.reset();
    }
}

} // namespace test_support
