/*
 * Sends images through _write_png into a memory buffer, decodes the bytes with libvips and
 * compares the result with the source. The cases vary the size and band count, feed the writer
 * from a sequential decode and check that an ICC profile survives. Images from picture are
 * rendered to memory first, so the writer and the comparison see the same noise.
 */
#include "mockups/image_io.h"
#include "mockups/png_writer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vips::VImage;

// Noise with smooth parts, so every row filter gets chosen somewhere.
VImage picture(int width, int height, int bands)
{
    // Four planes are prepared and the first `bands` of them are joined, so bands must be from 1
    // to 4.
    const VImage noise =
        VImage::gaussnoise(width, height, VImage::option()->set("sigma", 40.0)->set("mean", 128.0));
    // The ramp runs from 0 at the left to just under 255 at the right; a one-pixel-wide image gets
    // only 0.
    const VImage ramp = VImage::xyz(width, height)[0] * (255.0 / std::max(width, 1));
    std::vector<VImage> planes = {noise, ramp, ramp.fliphor(), (noise + ramp) / 2};
    VImage out = planes[0];
    for (int b = 1; b < bands; ++b) {
        out = out.bandjoin(planes[size_t(b)]);
    }
    return out.cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .copy_memory();
}

TEST(PngWriter, DecodesToTheSamePixelsAtAnySizeAndInStrictDecoders)
{
    mockup_editor::_ensure_vips();
    struct Case
    {
        const char* name;
        int width, height, bands;
    };
    // The last case has rows of 2500 * 4 = 10000 bytes, about 21 MB over 2100 rows, which is well
    // beyond one strip.
    const Case cases[] = {
        {"one pixel", 1, 1, 3},
        {"one row", 777, 1, 4},
        {"odd sizes, one piece", 33, 17, 3},
        {"many pieces", 1801, 1203, 3},
        // 4 MB strips: several strips, the filters reading the row above across each seam.
        {"several strips", 2500, 2100, 4},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const VImage image = picture(row.width, row.height, row.bands);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        mockup_editor::_write_png(image, buffer, 6);
        // fail_on turns decoder warnings into errors, and copy_memory forces the full decode, so a
        // flaw late in the stream surfaces here.
        const VImage back = VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "",
                                                    VImage::option()->set("fail_on", VIPS_FAIL_ON_WARNING))
                                .copy_memory();
        ASSERT_EQ(back.width(), row.width);
        ASSERT_EQ(back.height(), row.height);
        ASSERT_EQ(back.bands(), row.bands);
        // The signed difference keeps deviations in both directions; a maximum of 0 means that the
        // bands match in every pixel.
        EXPECT_EQ((back.cast(VIPS_FORMAT_INT) - image.cast(VIPS_FORMAT_INT)).abs().max(), 0.0);
    }
}

TEST(PngWriter, WritesAStreamedDecodeInOnePass)
{
    mockup_editor::_ensure_vips();
    QTemporaryDir dir;
    const QString source = dir.filePath("source.png");
    // The width of 3000 is above the 2500 limit, so the writer pulls from a pipeline that also
    // resizes.
    picture(3000, 2400, 4).pngsave(QFile::encodeName(source).constData());
    // A sequential decode can be read once, top to bottom: several strips must come from one pass.
    const VImage streamed =
        mockup_editor::_shrink_to_fit(mockup_editor::_open_image(source, true), 2500, 2500);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mockup_editor::_write_png(streamed, buffer, 6);
    // The source is opened again, in the default mode, because the writer has already used up the
    // streamed decode.
    const VImage expected = mockup_editor::_shrink_to_fit(mockup_editor::_open_image(source), 2500, 2500);
    const VImage back = VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "");
    ASSERT_EQ(back.width(), expected.width());
    ASSERT_EQ(back.height(), expected.height());
    EXPECT_EQ((back.cast(VIPS_FORMAT_INT) - expected.cast(VIPS_FORMAT_INT)).abs().max(), 0.0);
}

TEST(PngWriter, KeepsTheColourProfile)
{
    mockup_editor::_ensure_vips();
    // Converting from sRGB to sRGB is done to attach a profile to the image.
    const VImage image = picture(64, 48, 3)
                             .icc_transform("srgb", VImage::option()->set("input_profile", "srgb"))
                             .copy_memory();
    // get_typeof gives 0 for a field that is absent, so this stops the test before it compares
    // profiles that do not exist.
    ASSERT_NE(image.get_typeof(VIPS_META_ICC_NAME), 0u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mockup_editor::_write_png(image, buffer, 6);
    const VImage back = VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "",
                                                VImage::option()->set("fail_on", VIPS_FAIL_ON_WARNING));
    size_t written = 0;
    size_t kept = 0;
    image.get_blob(VIPS_META_ICC_NAME, &written);
    ASSERT_NE(back.get_typeof(VIPS_META_ICC_NAME), 0u);
    back.get_blob(VIPS_META_ICC_NAME, &kept);
    // The profiles are compared by their length in bytes.
    EXPECT_EQ(kept, written);
}

} // namespace
