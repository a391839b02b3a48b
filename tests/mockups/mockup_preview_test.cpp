/*
 * Tests that the preview meant for interactive editing shows the same picture as the full
 * composition. The reference is composed at photo size and then shrunk, while the preview composes
 * for the display size directly; mean_error measures how far the two differ. The fixture saves a
 * large photo and a logo with a transparent margin, and scene() builds records pointing at them.
 * One preview object serves all the rows of the comparison, so layers it has cached are tested
 * along with fresh ones. A second test covers size limits and missing files.
 */
#include "mockups/mockup_editor.h"
#include "tests/mockups/mockup_test_images.h"

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using vips::VImage;

// Mean absolute difference per colour channel, in 8-bit levels, over the region (all when empty).
double mean_error(const QImage& a, const QImage& b, QRect region = QRect())
{
    if (region.isEmpty()) {
        region = a.rect();
    }
    // A print can hang over the frame. QImage::copy would pad the part outside with identical
    // blank pixels in both copies and so lower the mean, hence the clipping. The region has to
    // overlap the image, or no pixels are left to average.
    region = region.intersected(a.rect());
    // Bringing both to one format gives the same byte order, with alpha as each fourth byte, which
    // the loop skips.
    const QImage left = a.copy(region).convertToFormat(QImage::Format_RGBA8888);
    const QImage right = b.copy(region).convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(left.size(), right.size());
    if (left.size() != right.size()) {
        return 255;
    }
    double total = 0;
    for (int y = 0; y < left.height(); ++y) {
        const uchar* p = left.constScanLine(y);
        const uchar* q = right.constScanLine(y);
        for (int x = 0; x < left.width() * 4; ++x) {
            if (x % 4 != 3) {
                total += std::abs(int(p[x]) - int(q[x]));
            }
        }
    }
    return total / (double(left.width()) * left.height() * 3);
}

class MockupPreviewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // JPEG loses detail, but the preview and the reference read the same file, so that loss
        // does not count as a difference.
        m_photo = m_dir.filePath("photo.jpg");
        m_logo = m_dir.filePath("logo.png");
        mockup_test::save(mockup_test::photo_like(4000, 3000), m_photo);
        // A dark disc with a red bar, in a wide transparent margin.
        const VImage xyz = VImage::xyz(600, 600) - 300;
        // A libvips comparison yields 255 where true and 0 elsewhere, so the result can serve
        // directly as an alpha band.
        const VImage disc = ((xyz[0] * xyz[0] + xyz[1] * xyz[1]) < 150 * 150);
        VImage logo = mockup_test::solid(600, 600, {30, 40, 60, 0});
        logo = logo.bandjoin(disc).extract_band(0, VImage::option()->set("n", 3)).bandjoin(disc);
        // The bar covers columns 170 to 429 and rows 280 to 319, wholly inside the disc, so it
        // does not enlarge the visible box.
        logo = mockup_test::paste(logo, mockup_test::solid(260, 40, {230, 30, 30, 255}), 170, 280);
        mockup_test::save(logo, m_logo);
    }

    // 400 x 300 mm product: 10 px per mm.
    mockup_editor::MockupRecord scene(const char* mode, double rotation, double x, double width) const
    {
        mockup_editor::MockupRecord record = mockup_test::record(m_photo, m_logo, 400, 300);
        record["area_x_mm"] = 50.0;
        record["area_y_mm"] = 40.0;
        record["area_width_mm"] = 250.0;
        record["area_height_mm"] = 200.0;
        record["print_x_mm"] = x;
        record["print_y_mm"] = 60.0;
        record["print_width_mm"] = width;
        // The visible logo is as wide as it is high, so a box of 150 x 90 mm makes the fit modes
        // give different pictures.
        record["print_height_mm"] = width * 0.6;
        record["rotation_deg"] = rotation;
        record["artwork_fit_mode"] = mode;
        return record;
    }

    QImage full_then_shrunk(const mockup_editor::MockupRecord& record, QSize size) const
    {
        // Composed with the area outline, because the frames it is compared with have it too.
        const VImage full = mockup_editor::compose_mockup(record, true);
        return mockup_editor::vips_to_qimage(mockup_editor::_resize_exact(full, size.width(), size.height()));
    }

    QTemporaryDir m_dir;
    QString m_photo;
    QString m_logo;
};

