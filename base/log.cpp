#include "base/log.h"

#include "base/app_paths.h"
#include "base/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

namespace app_logging {

namespace {

struct LogFile
{
    QString path;
    std::unique_ptr<QFile> file;
};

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

// The start-up sends log from a thread of their own.
std::mutex& log_mutex()
{
    static std::mutex mutex;
    return mutex;
}

thread_local bool g_reporting = false;

void rotate(LogFile& state)
{
    state.file->close();
    const QString base = state.path;
    QFile::remove(base + "." + QString::number(LOG_BACKUP_COUNT));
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
    const std::lock_guard lock(log_mutex());
    LogFile& state = log_file();
    if (!state.file || !state.file->isOpen()) {
        return;
    }
    const QString stamp = app_clock::now().toString("yyyy-MM-dd HH:mm:ss,zzz");
    // A failure's own text may quote a connection address; whatever raised it, the password stays out.
    const QByteArray record =
        (stamp + " " + level + " " + logger + ": " + _without_passwords(message) + "\n").toUtf8();
    const qint64 size = state.file->size();
    if (size > 0 && size + record.size() >= LOG_MAX_BYTES) {
        rotate(state);
        if (!state.file->isOpen()) {
            return;
        }
    }
    state.file->write(record);
    state.file->flush();
}

QString demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    const QString text = QString::fromUtf8(status == 0 && readable ? readable.get() : name);
    // Only the class name matters to readers of the log and of usage events; namespaces
    // inside template arguments stay.
    const qsizetype bracket = text.indexOf('<');
    const qsizetype colon = text.lastIndexOf("::", bracket >= 0 ? bracket : -1);
    return colon >= 0 ? text.mid(colon + 2) : text;
}

// Lengths in the masking rules count characters (code points), not UTF-16 units.
qsizetype code_point_count(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            ++index;
        }
        ++count;
    }
    return count;
}

// The UTF-16 offset just after the first `count` characters.
qsizetype code_point_offset(const QString& text, qsizetype count)
{
    qsizetype index = 0;
    for (qsizetype seen = 0; seen < count && index < text.size(); ++seen) {
        const bool pair =
            text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return index;
}

QString first_characters(const QString& text, qsizetype count)
{
    return text.left(code_point_offset(text, count));
}

QString last_characters(const QString& text, qsizetype count)
{
    return text.mid(code_point_offset(text, code_point_count(text) - count));
}

// The shortest text that reads back as the same number, in the form the log has always used:
// fixed notation with at least one decimal ("10000.0") for moderate exponents, "1e+16" beyond.
QString float_text(double number)
{
    if (std::isnan(number)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(number)) {
        return number < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }
    const QString scientific = QString::number(number, 'e', QLocale::FloatingPointShortest);
    const qsizetype e_index = scientific.indexOf('e');
    QString mantissa = scientific.left(e_index);
    const int exponent = scientific.mid(e_index + 1).toInt();
    const bool negative = mantissa.startsWith('-');
    if (negative) {
        mantissa.remove(0, 1);
    }
    const QString digits = QString(mantissa).remove('.');
    const int point = exponent + 1; // number = 0.<digits> x 10^point
    QString text;
    if (point > -4 && point <= 16) {
        if (point <= 0) {
            text = "0." + QString(-point, '0') + digits;
        } else if (point >= digits.size()) {
            text = digits + QString(point - digits.size(), '0') + ".0";
        } else {
            text = digits.left(point) + "." + digits.mid(point);
        }
    } else {
        text = digits.left(1);
        if (digits.size() > 1) {
            text += "." + digits.mid(1);
        }
        const int shown = point - 1;
        text += QString(shown < 0 ? "e-" : "e+") + QString::number(std::abs(shown)).rightJustified(2, '0');
    }
    return negative ? "-" + text : text;
}

QString area_of(const QString& title)
{
    const int dot = title.indexOf('.');
    return dot >= 0 ? title.left(dot) : title;
}

} // namespace

void setup_logging()
{
    const std::lock_guard lock(log_mutex());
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
    const std::lock_guard lock(log_mutex());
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
    case QMetaType::Float:
        return float_text(value.toDouble());
    default:
        return value.toString();
    }
}

bool _looks_like_phone(const QString& text)
{
    int digits = 0;
    int without_blanks = 0;
    for (const QChar ch : text) {
        if (ch.isDigit() && ch.unicode() < 128) {
            ++digits;
        }
        if (ch != QLatin1Char(' ')) {
            ++without_blanks;
        }
    }
    return digits >= 7 && digits >= without_blanks - 3;
}

QString _without_passwords(const QString& text)
{
    static const QRegularExpression user_info(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^:/@\s]*:)[^@\s]*@)"));
    static const QRegularExpression keyword(QStringLiteral(R"((password\s*=\s*)('(?:[^'\\]|\\.)*'|[^\s']+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(QLatin1Char('@')) && !text.contains(QLatin1String("assword"), Qt::CaseInsensitive)) {
        return text;
    }
    QString result = text;
    result.replace(user_info, QStringLiteral("\\1***@"));
    result.replace(keyword, QStringLiteral("\\1***"));
    return result;
}

QString _mask_phone(const QString& text)
{
    QString digits;
    for (const QChar ch : text) {
        if (ch.isDigit() && ch.unicode() < 128) {
            digits += ch;
        }
    }
    if (digits.size() <= 4) {
        return QStringLiteral("***");
    }
    return digits.left(2) + "***" + digits.right(2);
}

QString _mask_middle(const QString& text, int keep_start, int keep_end)
{
    if (code_point_count(text) <= keep_start + keep_end) {
        return QStringLiteral("***");
    }
    return first_characters(text, keep_start) + "***" + last_characters(text, keep_end);
}

QString _mask_email(const QString& text)
{
    const qsizetype at = text.indexOf('@');
    if (at < 0) {
        return _mask_middle(text, 2, 2);
    }
    return _mask_middle(text.left(at), 2, 1) + "@" + text.mid(at + 1);
}

QString _truncate(const QString& text, int limit)
{
    return code_point_count(text) > limit ? first_characters(text, limit) + "..." : text;
}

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
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return demangle(typeid(error).name());
    } catch (...) {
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
    const bool passed = static_cast<bool>(failure);
    const std::exception_ptr described = passed ? failure : std::current_exception();
    write_record(ERROR_LOGGER, "ERROR", title + "\n" + describe_exception(described));

    ErrorReporter reporter;
    {
        // A copy, so a reporter that replaces itself is not destroyed while it runs.
        const std::lock_guard lock(log_mutex());
        reporter = reporter_slot();
    }
    // A reporter whose own failure is logged here must not be entered again, or a broken
    // outbox would report itself without end.
    if (!reporter || g_reporting) {
        return;
    }
    struct Reporting
    {
        Reporting() { g_reporting = true; }
        ~Reporting() { g_reporting = false; }
        Reporting(const Reporting&) = delete;
        Reporting& operator=(const Reporting&) = delete;
    } reporting;
    try {
        reporter(passed ? exception_type_name(failure) : QStringLiteral("UnhandledError"), area_of(title));
    } catch (...) {
        // The caller of log_exception never sees a failing reporter.
    }
}

void set_error_reporter(ErrorReporter reporter)
{
    const std::lock_guard lock(log_mutex());
    reporter_slot() = std::move(reporter);
}

QString log_gui_failure(std::exception_ptr failure)
{
    write_record(GUI_LOGGER, "ERROR",
                 QString::fromUtf8(GUI_FAILURE_LINE) + "\n" + describe_exception(failure));
    return exception_type_name(failure);
}

} // namespace app_logging
