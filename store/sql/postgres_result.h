#pragma once

#include <libpq-fe.h>
#include <memory>

namespace database::sql {

struct PostgresResultDeleter
{
    void operator()(PGresult* result) const { PQclear(result); }
};

// Every libpq result is owned by one of these, so no path leaves one uncleared.
using PostgresResult = std::unique_ptr<PGresult, PostgresResultDeleter>;

} // namespace database::sql
