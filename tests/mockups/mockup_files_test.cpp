/*
 * These tests check what the mockup functions write to disk and what they refuse. Each one
 * generates its source pictures under the temporary data root, calls the copy, compose or render
 * function, and reads the result back with libvips to compare size, bands and single pixels.
 * Refusals are checked by exception type and message, and by the output folders staying empty.
 * Pixel comparisons carry a tolerance because JPEG compression and scaling shift colours slightly.
 */
#include "base/app_paths.h"
#include "mockups/mockup_editor.h"
#include "tests/mockups/mockup_test_images.h"
#include "tests/test_support/data_root.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using mockup_test::looks_like;
using mockup_test::pixel;
using mockup_test::solid;
using vips::VImage;

class MockupFilesTest : public test_support::DataRootTest
{
protected:
    // Gives a path only; the file exists once a test has saved something there.
    QString source(const QString& name) const { return QDir(m_root->base()).filePath("incoming/" + name); }
};

TEST_F(MockupFilesTest, CopyKeepsPngForAlphaOrPngNamesAndJpegOtherwise)
{
    mockup_test::save(solid(60, 40, {200, 10, 10, 128}), source("logo.png"));
    mockup_test::save(solid(60, 40, {10, 200, 10}), source("photo.jpeg"));
    mockup_test::save(solid(60, 40, {10, 10, 200, 200}), source("alpha-named.jpg.tif"));
    QImage palette(30, 20, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(0, 0, 255), qRgb(255, 255, 0)});
    // Every pixel holds index 1, the second colour of the table, which is opaque yellow.
    palette.fill(1);
    ASSERT_TRUE(palette.save(source("palette.PNG"), "PNG"));
    // Makes sure the file really was stored with a palette; otherwise the case would only repeat
    // an ordinary PNG.
    ASSERT_EQ(QImageReader(source("palette.PNG")).imageFormat(), QImage::Format_Indexed8);

    struct Case
    {
        const char* file;
        const char* category;
        QString folder;
        const char* suffix;
        int bands;
        std::vector<double> colour;
    };
    // The bands follow the file type: 4 for PNG copies, even for the palette image without
    // transparency, whose alpha is then 255, and 3 for the JPEG. The TIFF becomes a PNG because of
    // its alpha, although its name also contains ".jpg".
    const Case cases[] = {
        {"logo.png", "artwork", app_paths::MOCKUP_ARTWORK_DIR(), "png", 4, {200, 10, 10, 128}},
        {"photo.jpeg", "product", app_paths::MOCKUP_PRODUCT_DIR(), "jpg", 3, {10, 200, 10}},
        {"alpha-named.jpg.tif", "artwork", app_paths::MOCKUP_ARTWORK_DIR(), "png", 4, {10, 10, 200, 200}},
        {"palette.PNG", "artwork", app_paths::MOCKUP_ARTWORK_DIR(), "png", 4, {255, 255, 0, 255}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.file);
        const QString copy = mockup_editor::copy_image(source(row.file), row.category);
        const QFileInfo info(copy);
        EXPECT_EQ(info.absolutePath(), QDir(row.folder).absolutePath());
        // The name is the category, an underscore and 32 hexadecimal digits; the suffix tells the
        // format chosen for the copy, so "photo.jpeg" ends in "jpg".
        const QRegularExpression name(QStringLiteral("^%1_[0-9a-f]{32}\\.%2$").arg(row.category, row.suffix));
        EXPECT_TRUE(name.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        const VImage copied = mockup_test::load(copy);
        EXPECT_EQ(copied.bands(), row.bands);
        // Only the yellow palette image has 255 as its first value, and it is 30 pixels wide: 60 -
        // 30 * 1 = 30. The other three give 60 - 30 * 0 = 60, so small pictures are copied without
        // enlargement.
        EXPECT_EQ(copied.width(), 60 - 30 * (row.colour[0] == 255));
        EXPECT_TRUE(looks_like(pixel(copied, 5, 5), row.colour, 3));
    }
    // Every copy has a name of its own.
    EXPECT_NE(mockup_editor::copy_image(source("logo.png"), "artwork"),
              mockup_editor::copy_image(source("logo.png"), "artwork"));
}

TEST_F(MockupFilesTest, CopyShrinksToFiveThousandPixelsAndNeverEnlarges)
{
    // The longer side sets the factor: 5000 / 6000 applied to 3000 gives 2500.
    mockup_test::save(solid(6000, 3000, {90, 90, 90}), source("big.jpg"));
    const VImage copied = mockup_test::load(mockup_editor::copy_image(source("big.jpg"), "product"));
    EXPECT_EQ(copied.width(), 5000);
    EXPECT_EQ(copied.height(), 2500);
}

