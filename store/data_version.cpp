#include "store/data_version.h"

#include "store/sql/error.h"
#include "store/sql/statement.h"

#include <atomic>
#include <sqlite3.h>
#include <utility>

namespace database {

namespace {

std::atomic<quint64> g_version{1};

qint64 file_version(sql::Connection& connection)
{
    sql::Statement query(connection, "PRAGMA data_version");
    query.execute_step();
    return query.column(0).toLongLong();
}

int on_commit(void*)
{
    // Counted before the commit completes: a commit that then fails costs one needless reread.
    _note_data_changed();
    return 0;
}

} // namespace

quint64 data_version()
{
    return g_version.load(std::memory_order_relaxed);
}

void _note_data_changed()
{
    g_version.fetch_add(1, std::memory_order_relaxed);
}

void _watch_commits(sql::Connection& connection)
{
    // SQLite calls the hook only for transactions that wrote, so reads leave the version alone.
    sqlite3_commit_hook(connection.sqlite_handle(), &on_commit, nullptr);
}

ReadStamp::ReadStamp(std::shared_ptr<sql::Connection> connection, quint64 own_version)
    : m_connection(std::move(connection)), m_file_version(file_version(*m_connection)),
      m_own_version(own_version)
{
}

bool ReadStamp::still_current() const
{
    if (m_connection == nullptr || data_version() != m_own_version) {
        return false;
    }
    try {
        return file_version(*m_connection) == m_file_version;
    } catch (const sql::Error&) {
        // A database that cannot be asked now is read again, and that read says why.
        return false;
    }
}

} // namespace database
