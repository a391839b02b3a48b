#include "app/shell/start_window.h"

#include "app/app.h"
#include "app/shell/gui_application.h"
#include "app/window_setup.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "store/database.h"
#include "support/feedback_sender.h"
#include "support/reporting_config.h"
#include "support/usage_telemetry.h"

#include <QTimer>

namespace app {

StartedWindow start_main_window()
{
    database::init_db();
    StartedWindow started;
    started.window = std::make_unique<QMainWindow>();
    QMainWindow* window = started.window.get();
    window->setObjectName("main_window");
    app::_apply_window_icon(window);
    const QString reporting_url = usage_telemetry::reporting_url();
    auto telemetry = std::make_unique<usage_telemetry::UsageTelemetry>(
        reporting_url, usage_telemetry::read_device_token, usage_telemetry::describe_device);
    auto feedback = std::make_unique<usage_telemetry::FeedbackSender>(
        reporting_url, usage_telemetry::read_device_token, usage_telemetry::describe_device, *telemetry);
    usage_telemetry::UsageTelemetry* reporter = telemetry.get();
    app_logging::set_error_reporter([reporter](const QString& error_type, const QString& area) {
        reporter->track("app_error", {{"error_type", error_type}, {"area", area}});
    });
    install_gui_exception_handler(window, [reporter](const QString& error_type) {
        reporter->track("app_error",
                        {{"error_type", error_type}, {"area", QString::fromUtf8(GUI_FAILURE_AREA)}});
    });
    // Recorded before the sends start, so the batch of this start still carries it.
    reporter->track("app_start");
    // Queued feedback first, then the usage batch, as before; but on a thread of their own, so a
    // service that never answers costs the window nothing. What fails stays queued.
    started.sender = std::make_unique<usage_telemetry::BackgroundSender>(
        reporting_url, usage_telemetry::read_device_token, usage_telemetry::describe_device);
    started.sender->start();
    window->setWindowTitle(QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME) + " " +
                           app_paths::APP_VERSION);
    window->resize(1180, 760);
    window->setMinimumSize(980, 650);
    app::_maximize_window(window);
    auto* main = new App(window, std::move(telemetry), std::move(feedback));
    // Once the window is up: the orders list, the one opened most, then opens without a wait.
    QTimer::singleShot(0, main, [main] { main->read_orders_ahead(); });
    // Again once every screen is built and laid out: some window managers forget the first.
    QTimer::singleShot(0, window, [window] { app::_maximize_window(window); });
    return started;
}

} // namespace app
