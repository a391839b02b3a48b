#pragma once

#include "support/background_sender.h"

#include <QMainWindow>

#include <memory>

namespace app {

struct StartedWindow
{
    std::unique_ptr<QMainWindow> window;
    // Declared after the window, so it stops before the window's reporter goes.
    std::unique_ptr<usage_telemetry::BackgroundSender> sender;
};

// The start-up from the database to the built main window (not yet shown): the reporting
// components, the log's error reporter and the GUI hook, "app_start", the outbox sends started in
// the background, then the window and its screens. Raises when the database cannot be opened.
StartedWindow start_main_window();

} // namespace app
