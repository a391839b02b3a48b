/*
 * Delivers written feedback to the reporting service as JSON records and keeps what could not be
 * delivered in a line file for a later try. A submission builds a record, posts it straight away
 * and falls back to the outbox on failure; a flush later reads that outbox and posts its records
 * through the same _post. The outbox file is shared with other threads, so reading and rewriting
 * it happen under the outbox mutex, while posting happens outside it. Failures inside _post travel
 * as exceptions, which the submission turns into a result and the flush into a record that stays
 * queued.
 */
#include "support/feedback_sender.h"

#include "base/app_paths.h"
#include "base/log.h"
#include "support/http_client.h"
#include "support/json_writer.h"
#include "support/outbox_file.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <stdexcept>

namespace usage_telemetry {

namespace {

// Rethrows the stored exception to recover its type and text. The pointer must not be null, so
// call it only with one taken inside a catch block.
QString failure_text(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка");
    }
}

void log_failure_quietly(const QString& title, std::exception_ptr failure)
{
    try {
        app_logging::log_exception(title, failure);
    } catch (...) {
        // Sending feedback must not fail towards the form because the log failed.
    }
}

// A missing, non-string or empty token counts as none, so records queued with a blank token are
// refilled by the flush.
bool has_device_token(const nlohmann::ordered_json& record)
{
    const auto token = record.find("device_token");
    return token != record.end() && token->is_string() && !token->get<std::string>().empty();
}

// Sets the token, keeping it the first field when the record had none.
nlohmann::ordered_json with_device_token(const nlohmann::ordered_json& record, const std::string& token)
{
    // Assigning to an existing key keeps its place in an ordered_json, while a new key would go
    // last. Hence the rebuild below when the key is absent.
    if (record.contains("device_token")) {
        nlohmann::ordered_json copy = record;
        copy["device_token"] = token;
        return copy;
    }
    nlohmann::ordered_json copy = nlohmann::ordered_json::object();
    copy["device_token"] = token;
    for (const auto& [key, value] : record.items()) {
        copy[key] = value;
    }
    return copy;
}

} // namespace

QString FEEDBACK_OUTBOX_PATH()
{
    return QDir(app_paths::TELEMETRY_DIR()).filePath(FEEDBACK_OUTBOX_FILE_NAME);
}

// Only a reference to telemetry is kept, so that object must outlive this sender.
FeedbackSender::FeedbackSender(const QString& server_url, TokenProvider device_token_provider,
                               DeviceProvider device_provider, UsageTelemetry& telemetry)
    : m_server_url(_normalize_base_url(server_url)),
      m_device_token_provider(std::move(device_token_provider)),
      m_device_provider(std::move(device_provider)), m_telemetry(telemetry)
{
}

nlohmann::ordered_json FeedbackSender::_build_record(const FeedbackData& data) const
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    // Fields are written out in the order they are inserted here. An unset provider gives an empty
    // token instead of a failed call.
    record["device_token"] =
        (m_device_token_provider ? m_device_token_provider().trimmed() : QString()).toStdString();
    record["device"] = _device_json(m_device_provider ? m_device_provider() : DeviceDescription());
    record["category"] = data.category.trimmed().toStdString();
    record["area"] = data.area.trimmed().toStdString();
    record["severity"] = data.severity.trimmed().toStdString();
    record["subject"] = data.subject.trimmed().toStdString();
    record["message"] = data.message.trimmed().toStdString();
    record["contact_allowed"] = data.contact_allowed;
    return record;
}

QString FeedbackSender::_post(const nlohmann::ordered_json& record) const
{
    if (m_server_url.isEmpty()) {
        throw NetworkError("Адрес сервиса отзывов не настроен");
    }
    const std::string user_agent = std::string(app_paths::APP_TECHNICAL_NAME) + "/" + app_paths::APP_VERSION;
    const HttpResponse response = post_json(
        m_server_url + FEEDBACK_ENDPOINT, to_spaced_json(record),
        {{"Content-Type", "application/json"}, {"User-Agent", user_agent}}, FEEDBACK_TIMEOUT_MS, m_cancel);
    // With exceptions switched off, a malformed body comes back as a discarded value, which the
    // next check turns into InvalidResponse.
    const auto answer = nlohmann::ordered_json::parse(response.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        throw InvalidResponse("Ответ сервиса отзывов не является объектом JSON");
    }
    const auto id = answer.find("id");
    // An answer without an id still counts as delivered; the caller just gets an empty id.
    if (id == answer.end() || id->is_null()) {
        return QString();
    }
    // A string id is taken without its JSON quotes, and other types as their JSON text: both "42"
    // and 42 give 42.
    return QString::fromStdString(id->is_string() ? id->get<std::string>() : to_compact_json(*id));
}

