#include "store/sql/postgres_connection.h"

#include "store/sql/connection_options.h"
#include "store/sql/postgres_connect.h"
#include "store/sql/postgres_messages.h"
#include "store/sql/postgres_statement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace database::sql {

namespace {

QString postgres_text(const char* text)
{
    return QString::fromUtf8(text != nullptr ? text : "").trimmed();
}

// libpq does not put the password into its messages; this keeps it so should one ever quote it.
// Very short ones are left, as removing them would garble the text and hide nothing.
QString without_password(QString message, const std::string& password)
{
    if (password.size() >= 4) {
        message.replace(QString::fromStdString(password), QStringLiteral("***"));
    }
    return message;
}

QString server_of(const PGconn* connection)
{
    return QStringLiteral("%1:%2").arg(postgres_text(PQhost(connection)), postgres_text(PQport(connection)));
}

QString target_of(const PGconn* connection)
{
    return server_of(connection) + QLatin1Char('/') + postgres_text(PQdb(connection));
}

// word: upper case.
bool starts_with_word(const std::string& sql, const char* word)
{
    std::size_t at = sql.find_first_not_of(" \t\r\n");
    for (const char* letter = word; *letter != '\0'; ++letter, ++at) {
        if (at >= sql.size() || (sql[at] != *letter && sql[at] != *letter - 'A' + 'a')) {
            return false;
        }
    }
    return true;
}

bool has_prefix(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

PostgresConnection::PostgresConnection(const ConnectionOptions& options)
{
    const QByteArray conninfo = options.conninfo.toUtf8();
    // Without libpq's reason: it may quote the part it could not read, which can be the password.
    PQconninfoOption* parsed = PQconninfoParse(conninfo.constData(), nullptr);
    if (parsed == nullptr) {
        throw Error(Backend::PostgreSQL, 0, "08001",
                    QStringLiteral("PostgreSQL: the connection address cannot be read"));
    }
    for (const PQconninfoOption* option = parsed; option->keyword != nullptr; ++option) {
        if (option->val != nullptr && std::strcmp(option->keyword, "password") == 0) {
            m_password = option->val;
        }
    }
    PQconninfoFree(parsed);

    // Keywords before dbname give way to what the expanded conninfo says, so an administrator's
    // own keepalive settings win; those after it override it, and only the first dbname is expanded.
    // A server that stops answering mid-use (a cable pulled, a computer switched off) ends the
    // connection within seconds instead of the system's TCP time-out of many minutes.
    std::vector<const char*> keywords{"keepalives",       "keepalives_idle",  "keepalives_interval",
                                      "keepalives_count", "tcp_user_timeout", "dbname"};
    std::vector<const char*> values{"1", "10", "2", "3", "5000", conninfo.constData()};
    const QByteArray database = options.database.toUtf8();
    const QByteArray application_name = options.application_name.toUtf8();
    if (!database.isEmpty()) {
        keywords.push_back("dbname");
        values.push_back(database.constData());
    }
    if (!application_name.isEmpty()) {
        keywords.push_back("application_name");
        values.push_back(application_name.constData());
    }
    keywords.push_back("client_encoding");
    values.push_back("UTF8");
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    const ConnectAttempt attempt =
        _connect_within(keywords.data(), values.data(), options.connect_timeout_ms);
    m_connection = attempt.connection;
    m_description = target_of(m_connection);
    m_server = server_of(m_connection);
    if (attempt.timed_out || PQstatus(m_connection) != CONNECTION_OK) {
        // The verbose message carries the server's SQLSTATE (a refused password among them).
        const QString text = attempt.timed_out
                                 ? QStringLiteral("no answer within %1 ms").arg(options.connect_timeout_ms)
                                 : postgres_text(PQerrorMessage(m_connection));
        // Any other refusal (a missing database, too many connections) leaves the program without a
        // connection all the same; its own code stays in the text for the log.
        std::string sqlstate = _sqlstate_in_message(text);
        if (sqlstate.rfind("28", 0) != 0) {
            sqlstate = "08001";
        }
        Error error(
            Backend::PostgreSQL, 0, sqlstate,
            without_password(m_description + QStringLiteral(": ") + _without_location(text), m_password));
        error.set_server(m_server);
        PQfinish(m_connection);
        throw error;
    }
    PQsetErrorVerbosity(m_connection, PQERRORS_DEFAULT);
    // Server notices (DROP ... IF EXISTS and the like) would otherwise go to stderr.
    PQsetNoticeProcessor(
        m_connection, [](void*, const char*) {}, nullptr);
    // The placeholder translation reads strings the standard way; bytea comes back as hex. One
    // round trip for all.
    std::string setup = "SET standard_conforming_strings = on; SET bytea_output = hex";
    if (options.busy_timeout_ms > 0) {
        setup += "; SET lock_timeout = " + std::to_string(options.busy_timeout_ms);
    }
    if (options.statement_timeout_ms > 0) {
        setup += "; SET statement_timeout = " + std::to_string(options.statement_timeout_ms);
    }
    try {
        run(setup);
    } catch (...) {
        PQfinish(m_connection);
        throw;
    }
}

PostgresConnection::~PostgresConnection()
{
    PQfinish(m_connection);
}

PostgresResult PostgresConnection::run(const std::string& sql)
{
    prepare_for_command();
    const PGTransactionStatusType before = PQtransactionStatus(m_connection);
    PostgresResult result(PQexec(m_connection, sql.c_str()));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
        throw failure(result.get());
    }
    note_command(result.get());
    if (std::strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0) {
        m_wrote = false;
    }
    note_transaction_end();
    // COMMIT in a failed transaction rolls back and reports success.
    if (before == PQTRANS_INERROR && std::strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0 &&
        !starts_with_word(sql, "ROLLBACK") && !starts_with_word(sql, "ABORT")) {
        throw Error(Backend::PostgreSQL, 0, "25P02",
                    QStringLiteral("the transaction was rolled back, because a statement in it had failed"));
    }
    return result;
}

int PostgresConnection::exec(const std::string& sql)
{
    run(sql);
    return m_changes;
}

std::unique_ptr<StatementDriver> PostgresConnection::prepare(const std::string& sql)
{
    return std::make_unique<PostgresStatement>(*this, sql);
}

qint64 PostgresConnection::last_insert_id()
{
    // lastval() fails, and fails the open transaction with it, before this session used a sequence.
    // A statement still reading may hold the tag of an insert.
    prepare_for_command();
    if (!m_inserted) {
        return 0;
    }
    const PostgresResult result = run("SELECT lastval()");
    return std::strtoll(PQgetvalue(result.get(), 0, 0), nullptr, 10);
}

bool PostgresConnection::in_transaction() const
{
    PGTransactionStatusType status = PQtransactionStatus(m_connection);
    if (status == PQTRANS_ACTIVE) {
        status = m_status_before_reading;
    }
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

void PostgresConnection::set_busy_timeout(int milliseconds)
{
    run("SET lock_timeout = " + std::to_string(std::max(milliseconds, 0)));
}

void PostgresConnection::set_statement_timeout(int milliseconds)
{
    run("SET statement_timeout = " + std::to_string(std::max(milliseconds, 0)));
}

QList<Notification> PostgresConnection::poll_notifications()
{
    // Reads what the socket holds without waiting; a statement reading rows is not disturbed.
    if (PQconsumeInput(m_connection) == 0) {
        throw failure(nullptr);
    }
    QList<Notification> received;
    while (PGnotify* notification = PQnotifies(m_connection)) {
        received.append({QString::fromUtf8(notification->relname), QString::fromUtf8(notification->extra),
                         notification->be_pid});
        PQfreemem(notification);
    }
    return received;
}

void PostgresConnection::prepare_for_command()
{
    if (m_reading != nullptr) {
        m_reading->keep_remaining_rows();
    }
    // DEALLOCATE is refused in a failed transaction, so the names wait for the next chance.
    const PGTransactionStatusType status = PQtransactionStatus(m_connection);
    if (m_stale_statements.empty() || (status != PQTRANS_IDLE && status != PQTRANS_INTRANS)) {
        return;
    }
    std::string sql;
    for (const std::string& name : m_stale_statements) {
        sql += "DEALLOCATE " + name + ";";
    }
    m_stale_statements.clear();
    // A failure here leaves a name unused for the rest of the session, nothing more.
    const PostgresResult result(PQexec(m_connection, sql.c_str()));
}

void PostgresConnection::start_reading(PostgresStatement* statement)
{
    m_status_before_reading = PQtransactionStatus(m_connection);
    m_reading = statement;
}

void PostgresConnection::stop_reading(PostgresStatement* statement)
{
    if (m_reading == statement) {
        m_reading = nullptr;
        note_transaction_end();
    }
}

void PostgresConnection::note_transaction_end()
{
    // Idle after a command that wrote: it committed, by itself or as the COMMIT of its transaction.
    if (m_wrote && PQtransactionStatus(m_connection) == PQTRANS_IDLE) {
        m_wrote = false;
        if (m_commit_hook) {
            m_commit_hook();
        }
    }
}

std::string PostgresConnection::next_statement_name()
{
    return "uv_statement_" + std::to_string(++m_statement_count);
}

void PostgresConnection::deallocate(const std::string& name)
{
    m_stale_statements.push_back(name);
    // Not while another statement reads: that would move its rows aside just for this.
    if (m_reading == nullptr && PQstatus(m_connection) == CONNECTION_OK) {
        prepare_for_command();
    }
}

void PostgresConnection::note_command(PGresult* result)
{
    const char* tag = PQcmdStatus(result);
    const bool inserted = has_prefix(tag, "INSERT ");
    if (inserted || has_prefix(tag, "UPDATE ") || has_prefix(tag, "DELETE ") || has_prefix(tag, "MERGE ")) {
        m_changes = std::atoi(PQcmdTuples(result));
        m_inserted = m_inserted || inserted;
        m_wrote = true;
    }
}

Error PostgresConnection::failure(const PGresult* result) const
{
    const char* code = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string sqlstate = code != nullptr ? code : "";
    // The server's own words and detail on one line, without the severity and the query excerpt.
    QString message =
        result != nullptr ? postgres_text(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    const QString detail =
        result != nullptr ? postgres_text(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)) : QString();
    if (!detail.isEmpty()) {
        message += QStringLiteral(" (") + detail + QLatin1Char(')');
    }
    if (message.isEmpty() && result != nullptr) {
        message = postgres_text(PQresultErrorMessage(result));
    }
    if (message.isEmpty()) {
        message = postgres_text(PQerrorMessage(m_connection));
    }
    // Failures libpq finds itself (the server gone) carry no SQLSTATE, and the server may end a
    // session under a code of another class (an idle transaction's time-out); the connection is gone
    // either way, the server's code stays in the text.
    if (PQstatus(m_connection) == CONNECTION_BAD &&
        !Error(Backend::PostgreSQL, 0, sqlstate, QString()).is_connection_failure()) {
        if (!sqlstate.empty()) {
            message += QStringLiteral(" [%1]").arg(QString::fromStdString(sqlstate));
        }
        sqlstate = "08006";
    }
    const bool lost = Error(Backend::PostgreSQL, 0, sqlstate, QString()).is_connection_failure();
    if (lost) {
        message = m_description + QStringLiteral(": ") + message;
    }
    Error error(Backend::PostgreSQL, 0, sqlstate, without_password(message, m_password));
    if (lost) {
        error.set_server(m_server);
    }
    return error;
}

std::unique_ptr<ConnectionDriver> _open_postgres(const ConnectionOptions& options)
{
    return std::make_unique<PostgresConnection>(options);
}

} // namespace database::sql
