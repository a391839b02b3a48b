#pragma once

#include <QString>

namespace database::sql {

// A NOTIFY received on a PostgreSQL connection that LISTENs on its channel.
struct Notification
{
    QString channel;
    QString payload;
    // The server process of the connection that sent it.
    int sender_pid = 0;
};

} // namespace database::sql
