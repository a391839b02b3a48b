/*
 * Runs the GUI tests under one QApplication, with the data root and platform settings in place
 * before Qt starts.
 */
#include "tests/test_support/data_root.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("UV_VESTRA_DEV", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    test_support::ScopedDataRoot root;
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
