/*
 * Records coarse usage events in a local outbox file and later posts them to a server as one JSON
 * batch. track cleans an event and appends it under the outbox mutex. flush picks a batch under
 * the same mutex, sends it with the lock released and then removes the lines it consumed. Neither
 * lets an exception out: failures go to the log, and a batch that could not be sent stays queued
 * for a later flush.
 */
#include "support/usage_telemetry.h"

#include "base/app_paths.h"
#include "base/clock.h"
#include "base/log.h"
#include "base/variant_types.h"
#include "support/http_client.h"
#include "support/json_writer.h"
#include "support/outbox_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace usage_telemetry {

namespace {

// Counts code points, not UTF-16 units: an emoji outside the basic plane counts as one, though
// QString::size gives two.
qsizetype code_point_count(const QString& text)
{
    return text.toUcs4().size();
}

QString left_code_points(const QString& text, qsizetype limit)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() <= limit) {
        return text;
    }
    // Cutting between code points never splits a surrogate pair. With a limit of 64, a text of 70
    // such emoji (140 units) becomes 64 emoji (128 units).
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), limit);
}

// The match is exact and case-sensitive: "area" passes, "Area" does not.
bool is_safe_key(const QString& key)
{
    return std::any_of(std::begin(SAFE_PAYLOAD_KEYS), std::end(SAFE_PAYLOAD_KEYS),
                       [&key](const char* safe) { return key == QLatin1String(safe); });
}

qint64 clamp_number(const QVariant& value)
{
    // Unsigned values are compared as unsigned, because one above the signed range would turn
    // negative in toLongLong and end as 0. Here 2^63 gives 10000; on the signed path -5 gives 0
    // and 20000 gives 10000.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        return static_cast<qint64>(std::min<qulonglong>(value.toULongLong(), MAX_PAYLOAD_NUMBER));
    }
    return std::clamp<qint64>(value.toLongLong(), 0, MAX_PAYLOAD_NUMBER);
}

// Call it only from a catch block: std::current_exception is null anywhere else.
void log_failure_quietly(const QString& title)
{
    try {
        app_logging::log_exception(title, std::current_exception());
    } catch (...) {
        // Recording must never disturb the caller, not even through the log.
    }
}

} // namespace

QString OUTBOX_PATH()
{
    return QDir(app_paths::TELEMETRY_DIR()).filePath(OUTBOX_FILE_NAME);
}

QString _normalize_base_url(const QString& url)
{
    QString base = url;
    // "host//" becomes "host". The endpoint starts with its own slash, so the joined address has
    // exactly one there. An address made only of slashes becomes empty, which switches sending
    // off.
    while (base.endsWith('/')) {
        base.chop(1);
    }
    return base;
}

nlohmann::ordered_json _device_json(const DeviceDescription& device)
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (const auto& [key, value] : device) {
        // A repeated key keeps its first position but takes the later value.
        record[key.toStdString()] = value.toStdString();
    }
    return record;
}

QString _format_occurred_at(const QDateTime& moment)
{
    const QDateTime utc = moment.toUTC();
    QString text = utc.toString("yyyy-MM-ddTHH:mm:ss");
    const int millis = utc.time().msec();
    if (millis != 0) {
        // QDateTime holds milliseconds, so the last three digits are zeros: 30 ms gives 30000,
        // padded to ".030000".
        text += QString(".%1").arg(millis * 1000, 6, 10, QLatin1Char('0'));
    }
    return text + "+00:00";
}

// The providers are stored, not called. flush asks them anew each time, so a token that appears
// after construction is still found. Either may be empty; flush checks before calling.
UsageTelemetry::UsageTelemetry(const QString& server_url, TokenProvider device_token_provider,
                               DeviceProvider device_provider)
    : m_server_url(_normalize_base_url(server_url)),
      m_device_token_provider(std::move(device_token_provider)), m_device_provider(std::move(device_provider))
{
}

nlohmann::ordered_json UsageTelemetry::_sanitize_payload(const Payload& payload)
{
    nlohmann::ordered_json clean = nlohmann::ordered_json::object();
    for (const auto& [key, value] : payload) {
        if (!is_safe_key(key) || !value.isValid() || value.isNull()) {
            continue;
        }
        const std::string name = key.toStdString();
        // A boolean is checked first: it converts to a number but must stay true or false.
        if (value.typeId() == QMetaType::Bool) {
            clean[name] = value.toBool();
        } else if (app_variants::is_whole_number_type(value.typeId())) {
            clean[name] = clamp_number(value);
        } else if (value.typeId() == QMetaType::QString) {
            // Long text is shortened, not refused. A value that fits none of the three branches is
            // dropped together with its key.
            clean[name] = left_code_points(value.toString(), MAX_PAYLOAD_TEXT_LENGTH).toStdString();
        }
    }
    return clean;
}

