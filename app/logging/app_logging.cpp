/*
 * Writes action, error and GUI failure records to one size-limited log file and masks sensitive
 * values on their way into the details. The open file and the error reporter live in function
 * statics shared by all the functions here. setup_logging() has to succeed before anything is
 * written; until then, and after shutdown_logging(), records are dropped silently. Details pass
 * through format_details() and mask_value(), while exceptions are rethrown internally to learn
 * their type and message. log_exception() also notifies the reporter, which log_gui_failure() does
 * not.
 */
#include "app/logging/app_logging.h"

#include "app/logging/app_paths.h"
#include "app/logging/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace app_logging {

namespace {

struct LogFile
{
    QString path;
    std::unique_ptr<QFile> file;
};

// Created on first use, so it does not depend on the order in which other static objects are
// initialised.
LogFile& log_file()
{
    static LogFile state;
    return state;
}

ErrorReporter& reporter_slot()
{
    static ErrorReporter reporter;
    return reporter;
}

// True while the reporter runs, so a reporter that itself ends up in log_exception() is not called
// again without end.
bool g_reporting = false;

// Shifts the numbered copies up by one and starts an empty file. With LOG_BACKUP_COUNT at 3, ".3"
// is deleted, ".2" becomes ".3", ".1" becomes ".2" and the current log becomes ".1".
void rotate(LogFile& state)
{
    state.file->close();
    const QString base = state.path;
    QFile::remove(base + "." + QString::number(LOG_BACKUP_COUNT));
    // Runs from the highest number down because QFile::rename does not overwrite: each target name
    // has to be freed first.
    for (int index = LOG_BACKUP_COUNT - 1; index >= 1; --index) {
        const QString from = base + "." + QString::number(index);
        if (QFile::exists(from)) {
            QFile::rename(from, base + "." + QString::number(index + 1));
        }
    }
    QFile::rename(base, base + ".1");
    state.file = std::make_unique<QFile>(base);
    state.file->open(QIODevice::WriteOnly | QIODevice::Append);
}

void write_record(const char* logger, const char* level, const QString& message)
{
    LogFile& state = log_file();
    if (!state.file || !state.file->isOpen()) {
        return;
    }
    const QString stamp = app_clock::now().toString("yyyy-MM-dd HH:mm:ss,zzz");
    const QByteArray record =
        (stamp + " " + level + " " + logger + ": " + message + "\n").toUtf8();
    const qint64 size = state.file->size();
    // The size > 0 test lets a record larger than the whole limit go into an empty file instead of
    // rotating for nothing.
    if (size > 0 && size + record.size() >= LOG_MAX_BYTES) {
        rotate(state);
        if (!state.file->isOpen()) {
            return;
        }
    }
    state.file->write(record);
    // Hands the record to the system at once, so it is not lost in the buffer if the program
    // crashes right after.
    state.file->flush();
}

QString demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle allocates the result with malloc, hence std::free as the deleter. If it
    // fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                     std::free);
    QString text = QString::fromUtf8(status == 0 && readable ? readable.get() : name);
    // Only the class name matters to readers of the log and of usage events.
    const int colon = text.lastIndexOf("::");
    return colon >= 0 ? text.mid(colon + 2) : text;
}

// The part before the first dot: "import.prices.apply_failed" gives "import". A title without a
// dot is returned whole.
QString area_of(const QString& title)
{
    const int dot = title.indexOf('.');
    return dot >= 0 ? title.left(dot) : title;
}

} // namespace

// A repeated call for the same open path does nothing. The new file is opened before the state is
// touched, so when this throws, a log that was already open stays in use.
void setup_logging()
{
    LogFile& state = log_file();
    const QString path = app_paths::LOG_PATH();
    if (state.file && state.file->isOpen() && state.path == path) {
        return;
    }
    QDir().mkpath(app_paths::LOGS_DIR());
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw std::runtime_error("Не удалось открыть журнал: " + path.toStdString());
    }
    state.path = path;
    state.file = std::move(file);
}

void shutdown_logging()
{
    LogFile& state = log_file();
    state.file.reset();
    state.path.clear();
}

void log_action(const QString& action, const QString& details)
{
    write_record(ACTION_LOGGER, "INFO", details.isEmpty() ? action : action + " | " + details);
}

QString format_details(std::initializer_list<Detail> values)
{
    return format_details(std::vector<Detail>(values));
}

// Joins the pairs as "changes=12 skipped=3". Each value goes through mask_value(), so callers can
// pass raw ones.
QString format_details(const std::vector<Detail>& values)
{
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(values.size()));
    for (const auto& [key, value] : values) {
        parts << key + "=" + mask_value(key, value);
    }
    return parts.join(' ');
}

QString _value_text(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        return QString();
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Seventeen digits always read back exactly, so this is the fallback. It also serves NaN,
        // which equals nothing, itself included, and so never passes the test in the loop.
        QString text = QString::number(number, 'g', 17);
        // Shortest text that reads back to the same number, always with a point.
        for (int precision = 1; precision <= 17; ++precision) {
            const QString candidate = QString::number(number, 'g', precision);
            if (candidate.toDouble() == number) {
                text = candidate;
                break;
            }
        }
        // Marks whole numbers as floating point: 5 becomes "5.0". 1250 comes out of the loop as
        // "1.25e+03" and is left alone because of the exponent.
        if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan")) {
            text += ".0";
        }
        return text;
    }
    default:
        return value.toString();
    }
}

