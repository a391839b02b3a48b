#pragma once

#include "store/sql/backend.h"
#include "store/sql/connection_options.h"
#include "store/sql/notification.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>

struct sqlite3;

// The store's connection layer: SQLite (the embedded default) and a PostgreSQL server through one
// small interface. Failures raise database::sql::Error.
namespace database::sql {

class ConnectionDriver;

// One open connection. Movable, not copyable; a Statement must not outlive its Connection. Not for
// use from two threads at once.
class Connection
{
public:
    // Opens the file or connects to the server; raises Error (is_connection_failure() when it
    // cannot be reached) with a message that names host:port/dbname and never the password.
    explicit Connection(const ConnectionOptions& options);
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    ~Connection();

    Backend backend() const;
    // The file's path, or host:port/dbname.
    QString description() const;

    // Runs statements without parameters (several, separated by ';'); returns changes().
    int exec(const char* sql);
    int exec(std::string_view sql);
    int exec(const QString& sql);

    // SQLite: the rowid of the last insert. PostgreSQL: lastval(), the value this session last took
    // from any sequence, which is the new id for a table with an identity id; 0 before the first
    // insert. INSERT ... RETURNING id reads the id on both and is the one to prefer.
    qint64 last_insert_id();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    bool in_transaction() const;

    // See ConnectionOptions. On PostgreSQL these are session settings, so a change made inside a
    // transaction that rolls back is undone with it.
    void set_busy_timeout(int milliseconds);
    void set_statement_timeout(int milliseconds);

    // A table (not a view) of that name in the main schema (PostgreSQL: the current schema).
    bool table_exists(const QString& table);
    bool column_exists(const QString& table, const QString& column);

    // PostgreSQL LISTEN/NOTIFY; SQLite has none, so there these do nothing and nothing arrives.
    void listen(const QString& channel);
    // Sent when the transaction commits (at once outside one); never after a rollback.
    void notify(const QString& channel, const QString& payload = {});
    // Whatever has arrived so far; does not wait.
    QList<Notification> poll_notifications();
    // The socket to watch (QSocketNotifier) for arriving notifications; -1 on SQLite.
    int notification_socket() const;

    // Called once for every transaction that ran an INSERT, UPDATE or DELETE (one that changed no
    // row too, as SQLite counts it), when it commits, also for such a statement run outside a
    // transaction; never for a read or a rollback. SQLite calls it just before the
    // commit completes, so a commit that then fails has called it too. An empty hook removes it.
    void set_commit_hook(std::function<void()> hook);

    // For SQLite's own functions and hooks; nullptr on PostgreSQL.
    sqlite3* sqlite_handle() const;

private:
    friend class Statement;

    std::unique_ptr<ConnectionDriver> m_driver;
};

} // namespace database::sql
