#include "app/run_app.h"

#include "app/app.h"
#include "app/logging/app_logging.h"
#include "app/logging/app_paths.h"
#include "store/database.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int run_app(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow* window = nullptr;
    try {
        app_logging::setup_logging();
        app_logging::log_action("startup.begin", app_logging::format_details({
                                                     {"version", app_paths::APP_VERSION},
                                                     {"db_path", app_paths::DB_PATH()},
                                                     {"app_dir", app_paths::APP_DIR()},
                                                 }));
        database::init_db();
        window = new QMainWindow();
        window->setWindowTitle(QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME) + " " + app_paths::APP_VERSION);
        window->resize(1180, 760);
        window->setMinimumSize(980, 650);
        window->setCentralWidget(new App(window));
        window->showMaximized();
    } catch (const std::exception& error) {
        app_logging::log_exception("startup.failed");
        std::fprintf(stderr, "%s\n", error.what());
        QMessageBox::critical(nullptr, "Корвана Beta", QString::fromUtf8(error.what()));
        return 1;
    }
    const int status = application.exec();
    delete window;
    return status;
}
