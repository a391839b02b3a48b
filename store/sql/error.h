#pragma once

#include "store/sql/backend.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace database::sql {

// A failure of either backend, with the backend's own code. what() is the message with the code.
class Error : public std::runtime_error
{
public:
    // sqlite_code: SQLite's extended result code (0 on PostgreSQL); sqlstate: PostgreSQL's
    // five-character SQLSTATE (empty on SQLite, and for a failure libpq gives no code).
    Error(Backend backend, int sqlite_code, std::string sqlstate, const QString& message);

    Backend backend() const { return m_backend; }
    int sqlite_code() const { return m_sqlite_code; }
    const std::string& sqlstate() const { return m_sqlstate; }
    // The backend's text, without the code.
    const QString& message() const { return m_message; }

    // Another connection's lock outlasted the busy time-out, the statement its time-out, or the
    // server gave up on a deadlock or a serialization conflict: trying again may succeed.
    bool is_busy() const;
    // A UNIQUE or PRIMARY KEY constraint refused the row.
    bool is_unique_violation() const;
    // The server (or the SQLite file) cannot be reached, or the connection broke.
    bool is_connection_failure() const;
    // The server refused the user name or the password (or this client for that user).
    bool is_authentication_failure() const;
    bool is_read_only() const;
    bool is_disk_full() const;

    // PostgreSQL: "host:port" of the server a connection failure concerns, for the user's message;
    // empty when not known (and on SQLite).
    const QString& server() const { return m_server; }
    void set_server(const QString& server) { m_server = server; }

private:
    Backend m_backend;
    int m_sqlite_code;
    std::string m_sqlstate;
    QString m_message;
    QString m_server;
};

// A call the layer refuses (a parameter index out of range, a column read without a row).
Error _misuse(Backend backend, const QString& message);

} // namespace database::sql
