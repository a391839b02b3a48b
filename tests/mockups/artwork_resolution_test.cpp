/*
 * Checks how sharply an artwork will print: the effective dpi from pixels, print size and fit
 * mode, then the level and text shown for that figure, and the minimum read from a setting. The
 * three steps are tested separately with tables of worked figures, so a wrong result points to one
 * function.
 */
#include "mockups/artwork_resolution.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace mockup_editor;

TEST(ArtworkResolution, EffectiveDpiFollowsTheFitModesLayout)
{
    struct Case
    {
        const char* name;
        QSize pixels;
        double width_mm;
        double height_mm;
        const char* mode;
        int dpi;
    };
    // The dpi is pixels / millimetres x 25.4, and the fit mode decides which side counts. For 1000
    // x 500 pixels in a 100 x 100 mm frame the width gives 254 and the height 127: "fit" takes the
    // width, "fill" spreads the height over the frame, and "stretch" reports the weaker axis. In
    // the 50 x 200 mm frame, 600 pixels give 304.8 across and 76.2 down. Sizes of zero or less
    // give 0 instead of a division by zero.
    const Case cases[] = {
        {"1000 px logo on 100 mm", {1000, 1000}, 100, 100, "fit", 254},
        {"1000 px logo on 500 mm", {1000, 1000}, 500, 500, "fit", 51},
        // A wide logo in a square frame: "fit" leaves the frame's lower part empty, its pixels
        // keep their density across the whole width.
        {"wide logo fitted", {1000, 500}, 100, 100, "fit", 254},
        {"wide logo filled: sides cut off", {1000, 500}, 100, 100, "fill", 127},
        {"wide logo stretched: squeezed height", {1000, 500}, 100, 100, "stretch", 127},
        {"unknown mode counts as fit", {1000, 500}, 100, 100, "tile", 254},
        {"tall frame, fit touches the sides", {600, 600}, 50, 200, "fit", 305},
        {"tall frame, fill cuts the sides", {600, 600}, 50, 200, "fill", 76},
        {"no pixels", {0, 0}, 100, 100, "fit", 0},
        {"no print width", {1000, 1000}, 0, 100, "fill", 0},
        {"negative height", {1000, 1000}, 100, -5, "stretch", 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const double dpi =
            effective_dpi(row.pixels, row.width_mm, row.height_mm, QString::fromUtf8(row.mode));
        EXPECT_EQ(std::lround(dpi), row.dpi);
    }
}

TEST(ArtworkResolution, LevelAndTextByTheShownFigure)
{
    struct Case
    {
        int dpi;
        int min_dpi;
        ResolutionLevel level;
        const char* text;
    };
    // Poor starts below 72 whatever the minimum is: 71 is Poor even with a minimum of 60. From 72
    // up, a figure below the minimum is Low and one equal to it is already Good.
    const Case cases[] = {
        {254, 150, ResolutionLevel::Good, "Разрешение принта: 254 dpi"},
        {150, 150, ResolutionLevel::Good, "Разрешение принта: 150 dpi"},
        {149, 150, ResolutionLevel::Low, "Разрешение принта: 149 dpi — печать может быть нечёткой"},
        {72, 150, ResolutionLevel::Low, "Разрешение принта: 72 dpi — печать может быть нечёткой"},
        {71, 150, ResolutionLevel::Poor, "Разрешение принта: 71 dpi — печать может быть нечёткой"},
        {51, 150, ResolutionLevel::Poor, "Разрешение принта: 51 dpi — печать может быть нечёткой"},
        // The shop's own threshold moves amber, never red.
        {254, 300, ResolutionLevel::Low, "Разрешение принта: 254 dpi — печать может быть нечёткой"},
        {71, 60, ResolutionLevel::Poor, "Разрешение принта: 71 dpi — печать может быть нечёткой"},
        {100, 60, ResolutionLevel::Good, "Разрешение принта: 100 dpi"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.dpi);
        SCOPED_TRACE(row.min_dpi);
        const ResolutionLevel level = resolution_level(row.dpi, row.min_dpi);
        EXPECT_EQ(level, row.level);
        EXPECT_EQ(resolution_text(row.dpi, level).toStdString(), row.text);
    }
}

TEST(ArtworkResolution, ThresholdSettingFallsBackToTheDefault)
{
    EXPECT_EQ(min_artwork_dpi_from_setting(" 200 "), 200);
    // Spaces around a number are accepted, but empty text, words, zero, negative numbers and
    // fractions all give the default.
    for (const char* text : {"", "abc", "0", "-10", "150.5"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(min_artwork_dpi_from_setting(QString::fromUtf8(text)), DEFAULT_MIN_ARTWORK_DPI);
    }
}

} // namespace
