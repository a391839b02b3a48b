#pragma once

// The entry point: the start-up steps, then the event loop until the main window is closed.
// Returns the loop's exit status, or 1 when start-up fails before the window is shown.
int run_app(int argc, char** argv);
