#pragma once

#include "store/sql/connection.h"

// Which rows of the orders and customers changed since a list last read them: every insert and update
// gives the row a number of one database-wide change sequence that grows in commit order (SQLite: per
// row, PostgreSQL: per statement), and every delete logs the deleted id under such a number. Kept by
// triggers, so that another program writing the same tables is seen too.
namespace database {

// The tables, indexes and triggers, where missing; the change_seq columns must exist.
void _track_row_changes(sql::Connection& connection);

// The highest change number the open transaction sees (0 when nothing was numbered yet). Every
// number at or below it that a commit can still bring is already visible: writers of the numbered
// tables take their numbers one transaction at a time.
qint64 _last_change_seq(sql::Connection& connection);

// The tables that number this database's own changes; they belong to it and are never copied to
// another.
inline constexpr const char* DELETED_ROWS_TABLE = "deleted_rows";
inline constexpr const char* CHANGE_COUNTER_TABLE = "change_counter";

// The row id deleted_rows gives a table emptied whole (PostgreSQL's TRUNCATE); no row has it.
inline constexpr qint64 WHOLE_TABLE_DELETED = 0;

} // namespace database
