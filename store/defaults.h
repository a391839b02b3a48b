#pragma once

#include <SQLiteCpp/Database.h>

namespace database {

// Inserts the default rows that are missing.
void _seed_defaults(SQLite::Database& connection);

} // namespace database