TEST_F(MockupFilesTest, JpegWithExifOrientationSixIsUprightInCopiesAndComposites)
{
    // Stored 40 x 20, red left and blue right; orientation 6 shows it turned clockwise: 20 x 40,
    // red on top.
    VImage stored = mockup_test::paste(solid(40, 20, {220, 20, 20}), solid(20, 20, {20, 20, 220}), 20, 0);
    mockup_test::save_jpeg_with_orientation(stored, source("turned.jpg"), 6);
    // The tag must have reached the file, or the upright results below would prove nothing.
    ASSERT_EQ(mockup_test::load(source("turned.jpg")).get_int("orientation"), 6);

    const QString copy = mockup_editor::copy_image(source("turned.jpg"), "product");
    const VImage copied = mockup_test::load(copy);
    EXPECT_EQ(copied.width(), 20);
    EXPECT_EQ(copied.height(), 40);
    // Two samples on the vertical middle line, one near the top and one near the bottom: in an
    // unturned copy, 20 pixels high, y 35 would not even exist.
    EXPECT_TRUE(looks_like(pixel(copied, 10, 5), {220, 20, 20}, 30));
    EXPECT_TRUE(looks_like(pixel(copied, 10, 35), {20, 20, 220}, 30));
    // Viewers must not turn the upright copy a second time.
    EXPECT_TRUE(copied.get_typeof("orientation") == 0 || copied.get_int("orientation") == 1);

    // Fully transparent artwork lets the photo show through everywhere, so the composite's pixels
    // tell how the photo was turned.
    mockup_test::save(solid(8, 8, {0, 0, 0, 0}), source("clear.png"));
    // The product is 20 x 40 mm, the proportions of the upright photo and not of the stored
    // pixels.
    mockup_editor::MockupRecord record =
        mockup_test::record(source("turned.jpg"), source("clear.png"), 20, 40);
    const VImage composed = mockup_editor::compose_mockup(record);
    EXPECT_EQ(composed.width(), 20);
    EXPECT_EQ(composed.height(), 40);
    EXPECT_TRUE(looks_like(pixel(composed, 10, 5), {220, 20, 20}, 30));
    // The artwork is turned upright too.
    record["artwork_path"] = source("turned.jpg");
    // Stretching onto a print of 20 x 40 mm, the size of the whole product, makes the artwork
    // cover the photo, so the pixel read below belongs to the artwork.
    record["artwork_fit_mode"] = "stretch";
    record["print_width_mm"] = 20.0;
    record["print_height_mm"] = 40.0;
    const QString rendered = mockup_editor::render_mockup(record);
    const VImage shown = mockup_test::load(rendered);
    EXPECT_EQ(shown.width(), 20);
    EXPECT_TRUE(looks_like(pixel(shown, 10, 35), {20, 20, 220}, 30));
    EXPECT_TRUE(shown.get_typeof("orientation") == 0 || shown.get_int("orientation") == 1);
}

TEST_F(MockupFilesTest, RefusesOversizedOrUndecodableImagesBeforeDecoding)
{
    // 20000 x 10000 declared by a header with no pixel data at all.
    mockup_test::save_png_header(source("bomb.png"), 20000, 10000);
    // 10000 x 10000 is 100 million pixels, while the file above declares 200 million.
    mockup_test::save_png_header(source("just-inside.png"), 10000, 10000);
    test_support::write_file(source("not-an-image.png"), "plain text, no picture");
    mockup_test::save(solid(10, 10, {1, 2, 3}), source("ok.png"));
    struct Case
    {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"bomb.png", "Изображение слишком большое: 20000 × 10000 пикселей"},
        {"not-an-image.png", "Не удалось прочитать изображение"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.file);
        // Runs one operation and accepts only an ImageError. The message is compared by its
        // beginning, since the text may go on with details such as the path.
        const auto expect_refused = [&row](const std::function<void()>& action) {
            try {
                action();
                ADD_FAILURE() << "not refused";
            } catch (const mockup_editor::ImageError& error) {
                EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QString::fromUtf8(row.message)))
                    << error.what();
            }
        };
        // The same file is tried as a copy, as the photo and artwork of a composite, and as the
        // photo of a render, because each of these is an entry point of its own.
        expect_refused([&] { mockup_editor::copy_image(source(row.file), "product"); });
        expect_refused([&] {
            mockup_editor::compose_mockup(mockup_test::record(source(row.file), source("ok.png"), 100, 100));
        });
        expect_refused([&] {
            mockup_editor::compose_mockup(mockup_test::record(source("ok.png"), source(row.file), 100, 100));
        });
        expect_refused([&] {
            mockup_editor::render_mockup(mockup_test::record(source(row.file), source("ok.png"), 100, 100));
        });
    }
    // 100 megapixels exactly passes the header check (and fails later, having no pixels).
    EXPECT_EQ(mockup_editor::image_size(source("just-inside.png")), QSize(10000, 10000));
    // Checked after all the refusals, so a partial file left by any of them would show up here.
    EXPECT_TRUE(QDir(app_paths::MOCKUP_PRODUCT_DIR()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(app_paths::MOCKUP_RENDERED_DIR()).entryList(QDir::Files).isEmpty());

    // A path with no file behind it is reported by a different exception than a file that cannot
    // be read.
    EXPECT_THROW(mockup_editor::copy_image(source("missing.png"), "product"),
                 mockup_editor::FileNotFoundError);
}

