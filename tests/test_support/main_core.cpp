#include "tests/test_support/data_root.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A whole-run data root, so nothing ever touches a real user's folder.
    qputenv("UV_VESTRA_DEV", "0");
    test_support::ScopedDataRoot root;
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
