#pragma once

namespace database {

// CREATE TABLE IF NOT EXISTS for the sixteen tables and stored_files, in creation order. stored_files
// holds the files under assets/ for the other counters of a server; a SQLite file keeps it empty (its
// data folder is the only copy), so that both backends have the same tables to copy between them.
extern const char* const SCHEMA_SQL;
// The same tables for PostgreSQL, created whole: no older database there needs migrating.
extern const char* const POSTGRES_SCHEMA_SQL;

// The layout the program writes, kept in schema_info on both backends; a database of a higher
// version was written by a newer program.
inline constexpr int SCHEMA_VERSION = 1;
// One row, id 1.
inline constexpr const char* SCHEMA_INFO_SQL =
    "CREATE TABLE IF NOT EXISTS schema_info (id INTEGER PRIMARY KEY, version INTEGER NOT NULL)";

} // namespace database
