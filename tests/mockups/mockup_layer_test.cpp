/*
 * Tests the pixel work of composing a mockup, first step by step and then as a whole. The step
 * tests feed small flat-coloured images straight to the functions that convert to RGBA, trim, fit,
 * blend and rotate. The ComposeTest fixture saves a photo and a logo, and its tests run
 * compose_mockup on a record pointing at them. Results are judged by reading single pixels at
 * places where the geometry fixes the colour. Results probed several times are first copied to
 * memory, because libvips evaluates lazily and might otherwise compute the pipeline again for each
 * read.
 */
#include "mockups/mockup_editor.h"
#include "tests/mockups/mockup_test_images.h"

#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using mockup_test::looks_like;
using mockup_test::pixel;
using mockup_test::solid;
using vips::VImage;

// The named colours have three bands and go through opaque() wherever four are needed. CLEAR
// already carries its alpha and must be used as it is, or it would end up with five bands.
const std::vector<double> RED = {220, 20, 20};
const std::vector<double> GREEN = {20, 200, 20};
const std::vector<double> BLUE = {20, 20, 220};
const std::vector<double> WHITE = {255, 255, 255};
const std::vector<double> CLEAR = {0, 0, 0, 0};

std::vector<double> opaque(const std::vector<double>& colour)
{
    std::vector<double> rgba = colour;
    rgba.push_back(255);
    return rgba;
}

// A square logo striped green, red, blue from top to bottom, in a transparent margin.
VImage striped_logo(int side, int margin)
{
    // With side 300 the stripes are rows 0 to 74 green, 75 to 224 red and 225 to 299 blue, so red
    // takes the middle half.
    VImage logo = solid(side, side, opaque(RED));
    logo = mockup_test::paste(logo, solid(side, side / 4, opaque(GREEN)), 0, 0);
    logo = mockup_test::paste(logo, solid(side, side / 4, opaque(BLUE)), 0, side - side / 4);
    // Embedding fills the new border with zeros in each band, alpha included, which is what makes
    // the margin transparent. A side of 300 with margin 150 gives a 600 x 600 image.
    return logo.embed(margin, margin, side + 2 * margin, side + 2 * margin).copy_memory();
}

