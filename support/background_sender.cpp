#include "support/background_sender.h"

#include "base/log.h"
#include "support/feedback_sender.h"

#include <QThread>

#include <atomic>

namespace usage_telemetry {

struct BackgroundSender::State
{
    QString server_url;
    TokenProvider device_token_provider;
    DeviceProvider device_provider;
    std::atomic_bool cancel{false};
    std::atomic_bool done{false};
    QThread* thread = nullptr;
};

BackgroundSender::BackgroundSender(const QString& server_url, TokenProvider device_token_provider,
                                   DeviceProvider device_provider)
    : m_state(std::make_shared<State>())
{
    m_state->server_url = server_url;
    m_state->device_token_provider = std::move(device_token_provider);
    m_state->device_provider = std::move(device_provider);
}

BackgroundSender::~BackgroundSender()
{
    stop();
}

void BackgroundSender::start()
{
    if (m_state->thread != nullptr) {
        return;
    }
    // The thread holds the state too, so a thread that outlives its owner never reads freed memory.
    const std::shared_ptr<State> state = m_state;
    m_state->thread = QThread::create([state] {
        // Objects of this thread only: the window's reporter keeps queueing meanwhile, and the
        // outbox files are shared under their lock.
        UsageTelemetry telemetry(state->server_url, state->device_token_provider, state->device_provider);
        FeedbackSender feedback(state->server_url, state->device_token_provider, state->device_provider,
                                telemetry);
        telemetry.set_cancel_flag(&state->cancel);
        feedback.set_cancel_flag(&state->cancel);
        feedback.flush_feedback_outbox();
        if (!state->cancel.load()) {
            telemetry.flush();
        }
        state->done.store(true);
    });
    m_state->thread->setObjectName(QStringLiteral("reporting_sender"));
    m_state->thread->start();
}

bool BackgroundSender::stop(int timeout_ms)
{
    QThread* thread = m_state->thread;
    if (thread == nullptr) {
        return true;
    }
    m_state->cancel.store(true);
    if (!thread->wait(QDeadlineTimer(timeout_ms))) {
        // Curl gives up within about a second of the request; should it not, the thread is left to
        // end on its own rather than held up or destroyed while it runs.
        app_logging::log_action("telemetry.stop.timed_out");
        m_state->thread = nullptr;
        return false;
    }
    delete thread;
    m_state->thread = nullptr;
    return true;
}

bool BackgroundSender::finished() const
{
    return m_state->done.load();
}

} // namespace usage_telemetry