void UsageTelemetry::track(const QString& event_name, const Payload& payload)
{
    try {
        // The length is checked after trimming and lowering, so outer spaces do not count. "
        // Order_Saved " is queued as "order_saved", while a name of 65 code points is dropped, not
        // cut.
        const QString name = event_name.trimmed().toLower();
        if (name.isEmpty() || code_point_count(name) > MAX_EVENT_NAME_LENGTH) {
            return;
        }
        nlohmann::ordered_json event = nlohmann::ordered_json::object();
        event["event_name"] = name.toStdString();
        event["occurred_at"] = _format_occurred_at(app_clock::now()).toStdString();
        event["payload"] = _sanitize_payload(payload);
        _append(event);
    } catch (...) {
        // The log's reporter is not re-entered while it runs, so a failing outbox
        // adds one record here and cannot start an endless chain of app_error events.
        log_failure_quietly("telemetry.queue.failed");
    }
}

Tracker UsageTelemetry::tracker()
{
    // The callable holds a bare pointer to this object and must not be used after the object is
    // gone.
    return [this](const QString& event_name, const Payload& payload) { track(event_name, payload); };
}

void UsageTelemetry::_append(const nlohmann::ordered_json& event)
{
    const std::lock_guard lock(_outbox_mutex());
    _ensure_folder(app_paths::TELEMETRY_DIR());
    QByteArrayList lines;
    // An unreadable outbox counts as empty: the new event must still be kept.
    _read_outbox_lines(OUTBOX_PATH(), lines);
    // Goes last because _replace_outbox trims from the front, so the newest event survives a full
    // queue.
    lines.append(QByteArray::fromStdString(to_compact_json(event)));
    _replace_outbox(lines);
}

void UsageTelemetry::_replace_outbox(const QByteArrayList& lines)
{
    // _append and flush already hold this mutex when they call here, so it has to let the same
    // thread lock it again.
    const std::lock_guard lock(_outbox_mutex());
    _ensure_folder(app_paths::TELEMETRY_DIR());
    // With 1003 lines start is 3 and the three oldest are dropped; with 1000 or fewer it is 0 and
    // all stay.
    const qsizetype start = std::max<qsizetype>(0, lines.size() - MAX_QUEUED_EVENTS);
    _write_outbox_lines(OUTBOX_PATH(), lines.mid(start));
}

int UsageTelemetry::flush()
{
    try {
        if (m_server_url.isEmpty()) {
            return 0;
        }
        // Without a token nothing is sent and the outbox is left untouched, so the events wait for
        // a later flush.
        const QString token = m_device_token_provider ? m_device_token_provider().trimmed() : QString();
        if (token.isEmpty() || !QFileInfo::exists(OUTBOX_PATH())) {
            return 0;
        }
        // Lines sent or dropped by this flush; events queued meanwhile are not among them.
        QByteArrayList consumed;
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        {
            // The lock covers only reading and choosing the batch. It ends with this block, so
            // track does not wait for the network request.
            const std::lock_guard lock(_outbox_mutex());
            QByteArrayList lines;
            if (!_read_outbox_lines(OUTBOX_PATH(), lines)) {
                return 0;
            }
            for (const QByteArray& line : lines) {
                // The last argument turns off parse exceptions: a broken line comes back as
                // discarded and does not stop the others.
                const auto item = nlohmann::ordered_json::parse(line.begin(), line.end(), nullptr, false);
                const bool named = !item.is_discarded() && item.is_object() && item.contains("event_name") &&
                                   item["event_name"].is_string() &&
                                   !item["event_name"].get<std::string>().empty();
                // Unusable lines are consumed even once the batch is full, while good lines beyond
                // it are left for later. With 250 good lines and 2 broken ones, 100 are sent, 102
                // consumed and 150 remain.
                if (!named) {
                    consumed.append(line);
                } else if (events.size() < static_cast<size_t>(MAX_BATCH_SIZE)) {
                    events.push_back(item);
                    consumed.append(line);
                }
            }
            if (events.empty()) {
                // Every line was unreadable and consumed.
                _replace_outbox({});
                return 0;
            }
        }

        nlohmann::ordered_json body = nlohmann::ordered_json::object();
        body["device_token"] = token.toStdString();
        body["device"] = _device_json(m_device_provider ? m_device_provider() : DeviceDescription());
        body["events"] = events;
        // A failed send is an expected case: it is logged as an action with just the exception's
        // type name, and the outbox is not changed.
        try {
            post_json(m_server_url + USAGE_EVENTS_ENDPOINT, to_spaced_json(body),
                      {{"Content-Type", "application/json"}}, USAGE_TIMEOUT_MS, m_cancel);
        } catch (...) {
            app_logging::log_action("telemetry.flush.deferred",
                                    app_logging::format_details({{"error", app_logging::exception_type_name(
                                                                               std::current_exception())}}));
            return 0;
        }
        const int sent = static_cast<int>(events.size());
        // Has its own handler because the batch is already delivered: trouble with the outbox is
        // logged, and the number sent is still returned.
        try {
            // The window may have queued events while the batch was on its way.
            _remove_outbox_lines(OUTBOX_PATH(), consumed,
                                 [this](const QByteArrayList& kept) { _replace_outbox(kept); });
        } catch (...) {
            log_failure_quietly("telemetry.queue.failed");
        }
        app_logging::log_action("telemetry.flush.success", app_logging::format_details({{"count", sent}}));
        return sent;
    } catch (...) {
        log_failure_quietly("telemetry.queue.failed");
        return 0;
    }
}

} // namespace usage_telemetry
