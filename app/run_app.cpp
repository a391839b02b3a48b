#include "app/run_app.h"

#include "app/app.h"
#include "app/gui_application.h"
#include "app/logging/app_logging.h"
#include "app/logging/app_paths.h"
#include "app/window_setup.h"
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
    std::unique_ptr<QMainWindow> window;
    try {
        app_logging::setup_logging();
        app_logging::log_action("startup.begin", app_logging::format_details({
                                                     {"version", app_paths::APP_VERSION},
                                                     {"db_path", app_paths::DB_PATH()},
                                                     {"app_dir", app_paths::APP_DIR()},
                                                 }));
        database::init_db();
        window = std::make_unique<QMainWindow>();
        window->setObjectName("main_window");
        app::_apply_window_icon(window.get());
        // Usage reporter, feedback sender, error reporter, GUI hook callback and the two flushes go here.
        window->setWindowTitle(QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME) + " " +
                               app_paths::APP_VERSION);
        window->resize(1180, 760);
        window->setMinimumSize(980, 650);
        app::_maximize_window(window.get());
        new App(window.get());
        // Again once every screen is built and laid out: some window managers forget the first.
        QMainWindow* shown = window.get();
        QTimer::singleShot(0, shown, [shown] { app::_maximize_window(shown); });
    } catch (...) {
        return report_startup_failure(std::current_exception());
    }
    window->show();
    return application.exec();
}