// At least seven ASCII digits and at most three other characters, blanks not counted. "+7 900
// 000-00-00" has 11 digits among 14 non-blank characters, and 11 >= 14 - 3 holds.
bool _looks_like_phone(const QString& text)
{
    int digits = 0;
    int without_blanks = 0;
    for (const QChar ch : text) {
        if (ch.isDigit() && ch.unicode() < 128) {
            ++digits;
        }
        if (!ch.isSpace()) {
            ++without_blanks;
        }
    }
    return digits >= 7 && digits >= without_blanks - 3;
}

QString _mask_phone(const QString& text)
{
    QString digits;
    for (const QChar ch : text) {
        if (ch.isDigit() && ch.unicode() < 128) {
            digits += ch;
        }
    }
    // Two digits are kept at each end, so four or fewer would be shown in full; they are hidden
    // altogether.
    if (digits.size() <= 4) {
        return QStringLiteral("***");
    }
    return digits.left(2) + "***" + digits.right(2);
}

// Keeping 2 and 1 turns "orders" into "or***s". A text no longer than the kept parts would be
// fully readable, so it becomes "***".
QString _mask_middle(const QString& text, int keep_start, int keep_end)
{
    if (text.size() <= keep_start + keep_end) {
        return QStringLiteral("***");
    }
    return text.left(keep_start) + "***" + text.right(keep_end);
}

// Masks only the part before the first "@"; the domain stays readable.
QString _mask_email(const QString& text)
{
    const int at = text.indexOf('@');
    if (at < 0) {
        return _mask_middle(text, 2, 2);
    }
    return _mask_middle(text.left(at), 2, 1) + "@" + text.mid(at + 1);
}

QString _truncate(const QString& text, int limit)
{
    return text.size() > limit ? text.left(limit) + "..." : text;
}

// The first matching rule wins, so the order matters: secrets are hidden completely before any
// rule that keeps some characters. A value that looks like a phone number is masked under any key
// that gets that far, even one containing "key".
QString mask_value(const QString& key, const QVariant& value)
{
    const QString text = _value_text(value).trimmed();
    if (text.isEmpty()) {
        return QString();
    }
    const QString lowered = key.toLower();
    if (lowered.contains("token") || lowered.contains("secret") || lowered.contains("password")) {
        return QStringLiteral("***");
    }
    if (lowered.contains("email") || (lowered.contains("contact") && text.contains('@'))) {
        return _mask_email(text);
    }
    if (lowered.contains("phone") || _looks_like_phone(text)) {
        return _mask_phone(text);
    }
    if (lowered.contains("key")) {
        return _mask_middle(text, 6, 4);
    }
    return _truncate(text, 140);
}

QString exception_type_name(std::exception_ptr failure)
{
    if (!failure) {
        return QStringLiteral("UnhandledError");
    }
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown and caught. Through the
        // reference, typeid gives the actual derived class rather than std::exception.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return demangle(typeid(error).name());
    } catch (...) {
        // Covers thrown objects that do not derive from std::exception, for instance an int, whose
        // type is known only to the C++ runtime.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? demangle(type->name()) : QStringLiteral("UnknownError");
    }
}

QString describe_exception(std::exception_ptr failure)
{
    if (!failure) {
        return QStringLiteral("UnhandledError: no failure is being handled");
    }
    const QString type = exception_type_name(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return type + ": " + QString::fromUtf8(error.what());
    } catch (...) {
        return type;
    }
}

void log_exception(const QString& title, std::exception_ptr failure)
{
    // Without a passed failure the record describes the exception being handled, while the
    // reporter gets the fixed name "UnhandledError".
    const bool passed = static_cast<bool>(failure);
    const std::exception_ptr described = passed ? failure : std::current_exception();
    // Written before the reporter is called, so the record exists whatever the reporter does.
    write_record(ERROR_LOGGER, "ERROR", title + "\n" + describe_exception(described));

    ErrorReporter& reporter = reporter_slot();
    if (!reporter || g_reporting) {
        return;
    }
    g_reporting = true;
    try {
        reporter(passed ? exception_type_name(failure) : QStringLiteral("UnhandledError"), area_of(title));
    } catch (...) {
        // The caller of log_exception never sees a failing reporter.
    }
    g_reporting = false;
}

// An empty reporter turns reporting off; log_exception() then only writes the record.
void set_error_reporter(ErrorReporter reporter)
{
    reporter_slot() = std::move(reporter);
}

// Returns the bare type name so that the caller can pass it on to its own failure callback.
QString log_gui_failure(std::exception_ptr failure)
{
    write_record(GUI_LOGGER, "ERROR", QString::fromUtf8(GUI_FAILURE_LINE) + "\n" + describe_exception(failure));
    return exception_type_name(failure);
}

} // namespace app_logging
