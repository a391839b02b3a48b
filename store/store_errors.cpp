#include "store/store_errors.h"

#include "base/log.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace database {

namespace {

int primary_code(const std::exception& error)
{
    const auto* sqlite_error = dynamic_cast<const SQLite::Exception*>(&error);
    return sqlite_error != nullptr ? (sqlite_error->getErrorCode() & 0xff) : -1;
}

} // namespace

bool is_busy_failure(const std::exception& error)
{
    const int code = primary_code(error);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        return true;
    }
    // Some callers pass SQLite's text on inside an error of their own.
    const QString text = QString::fromUtf8(error.what());
    return text.contains(QLatin1String("database is locked")) ||
           text.contains(QLatin1String("database table is locked")) ||
           text.contains(QLatin1String("database is busy"));
}

bool is_database_failure(const std::exception& error)
{
    return primary_code(error) != -1 || is_busy_failure(error);
}

QString user_message(const std::exception& error)
{
    if (is_busy_failure(error)) {
        return QString::fromUtf8(DATABASE_BUSY_TEXT);
    }
    const QString detail = QString::fromUtf8(error.what());
    switch (primary_code(error)) {
    case -1:
        return detail;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("База данных открыта только для чтения. Проверьте права на папку данных и "
                              "повторите.");
    case SQLITE_FULL:
        return QStringLiteral("На диске не хватает места для базы данных. Освободите место и повторите.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Не удалось открыть базу данных. Проверьте, что папка данных доступна, и "
                              "повторите.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("База данных повреждена. Восстановите её из резервной копии в разделе "
                              "«Настройки».");
    case SQLITE_IOERR:
        return QStringLiteral("Ошибка чтения или записи базы данных. Проверьте диск и повторите.");
    default:
        return QStringLiteral("Ошибка базы данных (%1). Повторите; если не поможет, создайте архив "
                              "поддержки в разделе «Настройки».")
            .arg(detail);
    }
}

QString user_message(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return user_message(error);
    } catch (...) {
        return app_logging::exception_type_name(failure);
    }
}

} // namespace database
