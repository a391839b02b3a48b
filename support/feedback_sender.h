#pragma once

#include "support/usage_telemetry.h"

#include <QString>

#include <nlohmann/json.hpp>

// Written feedback of beta users: sent at once, queued locally when that fails.
namespace usage_telemetry {

inline constexpr const char* FEEDBACK_OUTBOX_FILE_NAME = "feedback_outbox.jsonl";
inline constexpr int FEEDBACK_TIMEOUT_MS = 8000;
inline constexpr const char* FEEDBACK_ENDPOINT = "/api/v1/beta/feedback";

// feedback_outbox.jsonl in TELEMETRY_DIR.
QString FEEDBACK_OUTBOX_PATH();

struct FeedbackData
{
    QString category;
    QString area;
    QString severity;
    QString subject;
    QString message;
    bool contact_allowed = true;
};

struct FeedbackResult
{
    bool sent = false;
    // The service's identifier of the delivered feedback (numbers given as their text).
    QString id;
    // Why it was not sent.
    QString error;
    // False only when the record could not even be kept in the outbox.
    bool queued = false;
};

class FeedbackSender
{
public:
    FeedbackSender(const QString& server_url, TokenProvider device_token_provider,
                   DeviceProvider device_provider, UsageTelemetry& telemetry);

    // Sends one feedback; on any failure the record is queued. Never throws.
    FeedbackResult submit_feedback(const FeedbackData& data);
    // Tries every queued record once; returns the number delivered. Never throws.
    int flush_feedback_outbox();
    // While the flag is true a send in flight gives up and the flush tries no further record.
    void set_cancel_flag(const std::atomic_bool* cancel) { m_cancel = cancel; }

    // Appends one record to the outbox, always without the device token.
    void _queue_feedback(const nlohmann::ordered_json& record);
    nlohmann::ordered_json _build_record(const FeedbackData& data) const;

private:
    // Posts one record; returns the service's id or throws.
    QString _post(const nlohmann::ordered_json& record) const;

    QString m_server_url;
    TokenProvider m_device_token_provider;
    DeviceProvider m_device_provider;
    UsageTelemetry& m_telemetry;
    const std::atomic_bool* m_cancel = nullptr;
};

} // namespace usage_telemetry
