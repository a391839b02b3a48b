// A counter renders a mockup from a photo and an artwork another counter put on the server: the
// image readers fetch them into its own data folder on first use.
#include "base/app_paths.h"
#include "mockups/mockup_editor.h"
#include "store/stored_files_store.h"
#include "tests/mockups/mockup_test_images.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/store_backend.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <memory>

namespace {

using mockup_test::looks_like;
using mockup_test::pixel;
using mockup_test::solid;

// Each test runs once per store backend, since the expected outcome depends on which one is in
// use.
class SharedFilesTest : public test_support::DataRootTest,
                        public ::testing::WithParamInterface<test_support::Backend>
{
protected:
    void SetUp() override
    {
        // The data root is set up before the backend starts, and TearDown() releases them in the
        // opposite order.
        DataRootTest::SetUp();
        m_backend = std::make_unique<test_support::ScopedStoreBackend>();
        m_backend->start(GetParam());
        database::_forget_stored_file_misses();
    }

    void TearDown() override
    {
        m_backend.reset();
        DataRootTest::TearDown();
    }

    std::unique_ptr<test_support::ScopedStoreBackend> m_backend;
};

TEST_P(SharedFilesTest, AMockupIsRenderedFromFilesThisCounterFetchesOnFirstUse)
{
    const QString photo = "assets/mockups/products/product_1.jpg";
    const QString artwork = "assets/mockups/artwork/artwork_1.png";
    // The folder is looked up at each call, so the same stored path leads to the first counter's
    // file now and to the second counter's once the data root has changed.
    const auto here = [](const QString& stored) { return QDir(app_paths::APP_DIR()).filePath(stored); };
    mockup_test::save(solid(200, 100, {20, 40, 200}), here(photo));
    mockup_test::save(solid(40, 20, {250, 250, 0, 255}), here(artwork));
    database::put_stored_file(here(photo));
    database::put_stored_file(here(artwork));

    // From here on the application folder is a fresh one without the two pictures. Both must have
    // been put in the store before this line.
    test_support::ScopedDataRoot second_counter;
    const mockup_editor::MockupRecord record = mockup_test::record(here(photo), here(artwork), 200, 100);
    // With SQLite the files do not reach the second counter, so rendering fails and no photo
    // appears in its folder.
    if (GetParam() == test_support::Backend::SQLite) {
        EXPECT_THROW(mockup_editor::render_mockup(record), std::exception);
        EXPECT_FALSE(QFileInfo::exists(here(photo)));
        return;
    }
    // Asking for the size is the first use of the photo here, so a header read alone must be
    // enough to fetch it.
    EXPECT_EQ(mockup_editor::image_size(here(photo)), QSize(200, 100));
    const vips::VImage rendered = mockup_test::load(mockup_editor::render_mockup(record));
    // On a 200 x 100 picture (190, 90) lies near the bottom-right corner, outside the print, and
    // shows the photo. (50, 25) is the centre of the top-left quarter and shows the artwork.
    EXPECT_TRUE(looks_like(pixel(rendered, 190, 90), {20, 40, 200}));
    EXPECT_TRUE(looks_like(pixel(rendered, 50, 25), {250, 250, 0}));
    EXPECT_TRUE(QFileInfo(here(artwork)).isFile());
}

UV_INSTANTIATE_STORE_BACKENDS(SharedFilesTest);

} // namespace
