#pragma once

#include "store/sql/connection.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace database {

// The application_name this program's connections give the server, one per process.
QString _this_counter_name();

// The PostgreSQL channel the triggers notify on every committed write.
inline constexpr const char* DATA_CHANGED_CHANNEL = "uv_data_changed";
// How often the watcher looks by itself (the SQLite file; the server's socket wakes it at once).
inline constexpr int CHANGE_CHECK_INTERVAL_MS = 500;
// How long a failed connect keeps the watcher from trying again.
inline constexpr int RECONNECT_PAUSE_MS = 3000;

// Makes the commits of other programs on the database count in data_version(), so that the lists
// read again on their next showing, as after this program's own saves, and never without a commit.
// Lives on a thread with an event loop (the main one).
class ChangeWatcher
{
public:
    ChangeWatcher();
    ~ChangeWatcher();
    ChangeWatcher(const ChangeWatcher&) = delete;
    ChangeWatcher& operator=(const ChangeWatcher&) = delete;

    // Looks now, as a screen about to be shown asks; a lost server connection is made again here,
    // where the screen is about to need the server anyway, never from the timer, which would hold
    // the window up for the connect time-out while the server is away.
    void check();

private:
    // The timer's look: nothing that may wait for the network.
    void _tick();
    void _open(const sql::ConnectionOptions& options);
    void _close();
    void _read_notifications();
    void _compare_file_counter();

    QTimer m_timer;
    sql::ConnectionOptions m_options;
    bool m_opened = false;
    // PostgreSQL: the listening connection; null until it could be made.
    std::unique_ptr<sql::Connection> m_listener;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // A listening connection was lost: its replacement counts as a change.
    bool m_lost = false;
    // Since the last failed attempt to connect, so that a server away is not asked at every showing.
    QElapsedTimer m_since_failure;
    // SQLite: the file's change counter, this program's commits and version when last looked at.
    std::optional<quint32> m_file_counter;
    quint64 m_own_commits = 0;
    quint64 m_own_version = 0;
};

} // namespace database
