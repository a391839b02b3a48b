#pragma once

namespace database {

// CREATE TABLE IF NOT EXISTS for the sixteen tables, in creation order.
extern const char* const SCHEMA_SQL;

} // namespace database