TEST(ToRgba, GivesEightBitColourWithAlphaFromAnyCommonLayout)
{
    // The cast comes first because new_from_image takes size and format from the image it is
    // called on, and the band count from the value. Setting the interpretation through copy only
    // retags the image; no pixel is converted.
    const auto image = [](VipsBandFormat format, VipsInterpretation interpretation,
                          std::vector<double> value) {
        return VImage::black(2, 2).cast(format).new_from_image(value).copy(
            VImage::option()->set("interpretation", interpretation));
    };
    struct Case
    {
        const char* name;
        VImage input;
        std::vector<double> rgba;
    };
    // The 16-bit values are multiples of 257, so they have an exact 8-bit counterpart: 65535 gives
    // 255, 32896 gives 128 and 257 gives 1. Alpha must be scaled down in the same way as colour;
    // clipping it instead would turn 32896 into 255.
    const Case cases[] = {
        {"grey", image(VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, {90}), {90, 90, 90, 255}},
        {"grey with alpha", image(VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, {90, 20}), {90, 90, 90, 20}},
        {"16-bit grey with alpha",
         image(VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16, {65535, 32896}),
         {255, 255, 255, 128}},
        {"16-bit colour with alpha",
         image(VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16, {65535, 32896, 0, 257}),
         {255, 128, 0, 1}},
        {"colour", image(VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, {1, 2, 3}), {1, 2, 3, 255}},
        {"untagged bands",
         image(VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND, {4, 5, 6, 7}),
         {4, 5, 6, 7}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const VImage out = mockup_editor::_to_rgba(row.input);
        EXPECT_EQ(out.format(), VIPS_FORMAT_UCHAR);
        EXPECT_EQ(out.bands(), 4);
        EXPECT_EQ(pixel(out, 1, 1), row.rgba);
    }
}

TEST(TrimTransparentPadding, CropsToTheVisiblePixelsOnly)
{
    const VImage visible = solid(30, 20, {10, 20, 30, 255});
    struct Case
    {
        const char* name;
        VImage image;
        int left, top, width, height; // expected crop of the input
    };
    // An alpha of 1 already counts as visible, so the faint pixel alone decides its crop. A fully
    // transparent image has no visible box to crop to and must come back at its full 25 x 15 size,
    // as must one without alpha.
    const Case cases[] = {
        {"uneven margins", visible.embed(5, 7, 60, 40), 5, 7, 30, 20},
        {"one faint pixel", mockup_test::paste(solid(50, 50, CLEAR), solid(1, 1, {0, 0, 0, 1}), 40, 3), 40, 3,
         1, 1},
        {"no margin", visible, 0, 0, 30, 20},
        {"fully transparent", solid(25, 15, CLEAR), 0, 0, 25, 15},
        {"no alpha", solid(12, 8, {1, 2, 3}), 0, 0, 12, 8},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const VImage trimmed = mockup_editor::_trim_transparent_padding(row.image);
        EXPECT_EQ(trimmed.width(), row.width);
        EXPECT_EQ(trimmed.height(), row.height);
        const VImage expected = row.image.crop(row.left, row.top, row.width, row.height);
        // Subtracting 8-bit images in libvips gives a signed result, so a darker pixel shows as a
        // negative difference and the absolute maximum is 0 only when the images are equal.
        EXPECT_EQ((trimmed - expected).abs().max(), 0);
    }
}

TEST(PrepareArtworkLayer, FitsFillsAndStretchesASquareLogoInto200By100)
{
    struct Probe
    {
        int x, y;
        std::vector<double> rgba; // CLEAR for transparent
    };
    struct Case
    {
        const char* mode;
        std::vector<Probe> probes;
    };
    // Fitting scales the 300-pixel visible square by 1/3, so it fills columns 50 to 149. Were the
    // margin not trimmed first, 600 pixels would shrink to 100 and the visible part would cover
    // only columns 75 to 124, leaving the probe at x = 50 clear. Probes in the coloured stripes
    // keep away from the seams, where resampling mixes neighbouring colours. An unknown mode must
    // act like "fit": x = 10 would be covered under the other two.
    const Case cases[] = {
        // 100 x 100 centred: 50 transparent columns each side, the whole logo visible.
        {"fit",
         {{49, 50, CLEAR},
          {50, 50, opaque(RED)},
          {149, 50, opaque(RED)},
          {150, 50, CLEAR},
          {100, 5, opaque(GREEN)},
          {100, 95, opaque(BLUE)}}},
        {"unknown mode", {{10, 50, CLEAR}, {100, 5, opaque(GREEN)}}},
        // Scaled to 200 x 200, the top and bottom quarters cut off: only the red middle shows.
        {"fill", {{0, 2, opaque(RED)}, {199, 97, opaque(RED)}, {100, 50, opaque(RED)}}},
        {"stretch", {{0, 5, opaque(GREEN)}, {199, 50, opaque(RED)}, {100, 95, opaque(BLUE)}}},
    };
    // 300 visible pixels in a 150-pixel transparent margin: only the visible part counts.
    const VImage logo = striped_logo(300, 150);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mode);
        const VImage layer = mockup_editor::_prepare_artwork_layer(logo, 200, 100, row.mode).copy_memory();
        ASSERT_EQ(layer.width(), 200);
        ASSERT_EQ(layer.height(), 100);
        ASSERT_EQ(layer.bands(), 4);
        for (const Probe& probe : row.probes) {
            SCOPED_TRACE(testing::Message() << probe.x << "," << probe.y);
            EXPECT_TRUE(looks_like(pixel(layer, probe.x, probe.y), probe.rgba, 12));
        }
    }
    // Zero and negative sizes are raised to one pixel, since an image with no width or height
    // cannot exist in libvips.
    const VImage tiny = mockup_editor::_prepare_artwork_layer(logo, 0, -3, "fit");
    EXPECT_EQ(tiny.width(), 1);
    EXPECT_EQ(tiny.height(), 1);
}

