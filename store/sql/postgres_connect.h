#pragma once

#include <libpq-fe.h>

namespace database::sql {

struct ConnectAttempt
{
    // Never null; the caller checks PQstatus and PQfinishes it.
    PGconn* connection;
    // The bound passed before the server answered (PQstatus is then not CONNECTION_OK either).
    bool timed_out;
};

// PQconnectdbParams (expand_dbname on) with the whole attempt, every address of every host
// included, bounded by `timeout_ms` (0: no bound), and the server's refusal told with its SQLSTATE.
ConnectAttempt _connect_within(const char* const* keywords, const char* const* values, int timeout_ms);

} // namespace database::sql
