#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// What a user is told when a store operation fails.
namespace database {

// SQLite: the file is held by another program on this computer.
inline constexpr const char* DATABASE_BUSY_TEXT =
    "База данных занята другой программой. Закройте её и повторите.";
// PostgreSQL: another counter holds the rows (or the numbering) longer than BUSY_TIMEOUT_MS.
inline constexpr const char* SERVER_BUSY_TEXT =
    "Данные заняты другим рабочим местом. Повторите через несколько секунд.";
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
// "Нет связи с сервером базы данных {server}. ...", server being host:port.
QString server_unreachable_text(const QString& server);
// The server refused the user name or the password.
QString server_login_refused_text(const QString& server);

// Store failures in Russian with what to do; any other failure's own text. Never the server's own
// words for a failed connection, nor a password.
QString user_message(const std::exception& error);
QString user_message(std::exception_ptr failure);

} // namespace database
