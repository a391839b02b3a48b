#include "store/change_watcher.h"

#include "store/data_version.h"
#include "store/database.h"
#include "store/sql/error.h"

#include <QSocketNotifier>
#include <QUuid>
#include <QtEndian>

#include <sqlite3.h>
#include <utility>

namespace database {

namespace {

// SQLite's file header keeps a counter that every committed write transaction in rollback-journal
// mode moves by one (bytes 24 to 27, big-endian). Read through a connection opened for the look and
// closed again: one held open would, on Windows, stop a restored copy from being put in place of
// the database. Read with SQLite's own file handle, as closing a handle of our own would drop the
// locks this process's other connections hold on the file (POSIX locks belong to the process).
constexpr int FILE_COUNTER_OFFSET = 24;

std::optional<quint32> file_counter(const QString& path)
{
    try {
        sql::Connection connection(sql::ConnectionOptions::sqlite_file(path, sql::OPEN_READONLY));
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(connection.sqlite_handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
                SQLITE_OK ||
            file == nullptr || file->pMethods == nullptr) {
            return std::nullopt;
        }
        unsigned char bytes[4] = {};
        if (file->pMethods->xRead(file, bytes, sizeof bytes, FILE_COUNTER_OFFSET) != SQLITE_OK) {
            return std::nullopt;
        }
        return qFromBigEndian<quint32>(bytes);
    } catch (const sql::Error&) {
        // No file yet, or none to be read now: the next look compares again.
        return std::nullopt;
    }
}

bool same_database(const sql::ConnectionOptions& one, const sql::ConnectionOptions& other)
{
    return one.backend == other.backend && one.path == other.path && one.conninfo == other.conninfo &&
           one.database == other.database;
}

} // namespace

QString _this_counter_name()
{
    static const QString name = QStringLiteral("uv-vestra-") + QUuid::createUuid().toString(QUuid::Id128);
    return name;
}

ChangeWatcher::ChangeWatcher()
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { _tick(); });
    m_timer.start(CHANGE_CHECK_INTERVAL_MS);
    check();
}

ChangeWatcher::~ChangeWatcher() = default;

void ChangeWatcher::check()
{
    sql::ConnectionOptions options;
    try {
        options = connection_options();
    } catch (const std::exception&) {
        // Settings that cannot be read now are read again next time.
        return;
    }
    const bool reconnect = m_options.backend == sql::Backend::PostgreSQL && m_listener == nullptr &&
                           (!m_since_failure.isValid() || m_since_failure.hasExpired(RECONNECT_PAUSE_MS));
    if (!m_opened || !same_database(options, m_options) || reconnect) {
        _open(options);
    }
    _tick();
}

void ChangeWatcher::_tick()
{
    if (!m_opened) {
        return;
    }
    if (m_options.backend == sql::Backend::SQLite) {
        _compare_file_counter();
    } else {
        _read_notifications();
    }
}

void ChangeWatcher::_open(const sql::ConnectionOptions& options)
{
    const bool switched = m_opened && !same_database(options, m_options);
    _close();
    m_options = options;
    m_opened = true;
    if (switched) {
        // Another database: whatever the lists hold came from the old one.
        _note_data_changed();
    }
    if (options.backend == sql::Backend::SQLite) {
        m_file_counter = file_counter(options.path);
        m_own_commits = _own_commits();
        m_own_version = data_version();
        return;
    }
    try {
        auto listener = std::make_unique<sql::Connection>(options);
        listener->listen(DATA_CHANGED_CHANNEL);
        m_notifier =
            std::make_unique<QSocketNotifier>(listener->notification_socket(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [this] { _read_notifications(); });
        m_listener = std::move(listener);
    } catch (const sql::Error&) {
        // The server is away; the next showing of a screen tries again, and the screen says why.
        m_notifier.reset();
        m_lost = true;
        m_since_failure.start();
        return;
    }
    if (std::exchange(m_lost, false)) {
        // What was committed while no connection listened is not known.
        _note_data_changed();
    }
}

void ChangeWatcher::_close()
{
    m_notifier.reset();
    m_listener.reset();
}

void ChangeWatcher::_read_notifications()
{
    if (m_listener == nullptr) {
        return;
    }
    QList<sql::Notification> received;
    try {
        received = m_listener->poll_notifications();
    } catch (const sql::Error&) {
        _close();
        // Whatever the lists hold may be old now: their next showing reads, and says why it fails.
        if (!std::exchange(m_lost, true)) {
            _note_data_changed();
        }
        return;
    }
    // This program's own commits were counted as they went through.
    for (const sql::Notification& notification : received) {
        if (notification.payload != _this_counter_name()) {
            _note_data_changed();
            return;
        }
    }
}

void ChangeWatcher::_compare_file_counter()
{
    const std::optional<quint32> counter = file_counter(m_options.path);
    const quint64 commits = _own_commits() - m_own_commits;
    // A file put in place of the database was counted when it was; its counter says nothing then.
    const bool noted = data_version() - m_own_version > commits;
    if (counter && m_file_counter && !noted) {
        // More commits than this program's own: another program's. A commit of ours that wrote no
        // page moves no counter and may hide one of theirs until their next.
        const quint32 file_commits = *counter - *m_file_counter;
        if (file_commits > commits) {
            _note_data_changed();
        }
    }
    m_file_counter = counter;
    m_own_commits = _own_commits();
    m_own_version = data_version();
}

} // namespace database
