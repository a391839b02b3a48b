#pragma once

#include <QSize>
#include <QString>

// How sharp a placed artwork will print at its print size.
namespace mockup_editor {

inline constexpr const char* MIN_ARTWORK_DPI_KEY = "min_artwork_dpi";
inline constexpr int DEFAULT_MIN_ARTWORK_DPI = 150;
// Below this the print is called poor whatever the shop's threshold.
inline constexpr int POOR_ARTWORK_DPI = 72;

enum class ResolutionLevel
{
    Good,
    Low,  // under the shop's threshold
    Poor, // under POOR_ARTWORK_DPI
};

// Artwork pixels per inch of print as the fit mode ("fit", "fill", "stretch"; anything else counts
// as "fit") lays them out: for "fit" the axis that touches the frame, for "fill" and "stretch" the
// poorer axis. 0 without pixels or without a print size.
double effective_dpi(QSize artwork_px, double print_width_mm, double print_height_mm, const QString& mode);

// The shown figure, rounded to a whole dpi, decides the level so that the colour matches the text.
ResolutionLevel resolution_level(int dpi, int min_dpi);

// "Разрешение принта: {N} dpi", with "— печать может быть нечёткой" below the threshold.
QString resolution_text(int dpi, ResolutionLevel level);

// The setting's text as a threshold: a positive whole number, else the default.
int min_artwork_dpi_from_setting(const QString& value);

} // namespace mockup_editor
