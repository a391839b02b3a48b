#pragma once

#include "mockups/image_io.h"
#include "mockups/mockup_record.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vips/vips8>

namespace mockup_editor {

// A record that fails validation; the text is the validation reason.
class InvalidMockupError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// The failure of a composition whose images opened but could not be processed.
ImageError _compose_failure(const MockupRecord& record);

// Colour of the printable area's outline and its width in pixels for a photo of that width.
inline constexpr double AREA_OUTLINE_RGBA[4] = {10, 125, 125, 230};
int _area_outline_width(int photo_width);

// The box of the pixels whose alpha is not 0 (alpha read as 8 bits); none for an image without
// alpha or a fully transparent one.
std::optional<QRect> _visible_box(const vips::VImage& image);
// Crops to the pixels whose alpha is not 0; images without alpha, fully transparent ones and
// ones without a margin come back unchanged.
vips::VImage _trim_transparent_padding(const vips::VImage& image);
// Artwork read for a layer: RGBA, trimmed, in memory. A small file is kept at its own size; a big one
// is decoded in streamed passes straight to the size `needed` asks for, given the trimmed size (never
// enlarged), so it never sits in memory whole. A damaged file raises ImageError naming it.
struct ArtworkPixels
{
    QSize trimmed_size; // at the file's own resolution
    vips::VImage art;
};
ArtworkPixels _load_artwork(const QString& path, const std::function<QSize(QSize)>& needed);
// RGBA layer of exactly width x height (each at least 1) holding the trimmed artwork in the
// mode "fit", "fill" or "stretch" (anything else counts as "fit").
vips::VImage _prepare_artwork_layer(const vips::VImage& artwork, int width, int height, const QString& mode);
// How the trimmed artwork sits in a target box: its scaled size and the offset of its top-left
// corner (negative where "fill" cuts the overflow off).
struct ArtworkFit
{
    QSize scaled;
    QPoint offset;
};
ArtworkFit _artwork_fit(QSize art, QSize target, const QString& mode);
// The layer of target size for artwork whose trimmed size is trimmed_size, from pixels of that
// artwork at any size (resampled to the fitted size once).
vips::VImage _lay_out_fitted(const vips::VImage& art, QSize trimmed_size, QSize target, const QString& mode);
// The sizing step of _prepare_artwork_layer, for artwork already in RGBA and trimmed.
vips::VImage _lay_out_artwork(const vips::VImage& art, int width, int height, const QString& mode);
// Source-over of the layer's overlap with the base, the layer's top-left at (left, top).
vips::VImage _alpha_composite_clipped(const vips::VImage& base, const vips::VImage& layer, int left, int top);

// Where a record puts things on its photo, in photo pixels.
struct ComposeLayout
{
    double px_per_mm_x = 1;
    double px_per_mm_y = 1;
    int box_width = 1; // print box before rotation
    int box_height = 1;
    double centre_x = 0; // print centre
    double centre_y = 0;
    double rotation_deg = 0;
    QRect area; // printable area, right and bottom edges exclusive
    int outline_width = 2;
};
ComposeLayout _compose_layout(const MockupRecord& record, int photo_width, int photo_height);

// The photo with the artwork laid on it (RGBA, the photo's pixel size), fully decoded.
// Throws FileNotFoundError or ImageError for missing or unreadable images.
vips::VImage compose_mockup(const MockupRecord& record, bool show_area = false);
// Validates (InvalidMockupError with the reason), composes and writes an RGB PNG of at most
// 1800 pixels a side into the rendered folder; returns its path. The composition is made at that
// size: the photo is decoded straight to it and the print scaled alike, which gives the full-size
// composition shrunk, up to resampling. Nothing is written when an image is damaged.
QString render_mockup(const MockupRecord& record, bool allow_print_outside = false);

} // namespace mockup_editor
