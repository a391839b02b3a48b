#include "app/run_app.h"

#include "app/app.h"
#include "app/gui_application.h"
#include "app/logging/app_logging.h"
#include "app/logging/app_paths.h"
#include "app/qt_translations.h"
#include "app/window_setup.h"
#include "support/feedback_sender.h"
#include "support/reporting_config.h"
#include "support/usage_telemetry.h"
#include "store/database.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

QString failure_text(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return app_logging::exception_type_name(failure);
    }
}

// Start-up failed before the window exists: the log (when it is up), the console, and a
// message box wherever there is a screen to show it on.
int report_startup_failure(const std::exception_ptr& failure)
{
    app_logging::log_exception("startup.failed", failure);
    const QString text = failure_text(failure);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        QMessageBox::critical(nullptr, QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME),
                              "Программа не может запуститься.\n\n" + text);
    }
    return 1;
}

} // namespace

int run_app(int argc, char** argv)
{
    GuiApplication application(argc, argv);
    // Wayland matches the window to the installed menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("uv-vestra"));
    std::unique_ptr<QMainWindow> window;
    try {
        app_logging::setup_logging();
        app_logging::log_action("startup.begin", app_logging::format_details({
                                                     {"version", app_paths::APP_VERSION},
                                                     {"db_path", app_paths::DB_PATH()},
                                                     {"app_dir", app_paths::APP_DIR()},
                                                 }));
        // Before anything can show a box: the start-up failure box speaks Russian too.
        app::install_qt_translations(application);
        database::init_db();
        window = std::make_unique<QMainWindow>();
        window->setObjectName("main_window");
        app::_apply_window_icon(window.get());
        const QString reporting_url = usage_telemetry::reporting_url();
        auto telemetry = std::make_unique<usage_telemetry::UsageTelemetry>(
            reporting_url, usage_telemetry::read_device_token, usage_telemetry::describe_device);
        auto feedback = std::make_unique<usage_telemetry::FeedbackSender>(
            reporting_url, usage_telemetry::read_device_token, usage_telemetry::describe_device, *telemetry);
        usage_telemetry::UsageTelemetry* reporter = telemetry.get();
        app_logging::set_error_reporter([reporter](const QString& error_type, const QString& area) {
            reporter->track("app_error", {{"error_type", error_type}, {"area", area}});
        });
        install_gui_exception_handler(window.get(), [reporter](const QString& error_type) {
            reporter->track("app_error", {{"error_type", error_type}, {"area", QString::fromUtf8(GUI_FAILURE_AREA)}});
        });
        // Both sends are synchronous with short time-outs; what fails stays queued for a later start.
        feedback->flush_feedback_outbox();
        reporter->track("app_start");
        reporter->flush();
        window->setWindowTitle(QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME) + " " +
                               app_paths::APP_VERSION);
        window->resize(1180, 760);
        window->setMinimumSize(980, 650);
        app::_maximize_window(window.get());
        new App(window.get(), std::move(telemetry), std::move(feedback));
        // Again once every screen is built and laid out: some window managers forget the first.
        QMainWindow* shown = window.get();
        QTimer::singleShot(0, shown, [shown] { app::_maximize_window(shown); });
    } catch (...) {
        return report_startup_failure(std::current_exception());
    }
    window->show();
    // Lets a packaging check start the installed program headless and see it come up whole; queued
    // after the second maximise, so everything start-up schedules has run.
    if (qEnvironmentVariable("UV_VESTRA_QUIT_AFTER_START") == QLatin1String("1")) {
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    }
    return application.exec();
}
