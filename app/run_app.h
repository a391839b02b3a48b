#pragma once

// The entry point: start-up steps, then the event loop until the main window closes.
int run_app(int argc, char** argv);
