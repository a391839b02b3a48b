#include "app/shell/gui_application.h"
#include "tests/test_support/data_root.h"

#include <gtest/gtest.h>

// The shell's tests run under the program's own application class, so the GUI failure hook is
// the real one. (This main takes the place of the shared widget-test main.)
int main(int argc, char** argv)
{
    qputenv("UV_VESTRA_DEV", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    test_support::ScopedDataRoot root;
    GuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
