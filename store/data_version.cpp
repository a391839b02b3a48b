#include "store/data_version.h"

#include "store/dialect.h"
#include "store/sql/error.h"

#include <atomic>
#include <utility>

namespace database {

namespace {

std::atomic<quint64> g_version{1};
std::atomic<quint64> g_generation{1};
std::atomic<quint64> g_commits{0};

} // namespace

quint64 data_version()
{
    return g_version.load(std::memory_order_relaxed);
}

void _note_data_changed()
{
    g_version.fetch_add(1, std::memory_order_relaxed);
}

quint64 _own_commits()
{
    return g_commits.load(std::memory_order_relaxed);
}

quint64 database_generation()
{
    return g_generation.load(std::memory_order_relaxed);
}

void _note_database_replaced()
{
    // First, so a list that sees the new version also sees the new generation.
    g_generation.fetch_add(1, std::memory_order_relaxed);
    _note_data_changed();
}

void _watch_commits(sql::Connection& connection)
{
    // Counted as the commit goes through: a commit that then fails costs one needless reread.
    connection.set_commit_hook([] {
        g_commits.fetch_add(1, std::memory_order_relaxed);
        _note_data_changed();
    });
}

ReadStamp::ReadStamp(std::shared_ptr<sql::Connection> connection, quint64 own_version)
    : m_connection(std::move(connection)), m_marker(_commit_marker(*m_connection)), m_own_version(own_version)
{
}

bool ReadStamp::still_current() const
{
    if (m_connection == nullptr || data_version() != m_own_version) {
        return false;
    }
    try {
        return _commit_marker(*m_connection) == m_marker;
    } catch (const sql::Error&) {
        // A database that cannot be asked now is read again, and that read says why.
        return false;
    }
}

} // namespace database
