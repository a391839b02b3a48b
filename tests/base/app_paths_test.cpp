#include "base/app_paths.h"
#include "tests/test_support/qstring_printer.h"
#include "tests/test_support/scoped_env.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using test_support::ScopedEnv;

TEST(AppPaths, DataRootFollowsTheEnvironment)
{
    ScopedEnv local("LOCALAPPDATA");
    ScopedEnv dev("UV_VESTRA_DEV");

    qputenv("UV_VESTRA_DEV", "0");
    qputenv("LOCALAPPDATA", "/tmp/local");
    EXPECT_EQ(app_paths::APP_DIR(), "/tmp/local/UV Vestra");

    qunsetenv("LOCALAPPDATA");
    EXPECT_EQ(app_paths::APP_DIR(), QDir::homePath() + "/UV Vestra");

    qputenv("UV_VESTRA_DEV", "1");
    EXPECT_EQ(app_paths::APP_DIR(), QDir::cleanPath(UV_SOURCE_ROOT));
    EXPECT_EQ(app_paths::resource_root(), app_paths::APP_DIR());
}

TEST(AppPaths, FoldersLieBelowTheDataRoot)
{
    ScopedEnv local("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", "/tmp/local");
    const QString root = "/tmp/local/UV Vestra/";
    const std::pair<QString, QString> folders[] = {
        {app_paths::DATA_DIR(), "data"},
        {app_paths::DB_PATH(), "data/uv_vestra.sqlite3"},
        {app_paths::EXPORTS_DIR(), "exports"},
        {app_paths::BACKUPS_DIR(), "backups"},
        {app_paths::ASSETS_DIR(), "assets"},
        {app_paths::MOCKUP_ASSETS_DIR(), "assets/mockups"},
        {app_paths::MOCKUP_PRODUCT_DIR(), "assets/mockups/products"},
        {app_paths::MOCKUP_ARTWORK_DIR(), "assets/mockups/artwork"},
        {app_paths::MOCKUP_RENDERED_DIR(), "assets/mockups/rendered"},
        {app_paths::LOGS_DIR(), "logs"},
        {app_paths::LOG_PATH(), "logs/uv_vestra.log"},
        {app_paths::SUPPORT_DIR(), "support"},
        {app_paths::TELEMETRY_DIR(), "telemetry"},
    };
    for (const auto& [path, relative] : folders) {
        SCOPED_TRACE(relative.toStdString());
        EXPECT_EQ(path, root + relative);
    }
}

} // namespace
