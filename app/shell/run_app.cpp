#include "app/shell/run_app.h"

#include "app/shell/gui_application.h"
#include "app/shell/qt_translations.h"
#include "app/shell/single_instance.h"
#include "app/shell/start_window.h"
#include "app/widgets/message_boxes.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "store/database.h"
#include "store/store_errors.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

// No one is there to answer a box: tests and scripted runs.
bool is_headless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Start-up failed before the window exists: the log (when it is up), the console, and a
// message box wherever there is a screen to show it on.
int report_startup_failure(const std::exception_ptr& failure)
{
    app_logging::log_exception("startup.failed", failure);
    const QString text = database::user_message(failure);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (!is_headless()) {
        app::show_message(nullptr, app::MessageKind::Error,
                          QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME),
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
    // Before anything can show a box: the start-up failure box speaks Russian too.
    app::install_qt_translations(application);
    // Before the log and the database: a second copy must leave both alone.
    const bool headless = is_headless();
    if (headless) {
        app::set_message_box_hook([](const app::MessageRequest& request) {
            std::fprintf(stderr, "%s\n", request.text.toLocal8Bit().constData());
            return app::Answer::Ok;
        });
    }
    const std::unique_ptr<QLockFile> instance_lock = app::claim_data_folder();
    if (headless) {
        app::set_message_box_hook({});
    }
    if (!instance_lock) {
        return 1;
    }
    app::StartedWindow started;
    try {
        app_logging::setup_logging();
        std::vector<app_logging::Detail> details = {
            {"version", app_paths::APP_VERSION},
            {"db_path", app_paths::DB_PATH()},
            {"app_dir", app_paths::APP_DIR()},
        };
        // On the server the file's path says nothing of where the data is.
        if (database::connection_options().backend == database::sql::Backend::PostgreSQL) {
            details.emplace_back("database", database::database_location());
        }
        app_logging::log_action("startup.begin", app_logging::format_details(details));
        started = app::start_main_window();
    } catch (...) {
        return report_startup_failure(std::current_exception());
    }
    started.window->show();
    // Lets a packaging check start the installed program headless and see it come up whole; queued
    // after the second maximise, so everything start-up schedules has run.
    if (qEnvironmentVariable("UV_VESTRA_QUIT_AFTER_START") == QLatin1String("1")) {
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    }
    const int status = application.exec();
    // Undelivered records stay in their outboxes for the next start.
    started.sender->stop(usage_telemetry::QUIT_WAIT_MS);
    return status;
}
