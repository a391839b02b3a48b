#include "store/sql/postgres_connect.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <new>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <cerrno>
#include <poll.h>
#endif

namespace database::sql {

namespace {

// True when the socket is ready for what libpq waits for before the deadline.
bool wait_for_socket(int socket, bool for_reading, const QDeadlineTimer& deadline)
{
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        const int timeout = remaining < 0 ? -1 : static_cast<int>(std::min<qint64>(remaining, 1 << 30));
#ifdef Q_OS_WIN
        WSAPOLLFD entry{};
        entry.fd = static_cast<SOCKET>(socket);
        entry.events = for_reading ? POLLRDNORM : POLLWRNORM;
        const int result = WSAPoll(&entry, 1, timeout);
        if (result >= 0) {
            return result > 0;
        }
        return false;
#else
        pollfd entry{socket, static_cast<short>(for_reading ? POLLIN : POLLOUT), 0};
        const int result = poll(&entry, 1, timeout);
        if (result >= 0) {
            return result > 0;
        }
        if (errno != EINTR) {
            return false;
        }
#endif
    }
}

} // namespace

ConnectAttempt _connect_within(const char* const* keywords, const char* const* values, int timeout_ms)
{
    // libpq's own connect_timeout is per address and in whole seconds (a host name with an IPv6 and
    // an IPv4 address waits twice); polling here keeps the one bound the user is promised.
    PGconn* connection = PQconnectStartParams(keywords, values, 1);
    if (connection == nullptr) {
        throw std::bad_alloc();
    }
    // Only the verbose form of a refusal carries its SQLSTATE; reset once connected.
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    const QDeadlineTimer deadline = timeout_ms > 0 ? QDeadlineTimer(timeout_ms) : QDeadlineTimer::Forever;
    PostgresPollingStatusType polling =
        PQstatus(connection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (polling == PGRES_POLLING_READING || polling == PGRES_POLLING_WRITING) {
        const int socket = PQsocket(connection);
        if (socket >= 0 && !wait_for_socket(socket, polling == PGRES_POLLING_READING, deadline)) {
            return {connection, true};
        }
        polling = PQconnectPoll(connection);
    }
    return {connection, false};
}

} // namespace database::sql