TEST(AlphaCompositeClipped, LaysOnlyTheOverlapAtAnyOffset)
{
    const VImage base = solid(10, 10, opaque(WHITE));
    const VImage layer = solid(4, 4, {255, 0, 0, 128});
    struct Case
    {
        const char* name;
        int left, top;
        int inside_x, inside_y;   // a covered base pixel, -1 for none
        int outside_x, outside_y; // an uncovered one
    };
    // A 4 x 4 layer at (-2, -3) leaves only columns 0 and 1 of row 0 covered, so (1, 0) is tinted
    // and (2, 1) is not. At (8, 9) it covers columns 8 and 9 of the last row. The last two rows
    // have no overlap at all and must return the base unchanged.
    const Case cases[] = {
        {"inside", 3, 3, 6, 6, 7, 7},
        {"over the top-left corner", -2, -3, 1, 0, 2, 1},
        {"over the bottom-right corner", 8, 9, 9, 9, 7, 9},
        {"beyond the right edge", 12, 0, -1, -1, 9, 0},
        {"above", 0, -4, -1, -1, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const VImage out =
            mockup_editor::_alpha_composite_clipped(base, layer, row.left, row.top).copy_memory();
        EXPECT_EQ(out.width(), 10);
        EXPECT_EQ(out.height(), 10);
        if (row.inside_x >= 0) {
            // Red at alpha 128 over white keeps 127/255 of the white in green and blue, hence 127;
            // the opaque base keeps the result opaque.
            EXPECT_TRUE(looks_like(pixel(out, row.inside_x, row.inside_y), {255, 127, 127, 255}, 2));
        }
        EXPECT_TRUE(looks_like(pixel(out, row.outside_x, row.outside_y), opaque(WHITE), 0));
    }
}

// GoogleTest builds a new fixture object for each test, so each one has its own folder and files,
// removed when m_dir is destroyed. The photo has 400 pixels for 400 mm, which lets millimetres in
// the records be read directly as pixel positions.
class ComposeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_photo = m_dir.filePath("photo.png");
        m_logo = m_dir.filePath("logo.png");
        mockup_test::save(solid(400, 400, WHITE), m_photo);
        mockup_test::save(solid(50, 50, opaque(RED)), m_logo);
    }
    // A white 400 x 400 photo of a 400 x 400 mm product; a 200 x 100 red print centred on it.
    mockup_editor::MockupRecord centred_print(double rotation) const
    {
        mockup_editor::MockupRecord record = mockup_test::record(m_photo, m_logo, 400, 400);
        record["print_x_mm"] = 100.0;
        record["print_y_mm"] = 150.0;
        record["print_width_mm"] = 200.0;
        record["print_height_mm"] = 100.0;
        // Stretching makes the square logo fill the whole 200 x 100 box. With "fit" it would cover
        // only 100 x 100 in the middle, and probes 90 pixels from the centre would miss it.
        record["artwork_fit_mode"] = "stretch";
        record["rotation_deg"] = rotation;
        return record;
    }

    QTemporaryDir m_dir;
    QString m_photo;
    QString m_logo;
};

