#pragma once

#include <SQLiteCpp/Database.h>

namespace database {

// Upgrades an older file step by step; every step is guarded by a presence test.
void _apply_migrations(SQLite::Database& connection);

} // namespace database
