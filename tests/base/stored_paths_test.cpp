/*
 * Checks how file paths are turned into the text kept in storage and back again. A path below the
 * data root is stored relative to it, so the data folder can move without breaking the text, while
 * an absolute path elsewhere is kept as given. The table tests pass a fixed root to
 * StoredPathForm; the last test uses the free functions, which find the root through environment
 * variables when called.
 */
#include "base/app_paths.h"
#include "base/stored_paths.h"
#include "tests/test_support/qstring_printer.h"
#include "tests/test_support/scoped_env.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace app_paths;

const QString ROOT = "/home/a/UV Vestra";

TEST(StoredPaths, WritingKeepsFilesUnderTheRootRelative)
{
    struct Case
    {
        const char* name;
        QString path;
        QString stored;
        // Passed in rather than taken from the platform, so both ways of comparing names can be
        // tested on one system.
        Qt::CaseSensitivity file_name_case = Qt::CaseSensitive;
        QString root = ROOT;
    };
    // An absolute path is cleaned before it is compared with the root: ROOT/../Pictures/logo.png
    // starts with the root's text but lies outside, and then the original, uncleaned text comes
    // back. A relative path that climbs out is resolved against the root instead, so
    // ../Pictures/logo.png becomes /home/a/Pictures/logo.png. The match must end at a separator,
    // or "UV Vestra2" would count as inside "UV Vestra".
    const Case cases[] = {
        {"under the root", ROOT + "/assets/mockups/rendered/m.png", "assets/mockups/rendered/m.png"},
        {"dots and doubled separators cleaned", ROOT + "//assets/./mockups/../x.png", "assets/x.png"},
        {"native separators", QDir::toNativeSeparators(ROOT + "/assets/mockups/products/p.jpg"),
         "assets/mockups/products/p.jpg"},
        {"root given with a closing separator", ROOT + "/assets/x.png", "assets/x.png", Qt::CaseSensitive,
         ROOT + "/"},
        {"reaching the root through a parent folder", "/home/a/Pictures/../UV Vestra/assets/x.png",
         "assets/x.png"},
        {"leaving the root through a parent folder", ROOT + "/../Pictures/logo.png",
         ROOT + "/../Pictures/logo.png"},
        {"outside the root stays as it is", "/home/a/Pictures/logo.png", "/home/a/Pictures/logo.png"},
        {"a folder whose name begins like the root's", "/home/a/UV Vestra2/assets/x.png",
         "/home/a/UV Vestra2/assets/x.png"},
        {"the root itself", ROOT, ROOT},
        {"the root with a closing separator", ROOT + "/", ROOT + "/"},
        {"other case on a case-sensitive system", "/home/a/uv vestra/assets/x.png",
         "/home/a/uv vestra/assets/x.png"},
        {"other case on a case-insensitive system keeps the file's own case",
         "/HOME/a/uv vestra/Assets/X.png", "Assets/X.png", Qt::CaseInsensitive},
        {"already relative", "assets/mockups/artwork/a.png", "assets/mockups/artwork/a.png"},
        {"relative with dots", "./assets//x.png", "assets/x.png"},
        {"relative climbing out of the root", "../Pictures/logo.png", "/home/a/Pictures/logo.png"},
        {"empty", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StoredPathForm(row.root, row.file_name_case).to_stored(row.path), row.stored);
    }
}

TEST(StoredPaths, ReadingResolvesRelativeFormsAndKeepsAbsoluteOnes)
{
    struct Case
    {
        const char* name;
        QString stored;
        QString path;
    };
    // An empty text must stay empty; joined to the root it would name the data folder itself.
    const Case cases[] = {
        {"relative", "assets/mockups/rendered/m.png", ROOT + "/assets/mockups/rendered/m.png"},
        {"absolute under the root, as older versions wrote it", ROOT + "/assets/x.png",
         ROOT + "/assets/x.png"},
        {"absolute elsewhere", "/home/a/Pictures/logo.png", "/home/a/Pictures/logo.png"},
        {"empty", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StoredPathForm(ROOT, Qt::CaseSensitive).from_stored(row.stored), row.path);
    }
}

TEST(StoredPaths, FollowTheCurrentDataRoot)
{
    test_support::ScopedEnv local("LOCALAPPDATA");
    test_support::ScopedEnv dev("UV_VESTRA_DEV");
    qputenv("UV_VESTRA_DEV", "0");
    qputenv("LOCALAPPDATA", "/tmp/first");
    const QString rendered = QDir(MOCKUP_RENDERED_DIR()).filePath("mockup_1.png");
    const QString stored = to_stored_path(rendered);
    EXPECT_EQ(stored, "assets/mockups/rendered/mockup_1.png");
    EXPECT_EQ(from_stored_path(stored), rendered);

    // The data folder moved: the same stored text names the file in its new place.
    qputenv("LOCALAPPDATA", "/mnt/second");
    // The root is looked up again on this call: /mnt/second plus "UV Vestra" plus the stored text.
    // A root remembered from the first call would still give /tmp/first.
    EXPECT_EQ(from_stored_path(stored), "/mnt/second/UV Vestra/assets/mockups/rendered/mockup_1.png");
    EXPECT_EQ(to_stored_path(rendered), rendered) << "the old place is outside the new root";
}

} // namespace