FeedbackResult FeedbackSender::submit_feedback(const FeedbackData& data)
{
    FeedbackResult result;
    // Declared outside the try so the catch can queue it. It stays null if building the record
    // throws, and then there is nothing to queue.
    nlohmann::ordered_json record;
    try {
        record = _build_record(data);
        app_logging::log_action("feedback.submit.begin", app_logging::format_details({
                                                             {"category", data.category.trimmed()},
                                                             {"area", data.area.trimmed()},
                                                             {"severity", data.severity.trimmed()},
                                                             {"subject", data.subject.trimmed()},
                                                         }));
        result.id = _post(record);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        result.error = failure_text(failure);
        if (!record.is_null()) {
            try {
                _queue_feedback(record);
                result.queued = true;
            } catch (...) {
                log_failure_quietly("feedback.queue.failed", std::current_exception());
            }
        }
        log_failure_quietly("feedback.submit.failed_queued", failure);
        return result;
    }
    // Past the try block, so nothing from here on can queue feedback that was already delivered.
    result.sent = true;
    app_logging::log_action("feedback.submit.success",
                            app_logging::format_details({{"server_id", result.id}}));
    m_telemetry.track("feedback_sent", {{"area", data.area.trimmed()}});
    return result;
}

void FeedbackSender::_queue_feedback(const nlohmann::ordered_json& record)
{
    // Held from the read to the rewrite; otherwise a line added or removed in between would be
    // lost or brought back.
    const std::lock_guard lock(_outbox_mutex());
    const QString path = FEEDBACK_OUTBOX_PATH();
    _ensure_folder(QFileInfo(path).absolutePath());
    QByteArrayList lines;
    // Unlike usage events, queued feedback is the user's own writing: never overwrite
    // an outbox that exists but cannot be read.
    if (!_read_outbox_lines(path, lines) && QFileInfo::exists(path)) {
        throw std::runtime_error(
            ("Не удалось прочитать файл " + QDir::toNativeSeparators(path)).toStdString());
    }
    // The token is a credential: it never rests in the outbox; the flush puts the current one back.
    lines.append(QByteArray::fromStdString(to_spaced_json(with_device_token(record, std::string()))));
    _write_outbox_lines(path, lines);
}

int FeedbackSender::flush_feedback_outbox()
{
    int delivered = 0;
    try {
        const QString path = FEEDBACK_OUTBOX_PATH();
        QByteArrayList lines;
        {
            // The lock ends with this block, before any request, so the form can queue new
            // feedback without waiting for the network.
            const std::lock_guard lock(_outbox_mutex());
            if (!QFileInfo::exists(path) || !_read_outbox_lines(path, lines) || m_server_url.isEmpty()) {
                return 0;
            }
        }
        const std::string token =
            (m_device_token_provider ? m_device_token_provider().trimmed() : QString()).toStdString();
        QByteArrayList sent;
        for (const QByteArray& line : lines) {
            // Records not yet tried stay queued, while those already delivered are still removed
            // below.
            if (m_cancel != nullptr && m_cancel->load()) {
                break;
            }
            auto record = nlohmann::ordered_json::parse(line.begin(), line.end(), nullptr, false);
            // A line that is not a JSON object is skipped and stays in the file, without holding
            // up the lines after it.
            if (record.is_discarded() || !record.is_object()) {
                continue;
            }
            if (!has_device_token(record)) {
                record = with_device_token(record, token);
            }
            try {
                _post(record);
                // The line is kept as read, not the record with its token filled in, because
                // removal matches the file's own text. If the second of three lines fails, sent
                // holds the first and third, delivered is 2, and the second stays along with
                // anything queued meanwhile.
                sent.append(line);
            } catch (...) {
                // Stays queued as it was read.
            }
        }
        delivered = static_cast<int>(sent.size());
        if (delivered > 0) {
            // Feedback queued by the form while these were on their way must stay.
            _remove_outbox_lines(path, sent,
                                 [&path](const QByteArrayList& kept) { _write_outbox_lines(path, kept); });
            app_logging::log_action("feedback.outbox.flushed",
                                    app_logging::format_details({{"count", delivered}}));
        }
    } catch (...) {
        log_failure_quietly("feedback.outbox.failed", std::current_exception());
    }
    return delivered;
}

} // namespace usage_telemetry
