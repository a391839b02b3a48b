#pragma once

#include <QString>

#include <exception>

// What a user is told when a store operation fails.
namespace database {

inline constexpr const char* DATABASE_BUSY_TEXT =
    "База данных занята другой программой. Закройте её и повторите.";
// How long a connection waits for another one's lock before it gives up: short enough that the user
// hears about a busy file within a few seconds.
inline constexpr int BUSY_TIMEOUT_MS = 3500;

// True for a database held by another connection (SQLITE_BUSY, SQLITE_LOCKED).
bool is_busy_failure(const std::exception& error);
// True for a failure of SQLite itself, the busy file included.
bool is_database_failure(const std::exception& error);
// Store failures in Russian with what to do; any other failure's own text.
QString user_message(const std::exception& error);
QString user_message(std::exception_ptr failure);

} // namespace database
