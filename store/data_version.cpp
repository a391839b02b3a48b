#include "store/data_version.h"

#include <atomic>
#include <sqlite3.h>

namespace database {

namespace {

std::atomic<quint64> g_version{1};

int on_commit(void*)
{
    // Counted before the commit completes: a commit that then fails costs one needless reread.
    g_version.fetch_add(1, std::memory_order_relaxed);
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

void _watch_commits(SQLite::Database& connection)
{
    // SQLite calls the hook only for transactions that wrote, so reads leave the version alone.
    sqlite3_commit_hook(connection.getHandle(), &on_commit, nullptr);
}

} // namespace database
