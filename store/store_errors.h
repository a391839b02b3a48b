#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// What a user is told when a store operation fails.
namespace database {

inline constexpr const char* DATABASE_BUSY_TEXT =
    "База данных занята другой программой. Закройте её и повторите.";
// How long a connection waits for another one's lock before it gives up: short enough that the user
// hears about a busy file within a few seconds.
inline constexpr int BUSY_TIMEOUT_MS = 3500;

// A number another document already has; what() is "номер {number} уже занят.", for the user after
// "Не удалось сохранить заказ: ".
class NumberTakenError : public std::runtime_error
{
public:
    explicit NumberTakenError(const QString& number);
};

// A save or a status change of a document another counter changed since it was read; what() is the
// whole text for the user.
class DocumentChangedError : public std::runtime_error
{
public:
    DocumentChangedError(bool proposal, const QString& number);
};

// True for a database held by another connection (SQLITE_BUSY, SQLITE_LOCKED).
bool is_busy_failure(const std::exception& error);
// True for a failure of SQLite itself, the busy file included.
bool is_database_failure(const std::exception& error);
// Store failures in Russian with what to do; any other failure's own text.
QString user_message(const std::exception& error);
QString user_message(std::exception_ptr failure);

} // namespace database