TEST_F(MockupFilesTest, RenderCapsAtEighteenHundredPixelsAsAnRgbPng)
{
    struct Case
    {
        int width, height;
        int rendered_width, rendered_height;
    };
    mockup_test::save(solid(50, 50, {200, 0, 0, 255}), source("logo.png"));
    // The longer side is limited to 1800 and the other follows: 6000 x 4000 shrinks by 0.3 to 1800
    // x 1200, and 900 x 2400 by 0.75 to 675 x 1800. 1200 x 800 is within the limit and keeps its
    // size.
    for (const Case row :
         {Case{6000, 4000, 1800, 1200}, Case{1200, 800, 1200, 800}, Case{900, 2400, 675, 1800}}) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        // The width is part of the name, so each case gets a photo file of its own.
        const QString photo = source(QStringLiteral("photo_%1.jpg").arg(row.width));
        mockup_test::save(solid(row.width, row.height, {240, 240, 240}), photo);
        const QString rendered =
            mockup_editor::render_mockup(mockup_test::record(photo, source("logo.png"), 300, 200));
        const QFileInfo info(rendered);
        EXPECT_EQ(info.absolutePath(), QDir(app_paths::MOCKUP_RENDERED_DIR()).absolutePath());
        EXPECT_TRUE(QRegularExpression("^mockup_[0-9a-f]{32}\\.png$").match(info.fileName()).hasMatch());
        const VImage image = mockup_test::load(rendered);
        EXPECT_EQ(image.width(), row.rendered_width);
        EXPECT_EQ(image.height(), row.rendered_height);
        // The artwork has alpha, but the finished picture is flattened to three bands.
        EXPECT_EQ(image.bands(), 3);
        // libvips picks its loader from the file's contents, so this confirms the format itself
        // and not just the suffix.
        EXPECT_EQ(QString(image.get_string("vips-loader")), QString("pngload"));
        // The print covers the top-left quarter of the product.
        EXPECT_TRUE(
            looks_like(pixel(image, row.rendered_width / 4, row.rendered_height / 4), {200, 0, 0}, 10));
    }
    // No temporary file may remain once the renders are finished.
    EXPECT_FALSE(QDir(app_paths::MOCKUP_RENDERED_DIR()).entryList({"*.part"}, QDir::Files).size());
}

TEST_F(MockupFilesTest, RenderRefusesAnInvalidRecordWithTheValidationText)
{
    mockup_test::save(solid(100, 100, {240, 240, 240}), source("photo.png"));
    mockup_test::save(solid(10, 10, {200, 0, 0, 255}), source("logo.png"));
    mockup_editor::MockupRecord record =
        mockup_test::record(source("photo.png"), source("logo.png"), 100, 100);
    // Starting at 90 mm on a product 100 mm wide leaves only 10 mm, and the print runs past the
    // edge.
    record["print_x_mm"] = 90.0;
    try {
        mockup_editor::render_mockup(record);
        ADD_FAILURE() << "rendered";
    } catch (const mockup_editor::InvalidMockupError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QString(mockup_editor::PRINT_OUTSIDE_REASON));
    }
    // With the second argument true the same record is rendered although its print lies partly
    // outside.
    EXPECT_TRUE(QFileInfo::exists(mockup_editor::render_mockup(record, true)));
    // That argument does not lift the check on the print's size: a height of zero, given here as
    // text, is still refused.
    record["print_height_mm"] = "0";
    EXPECT_THROW(mockup_editor::render_mockup(record, true), mockup_editor::InvalidMockupError);
}

TEST_F(MockupFilesTest, FoldersAndPlaceholderLiveUnderTheDataRoot)
{
    EXPECT_EQ(mockup_editor::placeholder_path(),
              QDir(app_paths::MOCKUP_ASSETS_DIR()).filePath("your-logo.png"));
    // The order matters: asking for the folder on the next line creates it, so its absence has to
    // be checked first.
    EXPECT_FALSE(QFileInfo::exists(app_paths::MOCKUP_PRODUCT_DIR()));
    EXPECT_EQ(mockup_editor::product_image_folder(), app_paths::MOCKUP_PRODUCT_DIR());
    EXPECT_TRUE(QFileInfo(app_paths::MOCKUP_PRODUCT_DIR()).isDir());
}

} // namespace
