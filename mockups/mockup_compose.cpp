/*
 * Builds a product mockup by laying artwork over a product photo, either at the photo's own size
 * or reduced and saved as a PNG. The record's millimetre geometry is turned into pixels once,
 * against the full photo size, and compose_on scales that layout to the photo it was handed. The
 * artwork is trimmed of transparent padding, fitted into the print box, rotated about the box
 * centre and blended in, with the print area outline drawn last if asked for. libvips evaluates
 * lazily, so decoding errors may appear long after an image is opened; the copies into memory
 * inside try blocks or _decoding are what bring them out there.
 */
#include "mockups/mockup_compose.h"

#include "base/app_paths.h"
#include "mockups/image_io.h"
#include "mockups/mockup_files.h"
#include "mockups/mockup_geometry.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <vector>

using vips::VImage;

namespace mockup_editor {

namespace {

// libvips refuses images wider or taller than this; absurd sizes are held here instead of failing.
constexpr double MAX_PIXEL_COORD = 10'000'000;

// The clamp comes before the rounding because converting a double outside the range of int is
// undefined. Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int pixels(double value)
{
    return _round_half_even(std::clamp(value, -MAX_PIXEL_COORD, MAX_PIXEL_COORD));
}

VImage solid_rgba(int width, int height, const double (&rgba)[4])
{
    return VImage::black(width, height)
        .new_from_image(std::vector<double>(std::begin(rgba), std::end(rgba)))
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The top and bottom bands own the corners and the side bands fill only the height between them.
// In an area 3 pixels high with a line of 2, the top band takes 2 rows, the bottom one the
// remaining row, and the side bands get height 0 and are skipped.
VImage draw_area_outline(const VImage& base, const QRect& area, int line_width)
{
    if (area.width() <= 0 || area.height() <= 0) {
        return base;
    }
    // Four bands that do not overlap, so the translucent colour is blended once everywhere.
    const int x0 = area.left();
    const int y0 = area.top();
    // Exclusive edges are built from the width and height, since QRect::right() and bottom() lie
    // one pixel short of them.
    const int x1 = x0 + area.width();
    const int y1 = y0 + area.height();
    const int top_end = std::min(y0 + line_width, y1);
    const int bottom_start = std::max(y1 - line_width, top_end);
    const int left_end = std::min(x0 + line_width, x1);
    const int right_start = std::max(x1 - line_width, left_end);
    const std::vector<QRect> bands = {
        QRect(x0, y0, x1 - x0, top_end - y0),
        QRect(x0, bottom_start, x1 - x0, y1 - bottom_start),
        QRect(x0, top_end, left_end - x0, bottom_start - top_end),
        QRect(right_start, top_end, x1 - right_start, bottom_start - top_end),
    };
    VImage out = base;
    for (const QRect& band : bands) {
        if (band.width() > 0 && band.height() > 0) {
            out = _alpha_composite_clipped(out, solid_rgba(band.width(), band.height(), AREA_OUTLINE_RGBA),
                                           band.left(), band.top());
        }
    }
    return out;
}

// Artwork up to this many pixels is decoded into memory once; bigger files are streamed twice.
constexpr qint64 MAX_ARTWORK_PIXELS_IN_MEMORY = 16'000'000;

// The composition at the size of `photo`, which is the product photo (of size `full`) decoded at
// that size and in memory. Every placement is taken from the full-size layout and scaled, so at the
// photo's own size this is exactly the full composition.
VImage compose_on(const MockupRecord& record, const VImage& photo, QSize full, bool show_area)
{
    const QString artwork_path = record.value("artwork_path").toString();
    const ComposeLayout layout = _compose_layout(record, full.width(), full.height());
    const double scale_x = double(photo.width()) / full.width();
    const double scale_y = double(photo.height()) / full.height();
    // At a scale of 1 the box and the line width come out as the layout's own.
    const QSize box(std::max(1, pixels(layout.box_width * scale_x)),
                    std::max(1, pixels(layout.box_height * scale_y)));
    const QString mode = artwork_fit_mode(record);
    // Loading stays outside the try below, so its ImageError, which names the unreadable file, is
    // not replaced by the general composition failure.
    const ArtworkPixels art = _load_artwork(
        artwork_path, [&box, &mode](QSize trimmed) { return _artwork_fit(trimmed, box, mode).scaled; });
    try {
        // Computed once: resampling on demand would redo the work for every strip of the output.
        const VImage layer = _for_random_reads(
            _rotate_layer(_lay_out_fitted(art.art, art.trimmed_size, box, mode), layout.rotation_deg));
        // The corner is derived from the layer's actual size, because rotation enlarges the layer
        // around an unchanged centre. With the centre at 500 and a layer 301 wide, 349.5 rounds to
        // 350.
        const int left = pixels(layout.centre_x * scale_x - layer.width() / 2.0);
        const int top = pixels(layout.centre_y * scale_y - layer.height() / 2.0);
        VImage out = _alpha_composite_clipped(photo, layer, left, top);
        if (show_area) {
            // Kept as laid out at full size: an absurd area may be wider than pixels() allows.
            const bool scaled = photo.width() != full.width() || photo.height() != full.height();
            const QRect area =
                scaled ? QRect(pixels(layout.area.x() * scale_x), pixels(layout.area.y() * scale_y),
                               pixels(layout.area.width() * scale_x), pixels(layout.area.height() * scale_y))
                       : layout.area;
            out = draw_area_outline(out, area, std::max(1, pixels(layout.outline_width * scale_x)));
        }
        // The blend is computed here, inside the try, so a failure in the pipeline becomes
        // _compose_failure instead of surfacing at the caller.
        return out.copy_memory();
    } catch (const vips::VError&) {
        vips_error_clear();
        throw _compose_failure(record);
    }
}

} // namespace

// Names both files, because an error from the joint pipeline does not tell which of them caused
// it.
ImageError _compose_failure(const MockupRecord& record)
{
    return ImageError(QStringLiteral("Не удалось построить макет из изображений %1 и %2.")
                          .arg(QDir::toNativeSeparators(record.value("product_image_path").toString()),
                               QDir::toNativeSeparators(record.value("artwork_path").toString()))
                          .toStdString());
}

// Whole-number division: a photo 1800 wide gets 7 pixels, and anything narrower than 750 gets the
// minimum of 2.
int _area_outline_width(int photo_width)
{
    return std::max(2, photo_width / 250);
}

// Finds the box from per-column and per-row sums of a visibility mask. An image without alpha and
// a fully transparent one both give nullopt, which the callers here treat as "use the whole
// image".
std::optional<QRect> _visible_box(const VImage& image)
{
    if (!image.has_alpha()) {
        return std::nullopt;
    }
    // 16-bit alpha counts as visible where it stays above 0 once brought to 8 bits.
    const double below = image.format() == VIPS_FORMAT_USHORT ? 128.5 : 0.0;
    // The mask holds 255 or 0. In 16 bits, 128 / 257 = 0.498 would round to 0 and 129 / 257 =
    // 0.502 to 1, so the limit lies between them.
    const VImage visible = (image.extract_band(image.bands() - 1) > below);
    VImage rows;
    // One pass over the pixels yields both projections, the row sums through the pointer. It uses
    // up an image opened for sequential access.
    const VImage columns = visible.project(&rows);
    const auto read = [](const VImage& projection) {
        // The cast fixes the element type, so the raw buffer can be read as doubles. The buffer
        // belongs to this lambda and is released with g_free.
        const VImage values = projection.cast(VIPS_FORMAT_DOUBLE);
        size_t size = 0;
        double* data = static_cast<double*>(values.write_to_memory(&size));
        std::vector<double> out(data, data + size / sizeof(double));
        g_free(data);
        return out;
    };
    const std::vector<double> column_sums = read(columns);
    const std::vector<double> row_sums = read(rows);
    const auto first = [](const std::vector<double>& sums) {
        return int(std::find_if(sums.begin(), sums.end(), [](double v) { return v > 0; }) - sums.begin());
    };
    // For sums {0, 5, 5, 0} the reverse search stops at index 2, the distance to rend is 3, and 3
    // - 1 gives 2. Without a positive sum it would give -1, so it is called only after the check
    // on left.
    const auto last = [](const std::vector<double>& sums) {
        return int(sums.rend() - std::find_if(sums.rbegin(), sums.rend(), [](double v) { return v > 0; })) -
               1;
    };
    const int left = first(column_sums);
    if (left >= int(column_sums.size())) {
        return std::nullopt;
    }
    const int right = last(column_sums);
    const int top = first(row_sums);
    const int bottom = last(row_sums);
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

VImage _trim_transparent_padding(const VImage& image)
{
    const std::optional<QRect> box = _visible_box(image);
    if (!box || *box == QRect(0, 0, image.width(), image.height())) {
        return image;
    }
    return image.crop(box->x(), box->y(), box->width(), box->height());
}

// trimmed_size is the size of the visible part before any reduction, even when art is decoded
// smaller, so the later fit is computed from the true proportions. needed is called only for
// artwork above the memory limit; smaller artwork keeps its trimmed size and is resized during
// layout.
ArtworkPixels _load_artwork(const QString& path, const std::function<QSize(QSize)>& needed)
{
    const VImage header = _open_image(path, true);
    const QSize full(header.width(), header.height());
    return _decoding(path, [&] {
        ArtworkPixels out;
        if (qint64(full.width()) * full.height() <= MAX_ARTWORK_PIXELS_IN_MEMORY) {
            out.art = _trim_transparent_padding(_to_rgba(_open_image(path))).copy_memory();
            out.trimmed_size = QSize(out.art.width(), out.art.height());
            return out;
        }
        // One streamed pass finds the visible box, a second decodes only that, straight to the size
        // needed: the whole picture never sits in memory.
        const QRect box = _visible_box(header).value_or(QRect(QPoint(0, 0), full));
        out.trimmed_size = box.size();
        // Decoding never enlarges: a box of 6000 x 5000 needed at 9000 x 7500 is kept at 6000 x
        // 5000, and the layout step does the enlarging.
        const QSize target = needed(box.size()).boundedTo(box.size()).expandedTo(QSize(1, 1));
        // _decode_at_size takes no crop box, so it serves only opaque artwork used whole.
        if (box.size() == full && !header.has_alpha()) {
            out.art = _to_rgba(_decode_at_size(path, full, target)).copy_memory();
        } else {
            // The file is opened again because the search for the visible box has already consumed
            // the sequential header image.
            const VImage pixels =
                _to_rgba(_open_image(path, true)).crop(box.x(), box.y(), box.width(), box.height());
            out.art = _resize_exact(pixels, target.width(), target.height()).copy_memory();
        }
        return out;
    });
}

VImage _prepare_artwork_layer(const VImage& artwork, int width, int height, const QString& mode)
{
    return _lay_out_artwork(_trim_transparent_padding(_to_rgba(artwork)), width, height, mode);
}

// Any mode other than "stretch" and "fill" is treated as "fit". For art of 400 x 200 and a target
// of 100 x 100, "fill" scales by 0.5 to 200 x 100 at offset (-50, 0), and "fit" scales by 0.25 to
// 100 x 50 at offset (0, 25).
ArtworkFit _artwork_fit(QSize art, QSize target, const QString& mode)
{
    const int target_width = std::max(target.width(), 1);
    const int target_height = std::max(target.height(), 1);
    const double art_width = std::max(art.width(), 1);
    const double art_height = std::max(art.height(), 1);
    if (mode == QLatin1String("stretch")) {
        return {QSize(target_width, target_height), QPoint(0, 0)};
    }
    if (mode == QLatin1String("fill")) {
        const double scale = std::max(target_width / art_width, target_height / art_height);
        // The lower bound keeps rounding from leaving the target a pixel uncovered.
        const int width = std::max(target_width, pixels(art_width * scale));
        const int height = std::max(target_height, pixels(art_height * scale));
        return {QSize(width, height), QPoint(-((width - target_width) / 2), -((height - target_height) / 2))};
    }
    const double scale = std::min(target_width / art_width, target_height / art_height);
    const int width = std::clamp(pixels(art_width * scale), 1, target_width);
    // Very flat art still gets one row: 5000 x 2 fitted into 100 x 100 has a computed height of
    // 0.04, raised to 1.
    const int height = std::clamp(pixels(art_height * scale), 1, target_height);
    return {QSize(width, height), QPoint((target_width - width) / 2, (target_height - height) / 2)};
}

// The fit comes from trimmed_size, not from the size of art, which may already be reduced. If art
// was decoded at exactly the fitted size, _resize_exact returns it as is and it is not resampled
// twice.
VImage _lay_out_fitted(const VImage& art, QSize trimmed_size, QSize target, const QString& mode)
{
    target = target.expandedTo(QSize(1, 1));
    const ArtworkFit fit = _artwork_fit(trimmed_size, target, mode);
    // A negative offset cuts the overflow of "fill"; a positive one centres "fit" on transparency.
    return _resize_exact(art, fit.scaled.width(), fit.scaled.height())
        .embed(fit.offset.x(), fit.offset.y(), target.width(), target.height(),
               VImage::option()->set("extend", VIPS_EXTEND_BLACK));
}

VImage _lay_out_artwork(const VImage& art, int width, int height, const QString& mode)
{
    return _lay_out_fitted(art, QSize(art.width(), art.height()), QSize(width, height), mode);
}

// Blends only the overlap and puts it back, so the result keeps the size, bands and format of
// base. For left = -30, a layer 100 wide and a base 50 wide, x0 is 0, x1 is 50, and the layer is
// cropped from its column 30.
VImage _alpha_composite_clipped(const VImage& base, const VImage& layer, int left, int top)
{
    const qint64 x0 = std::max<qint64>(0, left);
    const qint64 y0 = std::max<qint64>(0, top);
    const qint64 x1 = std::min<qint64>(base.width(), qint64(left) + layer.width());
    const qint64 y1 = std::min<qint64>(base.height(), qint64(top) + layer.height());
    if (x1 <= x0 || y1 <= y0) {
        return base;
    }
    const int width = int(x1 - x0);
    const int height = int(y1 - y0);
    // This only relabels the bands and converts no values; both inputs carry the same label, so
    // blending needs no colour conversion.
    const auto as_srgb = [](const VImage& image) {
        return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    };
    VImage over = layer.crop(int(x0 - left), int(y0 - top), width, height);
    if (!over.has_alpha()) {
        over = over.bandjoin_const({255.0});
    }
    const VImage under = base.crop(int(x0), int(y0), width, height);
    VImage mixed = as_srgb(under).composite2(as_srgb(over), VIPS_BLEND_MODE_OVER);
    // Compositing adds an alpha band, which is dropped again when base had none, as insert should
    // get matching bands.
    if (mixed.bands() > base.bands()) {
        mixed = mixed.extract_band(0, VImage::option()->set("n", base.bands()));
    }
    if (mixed.format() != base.format()) {
        // A bare cast would cut the fraction off, turning 127.6 into 127.
        mixed = mixed.round(VIPS_OPERATION_ROUND_RINT).cast(base.format());
    }
    return base.insert(mixed, int(x0), int(y0));
}

ComposeLayout _compose_layout(const MockupRecord& record, int photo_width, int photo_height)
{
    const MockupGeometry g = mockup_geometry(record);
    // The floor of 0.01 mm keeps the divisions below away from zero.
    const double product_width = std::max(_number(record.value("product_width_mm"), 100.0), 0.01);
    const double product_height = std::max(_number(record.value("product_height_mm"), 100.0), 0.01);
    ComposeLayout layout;
    layout.px_per_mm_x = photo_width / product_width;
    layout.px_per_mm_y = photo_height / product_height;
    layout.box_width = std::max(1, pixels(g.print_width_mm * layout.px_per_mm_x));
    layout.box_height = std::max(1, pixels(g.print_height_mm * layout.px_per_mm_y));
    // The centre stays unrounded so that scaling and rotation start from the exact position. A
    // photo 2000 wide of a 100 mm product has 20 pixels per mm; a print at 30 mm and 40 mm wide
    // gets a box of 800 centred at 1000.
    layout.centre_x = (g.print_x_mm + g.print_width_mm / 2.0) * layout.px_per_mm_x;
    layout.centre_y = (g.print_y_mm + g.print_height_mm / 2.0) * layout.px_per_mm_y;
    layout.rotation_deg = g.rotation_deg;
    // Edges are rounded rather than widths, so each lands on its nearest pixel: edges at 10.4 and
    // 20.8 become 10 and 21, a width of 11, where rounding the width of 10.4 would end at 20.
    const int x0 = pixels(g.area_x_mm * layout.px_per_mm_x);
    const int y0 = pixels(g.area_y_mm * layout.px_per_mm_y);
    const int x1 = pixels((g.area_x_mm + g.area_width_mm) * layout.px_per_mm_x);
    const int y1 = pixels((g.area_y_mm + g.area_height_mm) * layout.px_per_mm_y);
    layout.area = QRect(x0, y0, x1 - x0, y1 - y0);
    layout.outline_width = _area_outline_width(photo_width);
    return layout;
}

// Works at the photo's full size, so both scales in compose_on are 1. The record is not validated
// here, unlike in render_mockup.
VImage compose_mockup(const MockupRecord& record, bool show_area)
{
    const QString photo_path = record.value("product_image_path").toString();
    const VImage source = _open_image(photo_path);
    // Decoded whole into memory: the pixels under the print are read apart from the rest, which a
    // single streamed pass of the decoder cannot serve.
    const VImage photo = _decoding(photo_path, [&source] { return _to_rgba(source).copy_memory(); });
    return compose_on(record, photo, QSize(photo.width(), photo.height()), show_area);
}

// Validates before any image is opened, then composes at the reduced size directly. A photo of
// 3600 x 2400 is decoded at 1800 x 1200, while full still goes to compose_on so the layout is
// computed at 3600 x 2400 and scaled by 0.5.
QString render_mockup(const MockupRecord& record, bool allow_print_outside)
{
    const auto [acceptable, reason] = validate_mockup(record, allow_print_outside);
    if (!acceptable) {
        throw InvalidMockupError(reason.toStdString());
    }
    const QString photo_path = record.value("product_image_path").toString();
    const QSize full = image_size(photo_path);
    const QSize size = _shrunk_size(full, QSize(RENDER_MAX_SIDE, RENDER_MAX_SIDE));
    // An opaque photo stays opaque under the artwork: it is composed without an alpha band.
    const VImage composed = compose_on(record, _decode_at_size(photo_path, full, size), full, false);
    const QString target = _new_image_path(app_paths::MOCKUP_RENDERED_DIR(), "mockup", ".png");
    // Only libvips errors are translated here; an ImageError for a target that cannot be written
    // passes through with its own message.
    try {
        _save_png(_to_rgb(composed), target);
    } catch (const vips::VError&) {
        vips_error_clear();
        throw _compose_failure(record);
    }
    return target;
}

} // namespace mockup_editor
