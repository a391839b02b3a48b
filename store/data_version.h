#pragma once

#include <QtGlobal>

#include <SQLiteCpp/Database.h>

namespace database {

// Grows whenever a write is committed on a connection of this program (and when a file is put in
// place of the database); a list read at one version holds what the database holds while the
// version stays the same.
quint64 data_version();
// Counts a change that no commit of ours reports.
void _note_data_changed();
// Makes every commit on the connection count as a change.
void _watch_commits(SQLite::Database& connection);

} // namespace database
