/*
 * Damaged files go through copying, composing, rendering and previewing, once as the photo and
 * once as the artwork, and each attempt must end in an ImageError that names the file and leaves
 * the output folders empty. The same list of operations then runs on intact files, which shows
 * that the refusals come from the damage and not from the way the operations are called. Both
 * tests take their operations from decodes(), so one added there is checked in both directions.
 */
#include "base/app_paths.h"
#include "mockups/mockup_editor.h"
#include "tests/mockups/mockup_test_images.h"
#include "tests/test_support/damaged_images.h"
#include "tests/test_support/data_root.h"

#include <QDir>

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace mockup_editor;

class DamagedImagesTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Inputs live apart from the three output folders, so written_files() does not count them.
        m_incoming = QDir(QDir(m_root->base()).filePath("incoming"));
        m_photo = test_support::write_intact_images(m_incoming).at(0).path;
        m_logo = m_incoming.filePath("logo.png");
        mockup_test::save(mockup_test::solid(80, 80, {200, 20, 20, 255}), m_logo);
    }

    // Every way an outside image is decoded, with the file in the role named.
    QList<std::pair<const char*, std::function<void()>>> decodes(const QString& file) const
    {
        // The file under test gets an intact partner in the other role, so a failure can only come
        // from that file.
        const MockupRecord as_photo = mockup_test::record(file, m_logo, 100, 100);
        const MockupRecord as_artwork = mockup_test::record(m_photo, file, 100, 100);
        // The lambdas capture by value because they run after this function has returned and its
        // records are gone.
        return {
            {"copy as product photo", [file] { copy_image(file, "product"); }},
            {"copy as artwork", [file] { copy_image(file, "artwork"); }},
            {"compose, photo", [as_photo] { compose_mockup(as_photo, true); }},
            {"compose, artwork", [as_artwork] { compose_mockup(as_artwork); }},
            {"render, photo", [as_photo] { render_mockup(as_photo); }},
            {"render, artwork", [as_artwork] { render_mockup(as_artwork); }},
            {"preview, photo",
             [as_photo] { MockupPreview().compose_to_fit(as_photo, QSize(300, 200), true); }},
            {"preview, artwork",
             [as_artwork] { MockupPreview().compose_to_fit(as_artwork, QSize(300, 200), true); }},
        };
    }

    static QStringList written_files()
    {
        QStringList files;
        for (const QString& folder : {app_paths::MOCKUP_PRODUCT_DIR(), app_paths::MOCKUP_ARTWORK_DIR(),
                                      app_paths::MOCKUP_RENDERED_DIR()}) {
            // Hidden files are listed too, so a leftover whose name starts with a dot is noticed
            // as well.
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                files << QDir(folder).filePath(name);
            }
        }
        return files;
    }

    QDir m_incoming;
    QString m_photo;
    QString m_logo;
};

TEST_F(DamagedImagesTest, EveryDecodeRefusesThemNamingTheFileAndWritesNothing)
{
    for (const test_support::ImageFile& damaged : test_support::write_damaged_images(m_incoming)) {
        for (const auto& [way, decode] : decodes(damaged.path)) {
            SCOPED_TRACE(damaged.label.toStdString() + ", " + way);
            try {
                decode();
                // A non-fatal failure, so the remaining files and operations still run. An
                // exception of another type is not caught here and fails the test.
                ADD_FAILURE() << "accepted";
            } catch (const ImageError& error) {
                const QString message = QString::fromUtf8(error.what());
                EXPECT_TRUE(message.startsWith("Не удалось прочитать изображение")) << error.what();
                // The message shows the path with the platform's own separators, so the expected
                // path is converted before the search.
                EXPECT_TRUE(message.contains(QDir::toNativeSeparators(damaged.path))) << error.what();
            }
            // Checked after each operation, so a stray file is reported under the operation that
            // left it.
            EXPECT_EQ(written_files(), QStringList());
        }
    }
}

TEST_F(DamagedImagesTest, TheIntactOriginalsPassEveryDecode)
{
    for (const test_support::ImageFile& intact : test_support::write_intact_images(m_incoming)) {
        for (const auto& [way, decode] : decodes(intact.path)) {
            SCOPED_TRACE(intact.label.toStdString() + ", " + way);
            EXPECT_NO_THROW(decode());
        }
    }
    // Four files for each of two intact images make 8; composing and previewing add none.
    EXPECT_EQ(written_files().size(), 8); // two copies and two renders of each
}

} // namespace
