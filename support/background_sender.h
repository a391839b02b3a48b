#pragma once

#include "support/usage_telemetry.h"

#include <QString>

#include <memory>

// The start-up sends of both outboxes, on a thread of their own, so that a silent service
// never keeps the window waiting.
namespace usage_telemetry {

// The longest the program waits at exit for a send in flight.
inline constexpr int QUIT_WAIT_MS = 2000;

class BackgroundSender
{
public:
    BackgroundSender(const QString& server_url, TokenProvider device_token_provider,
                     DeviceProvider device_provider);
    // Stops as stop() does.
    ~BackgroundSender();
    BackgroundSender(const BackgroundSender&) = delete;
    BackgroundSender& operator=(const BackgroundSender&) = delete;

    // Sends the queued feedback, then one usage batch, with components of its own. Once only.
    void start();
    // Makes the send in flight give up and waits at most timeout_ms; true when the sends have
    // ended. Whatever was not delivered stays in its outbox.
    bool stop(int timeout_ms = QUIT_WAIT_MS);
    // True once both sends have run (or given up).
    bool finished() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace usage_telemetry
