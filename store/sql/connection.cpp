#include "store/sql/connection.h"

#include "store/sql/driver.h"
#include "store/sql/statement.h"

#include <string>
#include <utility>

namespace database::sql {

Connection::Connection(const ConnectionOptions& options)
    : m_driver(options.backend == Backend::SQLite ? _open_sqlite(options) : _open_postgres(options))
{
}

Connection::Connection(Connection&& other) noexcept = default;
Connection& Connection::operator=(Connection&& other) noexcept = default;
Connection::~Connection() = default;

Backend Connection::backend() const
{
    return m_driver->backend();
}

QString Connection::description() const
{
    return m_driver->description();
}

int Connection::exec(const char* sql)
{
    return m_driver->exec(std::string(sql));
}

int Connection::exec(std::string_view sql)
{
    return m_driver->exec(std::string(sql));
}

int Connection::exec(const QString& sql)
{
    return m_driver->exec(sql.toStdString());
}

qint64 Connection::last_insert_id()
{
    return m_driver->last_insert_id();
}

int Connection::changes() const
{
    return m_driver->changes();
}

bool Connection::in_transaction() const
{
    return m_driver->in_transaction();
}

void Connection::set_busy_timeout(int milliseconds)
{
    m_driver->set_busy_timeout(milliseconds);
}

void Connection::set_statement_timeout(int milliseconds)
{
    m_driver->set_statement_timeout(milliseconds);
}

namespace {

bool finds_a_row(Connection& connection, const char* sqlite_sql, const char* postgres_sql,
                 const QVariantList& values)
{
    Statement query(connection, connection.backend() == Backend::SQLite ? sqlite_sql : postgres_sql);
    query.bind_values(values);
    return query.execute_step();
}

} // namespace

bool Connection::table_exists(const QString& table)
{
    return finds_a_row(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                       "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                       "AND table_type = 'BASE TABLE' AND table_name = ?",
                       {table});
}

bool Connection::column_exists(const QString& table, const QString& column)
{
    return finds_a_row(*this, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?",
                       "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                       "AND table_name = ? AND column_name = ?",
                       {table, column});
}

void Connection::listen(const QString& channel)
{
    if (backend() == Backend::PostgreSQL) {
        // A channel is an identifier; LISTEN takes no parameter.
        QString quoted = channel;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        exec(QStringLiteral("LISTEN \"%1\"").arg(quoted));
    }
}

void Connection::notify(const QString& channel, const QString& payload)
{
    if (backend() == Backend::PostgreSQL) {
        Statement send(*this, "SELECT pg_notify(?, ?)");
        send.bind(1, channel);
        send.bind(2, payload);
        send.exec();
    }
}

QList<Notification> Connection::poll_notifications()
{
    return m_driver->poll_notifications();
}

int Connection::notification_socket() const
{
    return m_driver->notification_socket();
}

void Connection::set_commit_hook(std::function<void()> hook)
{
    m_driver->set_commit_hook(std::move(hook));
}

sqlite3* Connection::sqlite_handle() const
{
    return m_driver->sqlite_handle();
}

} // namespace database::sql