TEST_F(MockupPreviewTest, MatchesTheShrunkFullCompositionWhileMovingAndResizing)
{
    struct Case
    {
        const char* name;
        const char* mode;
        double rotation, x, width;
    };
    // One preview object across the rows, as in an editor drag: moves reuse the cached layer.
    const Case cases[] = {
        {"fit, 30 degrees", "fit", 30, 80, 150},
        {"moved", "fit", 30, 120, 150},
        {"moved again", "fit", 30, 121.3, 150},
        {"resized", "fit", 30, 121.3, 170},
        {"fill", "fill", 0, 100, 120},
        {"stretch, -45 degrees, over the edge", "stretch", -45, 330, 140},
        {"far larger than the photo", "fit", 10, -2000, 5000},
    };
    // Must stay outside the loop, and the row order matters: the "moved" rows differ from the row
    // before only in x, which is what lets a cached layer be reused.
    mockup_editor::MockupPreview preview;
    double worst = 0;
    double worst_print = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto record = scene(row.mode, row.rotation, row.x, row.width);
        const mockup_editor::MockupPreview::Frame frame =
            preview.compose_to_fit(record, QSize(800, 800), true);
        EXPECT_EQ(frame.photo_size, QSize(4000, 3000));
        // The 4000 x 3000 photo fits an 800 x 800 box at 1/5 scale, giving 800 x 600.
        ASSERT_EQ(frame.image.size(), QSize(800, 600));
        const QImage reference = full_then_shrunk(record, frame.image.size());
        const double error = mean_error(frame.image, reference);
        // Where the print lies, 2 display pixels per mm.
        const mockup_editor::PrintBounds mm = mockup_editor::_print_bounds(record);
        const QRect print_region(QPoint(int(mm.left * 2), int(mm.top * 2)),
                                 QPoint(int(mm.right * 2), int(mm.bottom * 2)));
        // Measured separately because the whole frame dilutes errors in a small print. The "fill"
        // print covers 240 x 144 pixels, about 7% of the frame, so an error of 5 levels there
        // would add only 0.36 overall and pass the first limit.
        const double print_error = mean_error(frame.image, reference, print_region);
        worst = std::max(worst, error);
        // Measured: at most 0.33 over the frame and 0.9 over the print; shifting the layer by
        // one display pixel already gives 1.55 over the print.
        EXPECT_LT(error, 0.5);
        EXPECT_LT(print_error, 1.5);
        worst_print = std::max(worst_print, print_error);
    }
    // Stores the worst values in the test report, so a slow drift towards the limits can be seen
    // while the test still passes.
    RecordProperty("worst_mean_error", QString::number(worst, 'f', 3).toStdString());
    RecordProperty("worst_print_mean_error", QString::number(worst_print, 'f', 3).toStdString());
}

TEST_F(MockupPreviewTest, NeverEnlargesAndRefusesMissingFiles)
{
    mockup_editor::MockupPreview preview;
    const auto record = scene("fit", 0, 100, 100);
    EXPECT_EQ(preview.compose_to_fit(record, QSize(9000, 9000)).image.size(), QSize(4000, 3000));
    // Unlike compose_to_fit, this call returns exactly the size asked for, even where its 2:1
    // shape differs from the photo's 4:3.
    EXPECT_EQ(preview.compose_at_size(record, QSize(200, 100)).size(), QSize(200, 100));
    auto missing = record;
    // Here the photo still exists, so the exception must come from the artwork, even though this
    // preview has just drawn the same scene with a good logo.
    missing["artwork_path"] = m_dir.filePath("gone.png");
    EXPECT_THROW(preview.compose_to_fit(missing, QSize(800, 800)), mockup_editor::FileNotFoundError);
    missing["product_image_path"] = m_dir.filePath("gone.jpg");
    EXPECT_THROW(preview.compose_to_fit(missing, QSize(800, 800)), mockup_editor::FileNotFoundError);
}

} // namespace
