#pragma once

#include "store/sql/driver.h"
#include "store/sql/error.h"
#include "store/sql/postgres_result.h"

#include <libpq-fe.h>
#include <string>
#include <utility>
#include <vector>

namespace database::sql {

class PostgresStatement;

// One libpq connection. Commands run one at a time: a statement reading its rows one by one
// (single-row mode) holds the connection, and any other command first moves that statement's
// remaining rows into its own memory (see PostgresStatement).
class PostgresConnection final : public ConnectionDriver
{
public:
    explicit PostgresConnection(const ConnectionOptions& options);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    Backend backend() const override { return Backend::PostgreSQL; }
    QString description() const override { return m_description; }
    int exec(const std::string& sql) override;
    std::unique_ptr<StatementDriver> prepare(const std::string& sql) override;
    qint64 last_insert_id() override;
    int changes() const override { return m_changes; }
    bool in_transaction() const override;
    void set_busy_timeout(int milliseconds) override;
    void set_statement_timeout(int milliseconds) override;
    QList<Notification> poll_notifications() override;
    int notification_socket() const override { return PQsocket(m_connection); }
    sqlite3* sqlite_handle() const override { return nullptr; }
    void set_commit_hook(std::function<void()> hook) override { m_commit_hook = std::move(hook); }

    // For PostgresStatement.
    PGconn* handle() const { return m_connection; }
    // Frees the connection for a new command: another statement's rows are moved aside, statements
    // that went while the transaction was failed are deallocated.
    void prepare_for_command();
    // `statement` now reads its rows from the connection, or has stopped.
    void start_reading(PostgresStatement* statement);
    void stop_reading(PostgresStatement* statement);
    std::string next_statement_name();
    void deallocate(const std::string& name);
    // Remembers what an INSERT, UPDATE or DELETE changed.
    void note_command(PGresult* result);
    // Calls the commit hook when the connection went idle after rows were changed.
    void note_transaction_end();
    // The failure of `result` (or of the connection when it is null) as an Error.
    Error failure(const PGresult* result) const;

private:
    PostgresResult run(const std::string& sql);

    PGconn* m_connection = nullptr;
    QString m_description;
    // host:port, for the user's message when the server cannot be reached.
    QString m_server;
    std::string m_password;
    PostgresStatement* m_reading = nullptr;
    PGTransactionStatusType m_status_before_reading = PQTRANS_IDLE;
    std::vector<std::string> m_stale_statements;
    quint64 m_statement_count = 0;
    int m_changes = 0;
    bool m_inserted = false;
    // A write ran since the last commit or rollback.
    bool m_wrote = false;
    std::function<void()> m_commit_hook;
};

} // namespace database::sql
