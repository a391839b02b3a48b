/*
 * Turns a caught exception into the text a user reads, and tells callers whether it is a busy
 * database or a database failure at all. user_message tests the causes in a fixed order and the
 * first match wins: a busy database, errors that are no sql::Error, the server's login and
 * connection failures, SQLite's own codes, and last a general text that carries the raw detail.
 * Moving a test can therefore change what the user is told.
 */
#include "store/store_errors.h"

#include "base/log.h"
#include "store/sql/error.h"

#include <sqlite3.h>

namespace database {

namespace {

// Null for an exception of any other type. The pointer leads into the caught exception, so it must
// not outlive the catch block.
const sql::Error* store_error(const std::exception& error)
{
    return dynamic_cast<const sql::Error*>(&error);
}

// SQLite's primary result code; -1 for a failure of the server or of anything else.
int sqlite_code(const sql::Error& error)
{
    // An extended code keeps its primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, SQLITE_IOERR.
    return error.backend() == sql::Backend::SQLite ? (error.sqlite_code() & 0xff) : -1;
}

} // namespace

NumberTakenError::NumberTakenError(const QString& number)
    : std::runtime_error(QStringLiteral("номер %1 уже занят.").arg(number).toStdString())
{
}

DocumentChangedError::DocumentChangedError(bool proposal, const QString& number)
    : std::runtime_error(
          (proposal ? QStringLiteral("КП %1 изменено на другом рабочем месте. Откройте его заново.")
                    : QStringLiteral("Заказ %1 изменён на другом рабочем месте. Откройте его заново."))
              .arg(number)
              .toStdString())
{
}

QString server_unreachable_text(const QString& server)
{
    return QStringLiteral("Нет связи с сервером базы данных %1. Проверьте сеть и настройки подключения.")
        .arg(server);
}

QString server_login_refused_text(const QString& server)
{
    return QStringLiteral("Сервер базы данных %1 не принял имя пользователя или пароль. Проверьте настройки "
                          "подключения.")
        .arg(server);
}

bool is_busy_failure(const std::exception& error)
{
    if (const sql::Error* failure = store_error(error); failure != nullptr && failure->is_busy()) {
        return true;
    }
    // Some callers pass SQLite's text on inside an error of their own.
    const QString text = QString::fromUtf8(error.what());
    // Looked for anywhere in the text, so words a caller put in front do not matter.
    return text.contains(QLatin1String("database is locked")) ||
           text.contains(QLatin1String("database table is locked")) ||
           text.contains(QLatin1String("database is busy"));
}

bool is_database_failure(const std::exception& error)
{
    return store_error(error) != nullptr || is_busy_failure(error);
}

QString user_message(const std::exception& error)
{
    const sql::Error* failure = store_error(error);
    const bool on_server = failure != nullptr && failure->backend() == sql::Backend::PostgreSQL;
    // Comes before the null check on failure, so a busy text inside another error type still gets
    // the busy message; on_server is false then, which picks the SQLite wording.
    if (is_busy_failure(error)) {
        return QString::fromUtf8(on_server ? SERVER_BUSY_TEXT : DATABASE_BUSY_TEXT);
    }
    const QString detail = QString::fromUtf8(error.what());
    if (failure == nullptr) {
        return detail;
    }
    if (on_server && failure->is_authentication_failure()) {
        return server_login_refused_text(failure->server());
    }
    if (on_server && failure->is_connection_failure()) {
        // libpq's own words stay in the log: they name addresses and options the user need not read.
        if (failure->server().isEmpty()) {
            return QStringLiteral("Адрес сервера базы данных не удаётся прочитать. Проверьте настройки "
                                  "подключения.");
        }
        return server_unreachable_text(failure->server());
    }
    // -1 for a server error, so the comparisons with SQLite's codes below cannot match it.
    const int code = sqlite_code(*failure);
    if (failure->is_read_only() || code == SQLITE_PERM) {
        return QStringLiteral("База данных открыта только для чтения. Проверьте права на папку данных и "
                              "повторите.");
    }
    if (failure->is_disk_full()) {
        return QStringLiteral("На диске не хватает места для базы данных. Освободите место и повторите.");
    }
    // A server's failed connection has returned above, so this wording, which speaks of the data
    // folder, is for SQLite.
    if (failure->is_connection_failure()) {
        return QStringLiteral("Не удалось открыть базу данных. Проверьте, что папка данных доступна, и "
                              "повторите.");
    }
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        return QStringLiteral("База данных повреждена. Восстановите её из резервной копии в разделе "
                              "«Настройки».");
    }
    if (code == SQLITE_IOERR) {
        return QStringLiteral("Ошибка чтения или записи базы данных. Проверьте диск и повторите.");
    }
    return QStringLiteral("Ошибка базы данных (%1). Повторите; если не поможет, создайте архив "
                          "поддержки в разделе «Настройки».")
        .arg(detail);
}

QString user_message(std::exception_ptr failure)
{
    try {
        // An exception_ptr gives access to its exception only by rethrowing it; failure must not
        // be null.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return user_message(error);
    } catch (...) {
        return app_logging::exception_type_name(failure);
    }
}

} // namespace database
