#include "store/dialect.h"

#include "store/sql/statement.h"

namespace database {

namespace {

bool on_sqlite(const sql::Connection& connection)
{
    return connection.backend() == sql::Backend::SQLite;
}

// SQLite folds only Latin letters. PostgreSQL's lower() does the same in the "C" collation, whatever
// the column's own (in any other it folds by the locale), and runs many times faster than a
// translate() of the alphabet: a search through 50,000 customers took 260 ms with that, 27 with this.
QString latin_lower(const QString& text)
{
    return QStringLiteral("lower((%1) COLLATE \"C\")").arg(text);
}

} // namespace

QString _like(const sql::Connection& connection, const QString& text, const QString& pattern)
{
    if (on_sqlite(connection)) {
        return QStringLiteral("%1 LIKE %2").arg(text, pattern);
    }
    // PostgreSQL's LIKE would take a backslash as its escape.
    return QStringLiteral("%1 LIKE %2 ESCAPE ''").arg(latin_lower(text), latin_lower(pattern));
}

QString _contains(const sql::Connection& connection, const QString& haystack, const QString& needle)
{
    return QStringLiteral("%1(%2, %3) > 0").arg(on_sqlite(connection) ? "instr" : "strpos", haystack, needle);
}

QString _for_update(const sql::Connection& connection)
{
    return on_sqlite(connection) ? QString() : QStringLiteral(" FOR UPDATE");
}

void _sqlite_setting(sql::Connection& connection, const char* statement)
{
    if (on_sqlite(connection)) {
        connection.exec(statement);
    }
}

void _server_setting(sql::Connection& connection, const char* statement)
{
    if (!on_sqlite(connection)) {
        connection.exec(statement);
    }
}

void _read_one_state(sql::Connection& connection)
{
    // PostgreSQL's default gives each statement a snapshot of its own.
    if (!on_sqlite(connection)) {
        connection.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    }
}

QVariant _commit_marker(sql::Connection& connection)
{
    sql::Statement query(connection, on_sqlite(connection) ? "PRAGMA data_version"
                                                           : "SELECT counter FROM data_changes WHERE id = 1");
    return query.execute_step() ? query.column(0) : QVariant();
}

} // namespace database
