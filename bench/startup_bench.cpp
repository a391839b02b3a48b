// Start-up to first idle: the log, init_db, the main window with its seven tabs, shown, and the
// event loop run until it has nothing left to do. Target: well under a second.
#include "app/app.h"
#include "app/shell/gui_application.h"
#include "app/window_setup.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "store/database.h"

#include <QEventLoop>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

void start_to_first_idle()
{
    app_logging::setup_logging();
    app_logging::log_action("startup.begin",
                            app_logging::format_details({{"version", app_paths::APP_VERSION}}));
    database::init_db();
    QMainWindow window;
    app::_apply_window_icon(&window);
    window.setWindowTitle(QString::fromUtf8(app_paths::APP_BETA_DISPLAY_NAME) + " " + app_paths::APP_VERSION);
    window.resize(1180, 760);
    window.setMinimumSize(980, 650);
    app::_maximize_window(&window);
    new App(&window);
    QTimer::singleShot(0, &window, [&window] { app::_maximize_window(&window); });
    window.show();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    benchmark::DoNotOptimize(window.centralWidget());
}

// Every start on a new data root: the database is created and seeded.
void BM_FirstStart(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto root = std::make_unique<QTemporaryDir>();
        qputenv("LOCALAPPDATA", root->path().toUtf8());
        state.ResumeTiming();
        start_to_first_idle();
        state.PauseTiming();
        app_logging::shutdown_logging();
        root.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(5);

// The everyday start: the database exists and is current.
void BM_LaterStart(benchmark::State& state)
{
    QTemporaryDir root;
    qputenv("LOCALAPPDATA", root.path().toUtf8());
    database::init_db();
    for (auto _ : state) {
        start_to_first_idle();
        state.PauseTiming();
        app_logging::shutdown_logging();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    qputenv("UV_VESTRA_DEV", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    GuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
