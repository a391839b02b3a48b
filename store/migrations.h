#pragma once

#include "store/sql/connection.h"

namespace database {

// Upgrades an older file step by step; every step is guarded by a presence test. When the connection is
// inside a transaction, the work so far is committed before each backup copy and a new transaction begun.
void _apply_migrations(sql::Connection& connection);

} // namespace database