TEST_F(ComposeTest, PositiveRotationLeansThePrintClockwise)
{
    // 90 px right of the centre along the print's axis: down for clockwise, up for counter-clockwise.
    struct Case
    {
        double rotation;
        int red_x, red_y, white_x, white_y;
    };
    // At 30 degrees the red probe is 200 + 90 cos 30 = 278 across and 200 + 90 sin 30 = 245 down,
    // as y grows downward. Its mirror image at y = 155 must be white, which catches a wrong sign.
    // The white probes for 90 and 0 degrees lie across the print's axis, beyond its half height of
    // 50.
    const Case cases[] = {
        {30, 278, 245, 278, 155},
        {-30, 278, 155, 278, 245},
        {90, 200, 290, 290, 200},
        {0, 290, 200, 200, 260},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.rotation);
        const VImage out = mockup_editor::compose_mockup(centred_print(row.rotation));
        ASSERT_EQ(out.width(), 400);
        ASSERT_EQ(out.bands(), 4);
        EXPECT_TRUE(looks_like(pixel(out, row.red_x, row.red_y), opaque(RED), 10));
        EXPECT_TRUE(looks_like(pixel(out, row.white_x, row.white_y), opaque(WHITE), 10));
    }
    for (const double rotation : {30.0, -45.0, 10.0}) {
        SCOPED_TRACE(rotation);
        const double radians = rotation * 3.14159265358979 / 180;
        const VImage layer =
            mockup_editor::_rotate_layer(solid(201, 100, opaque(RED)), rotation).copy_memory();
        // A turned rectangle needs a box of w cos + h sin by w sin + h cos: at 30 degrees about
        // 224 x 187. Cosine needs no absolute value because the angles tried stay within 90
        // degrees either way.
        EXPECT_NEAR(layer.width(), 201 * std::cos(radians) + 100 * std::abs(std::sin(radians)), 1);
        EXPECT_NEAR(layer.height(), 201 * std::abs(std::sin(radians)) + 100 * std::cos(radians), 1);
        EXPECT_TRUE(looks_like(pixel(layer, 0, 0), CLEAR, 0)); // new corners are transparent
        // The print turns about its centre: the visible mass stays in the middle of the layer.
        const VImage alpha = layer.extract_band(3).cast(VIPS_FORMAT_DOUBLE);
        // Holds each pixel's own x and y as its two bands. Weighting them by alpha gives the
        // centre of mass, which must be (width - 1) / 2 because pixel indexes start at 0.
        const VImage xyz = VImage::xyz(layer.width(), layer.height());
        EXPECT_NEAR((alpha * xyz[0]).avg() / alpha.avg(), (layer.width() - 1) / 2.0, 0.05);
        EXPECT_NEAR((alpha * xyz[1]).avg() / alpha.avg(), (layer.height() - 1) / 2.0, 0.05);
    }
}

TEST_F(ComposeTest, PrintBeyondThePhotoShowsOnlyItsVisiblePart)
{
    struct Case
    {
        const char* name;
        double x, y;
        int red_x, red_y; // -1: nothing of the print shows
    };
    // At x = 300 the print would run to column 499, so the last photo column is still red. At
    // (-150, -80) only its last 50 columns and 20 rows remain, which include (10, 10).
    const Case cases[] = {
        {"over the right edge", 300, 150, 399, 200},
        {"over the top-left corner", -150, -80, 10, 10},
        {"entirely off the photo", 500, 500, -1, -1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        mockup_editor::MockupRecord record = centred_print(0);
        record["print_x_mm"] = row.x;
        record["print_y_mm"] = row.y;
        const VImage out = mockup_editor::compose_mockup(record);
        EXPECT_EQ(out.width(), 400);
        EXPECT_EQ(out.height(), 400);
        if (row.red_x >= 0) {
            EXPECT_TRUE(looks_like(pixel(out, row.red_x, row.red_y), opaque(RED), 10));
        }
        // No row's print reaches this pixel, so a change here would mean that the photo itself was
        // shifted or altered.
        EXPECT_TRUE(looks_like(pixel(out, 200, 390), opaque(WHITE), 0));
    }
}

TEST_F(ComposeTest, AreaOutlineIsDrawnInwardInTranslucentTeal)
{
    mockup_editor::MockupRecord record = centred_print(0);
    record["area_x_mm"] = 20.0;
    record["area_y_mm"] = 30.0;
    record["area_width_mm"] = 100.0;
    record["area_height_mm"] = 50.0;
    const VImage out = mockup_editor::compose_mockup(record, true);
    // 230/255 of (10, 125, 125) over white; two pixels wide, inside 20..119 x 30..79.
    const std::vector<double> teal = {34, 138, 138, 255};
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {20, 50}, {21, 50}, {119, 50}, {118, 50}, {60, 30}, {60, 79}, {20, 30}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_TRUE(looks_like(pixel(out, x, y), teal, 1));
    }
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{19, 50}, {22, 50}, {120, 50}, {60, 29}, {60, 80}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_TRUE(looks_like(pixel(out, x, y), opaque(WHITE), 0));
    }
    // The same record without the outline flag must leave the photo untouched at a point that was
    // teal above.
    const VImage plain = mockup_editor::compose_mockup(record, false);
    EXPECT_TRUE(looks_like(pixel(plain, 20, 50), opaque(WHITE), 0));
}

} // namespace
