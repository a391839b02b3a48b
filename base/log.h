#pragma once

#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// One UTF-8 log file with rotation; detail values are masked on the way in.
namespace app_logging {

inline constexpr const char* ACTION_LOGGER = "uv_vestra.action";
inline constexpr const char* ERROR_LOGGER = "uv_vestra.error";
inline constexpr const char* GUI_LOGGER = "uv_vestra.gui";
inline constexpr const char* GUI_FAILURE_LINE = "Unhandled exception in a GUI event handler";
inline constexpr qint64 LOG_MAX_BYTES = 1000000;
inline constexpr int LOG_BACKUP_COUNT = 5;

// A named detail; a null QVariant is a missing value ("key=").
using Detail = std::pair<QString, QVariant>;
using ErrorReporter = std::function<void(const QString& error_type, const QString& area)>;

// Attaches the rotating log file under LOGS_DIR; a second call for the same file does nothing.
void setup_logging();
// Detaches the file (tests and shutdown).
void shutdown_logging();

void log_action(const QString& action, const QString& details = QString());
QString format_details(std::initializer_list<Detail> values);
QString format_details(const std::vector<Detail>& values);
QString mask_value(const QString& key, const QVariant& value);

// Writes an ERROR record for the failure and hands its type name and area (the title before its
// first full stop) to the error reporter. The default is the failure being handled at the call
// site, so `catch (...) { log_exception("order.save.failed"); }` reports the caught type; with no
// failure at all the reporter receives "UnhandledError".
void log_exception(const QString& title, std::exception_ptr failure = std::current_exception());
void set_error_reporter(ErrorReporter reporter);

// The record of a failure that escaped a GUI event handler; returns the failure's type name.
QString log_gui_failure(std::exception_ptr failure);

// Type name and description ("trace" lines, then "Type: message") of a failure.
QString exception_type_name(std::exception_ptr failure);
QString describe_exception(std::exception_ptr failure);

// Masking helpers, exposed for their own tests.
bool _looks_like_phone(const QString& text);
QString _mask_phone(const QString& text);
QString _mask_email(const QString& text);
QString _mask_middle(const QString& text, int keep_start = 2, int keep_end = 2);
QString _truncate(const QString& text, int limit = 140);
// The text with the passwords of connection addresses ("scheme://user:secret@host", "password=secret"
// or "password='se cret'") replaced by "***"; every record goes through it.
QString _without_passwords(const QString& text);
// The text form of a value as the log writes it.
QString _value_text(const QVariant& value);

} // namespace app_logging
