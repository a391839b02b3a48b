#pragma once

#include <QByteArrayList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

// Coarse usage events: queued in a local outbox, sent in one batch per start.
namespace usage_telemetry {

inline constexpr const char* OUTBOX_FILE_NAME = "usage_events.jsonl";
inline constexpr int MAX_QUEUED_EVENTS = 1000;
inline constexpr int MAX_BATCH_SIZE = 100;
inline constexpr int MAX_EVENT_NAME_LENGTH = 64;
inline constexpr int MAX_PAYLOAD_TEXT_LENGTH = 64;
inline constexpr qint64 MAX_PAYLOAD_NUMBER = 10000;
inline constexpr int USAGE_TIMEOUT_MS = 4000;
inline constexpr const char* USAGE_EVENTS_ENDPOINT = "/api/v1/usage/events";
inline constexpr const char* SAFE_PAYLOAD_KEYS[] = {"area",        "result",        "feature",
                                                    "error_type",  "has_mockup",    "items_count",
                                                    "zones_count", "changes_count", "document_kind"};

// Payload keys and values in the caller's order.
using Payload = std::vector<std::pair<QString, QVariant>>;
// Text fields describing the computer, sent as they are, in this order.
using DeviceDescription = std::vector<std::pair<QString, QString>>;
using TokenProvider = std::function<QString()>;
using DeviceProvider = std::function<DeviceDescription()>;
// What screens are handed to record an event.
using Tracker = std::function<void(const QString& event_name, const Payload& payload)>;

// usage_events.jsonl in TELEMETRY_DIR.
QString OUTBOX_PATH();
// Base address without its trailing "/" characters.
QString _normalize_base_url(const QString& url);
nlohmann::ordered_json _device_json(const DeviceDescription& device);

class UsageTelemetry
{
public:
    UsageTelemetry(const QString& server_url, TokenProvider device_token_provider,
                   DeviceProvider device_provider);

    // Queues one event; invalid names and values are dropped, file failures logged. Never throws.
    void track(const QString& event_name, const Payload& payload = {});
    // Sends at most one batch; returns the number of events delivered. Never throws.
    int flush();
    // A callable bound to track, for screens that take a tracker callback.
    Tracker tracker();

    const QString& server_url() const { return m_server_url; }
    // While the flag is true a send in flight gives up; null (the default) sends to the end.
    void set_cancel_flag(const std::atomic_bool* cancel) { m_cancel = cancel; }

    // Adds one event as the last outbox line, keeping the newest MAX_QUEUED_EVENTS.
    void _append(const nlohmann::ordered_json& event);
    // Rewrites the outbox whole with the last MAX_QUEUED_EVENTS lines; no lines delete it.
    void _replace_outbox(const QByteArrayList& lines);
    // Only the safe keys, with clamped values, in the caller's order.
    static nlohmann::ordered_json _sanitize_payload(const Payload& payload);

private:
    QString m_server_url;
    TokenProvider m_device_token_provider;
    DeviceProvider m_device_provider;
    const std::atomic_bool* m_cancel = nullptr;
};

// The UTC time in the outbox form: 2026-06-27T08:15:30.123456+00:00 (no fraction when zero).
QString _format_occurred_at(const QDateTime& moment);

} // namespace usage_telemetry
