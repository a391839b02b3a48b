#include "mockups/mockup_compose.h"

#include "app/logging/app_paths.h"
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

VImage draw_area_outline(const VImage& base, const QRect& area, int line_width)
{
    if (area.width() <= 0 || area.height() <= 0) {
        return base;
    }
    // Four bands that do not overlap, so the translucent colour is blended once everywhere.
    const int x0 = area.left();
    const int y0 = area.top();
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

struct Composed
{
    VImage image;
    bool photo_has_alpha = false;
};

// The composition as a libvips pipeline: the artwork layer is computed at once, the photo is
// decoded when the result is first asked for.
Composed compose_pipeline(const MockupRecord& record, bool show_area)
{
    const QString photo_path = record.value("product_image_path").toString();
    const QString artwork_path = record.value("artwork_path").toString();
    // Decoded whole into memory: the pixels under the print are read apart from the rest, which a
    // single streamed pass of the decoder cannot serve.
    const VImage photo_source = _open_image(photo_path);
    const VImage artwork = _open_image(artwork_path);
    Composed composed;
    composed.photo_has_alpha = photo_source.has_alpha();
    try {
        const VImage photo = _to_rgba(photo_source);
        const ComposeLayout layout = _compose_layout(record, photo.width(), photo.height());
        VImage layer =
            _prepare_artwork_layer(artwork, layout.box_width, layout.box_height, artwork_fit_mode(record));
        // Computed once: resampling on demand would redo the work for every strip of the output.
        layer = _for_random_reads(_rotate_layer(layer, layout.rotation_deg));
        const int left = pixels(layout.centre_x - layer.width() / 2.0);
        const int top = pixels(layout.centre_y - layer.height() / 2.0);
        composed.image = _alpha_composite_clipped(photo, layer, left, top);
        if (show_area) {
            composed.image = draw_area_outline(composed.image, layout.area, layout.outline_width);
        }
    } catch (const vips::VError&) {
        throw _compose_failure(record);
    }
    return composed;
}

} // namespace

ImageError _compose_failure(const MockupRecord& record)
{
    return ImageError(QStringLiteral("Не удалось построить макет из изображений %1 и %2.")
                          .arg(QDir::toNativeSeparators(record.value("product_image_path").toString()),
                               QDir::toNativeSeparators(record.value("artwork_path").toString()))
                          .toStdString());
}

int _area_outline_width(int photo_width)
{
    return std::max(2, photo_width / 250);
}

VImage _trim_transparent_padding(const VImage& image)
{
    if (!image.has_alpha()) {
        return image;
    }
    const VImage visible = (image.extract_band(image.bands() - 1) > 0);
    VImage rows;
    const VImage columns = visible.project(&rows);
    const auto read = [](const VImage& projection) {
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
    const auto last = [](const std::vector<double>& sums) {
        return int(sums.rend() - std::find_if(sums.rbegin(), sums.rend(), [](double v) { return v > 0; })) -
               1;
    };
    const int left = first(column_sums);
    if (left >= int(column_sums.size())) {
        return image;
    }
    const int right = last(column_sums);
    const int top = first(row_sums);
    const int bottom = last(row_sums);
    if (left == 0 && top == 0 && right == image.width() - 1 && bottom == image.height() - 1) {
        return image;
    }
    return image.crop(left, top, right - left + 1, bottom - top + 1);
}

VImage _prepare_artwork_layer(const VImage& artwork, int width, int height, const QString& mode)
{
    return _lay_out_artwork(_trim_transparent_padding(_to_rgba(artwork)), width, height, mode);
}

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
        const int width = std::max(target_width, pixels(art_width * scale));
        const int height = std::max(target_height, pixels(art_height * scale));
        return {QSize(width, height), QPoint(-((width - target_width) / 2), -((height - target_height) / 2))};
    }
    const double scale = std::min(target_width / art_width, target_height / art_height);
    const int width = std::clamp(pixels(art_width * scale), 1, target_width);
    const int height = std::clamp(pixels(art_height * scale), 1, target_height);
    return {QSize(width, height), QPoint((target_width - width) / 2, (target_height - height) / 2)};
}

VImage _lay_out_artwork(const VImage& art, int width, int height, const QString& mode)
{
    const QSize target(std::max(width, 1), std::max(height, 1));
    const ArtworkFit fit = _artwork_fit(QSize(art.width(), art.height()), target, mode);
    // A negative offset cuts the overflow of "fill"; a positive one centres "fit" on transparency.
    return _resize_exact(art, fit.scaled.width(), fit.scaled.height())
        .embed(fit.offset.x(), fit.offset.y(), target.width(), target.height(),
               VImage::option()->set("extend", VIPS_EXTEND_BLACK));
}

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
    const auto as_srgb = [](const VImage& image) {
        return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    };
    VImage over = layer.crop(int(x0 - left), int(y0 - top), width, height);
    if (!over.has_alpha()) {
        over = over.bandjoin_const({255.0});
    }
    const VImage under = base.crop(int(x0), int(y0), width, height);
    VImage mixed = as_srgb(under).composite2(as_srgb(over), VIPS_BLEND_MODE_OVER);
    if (mixed.bands() > base.bands()) {
        mixed = mixed.extract_band(0, VImage::option()->set("n", base.bands()));
    }
    if (mixed.format() != base.format()) {
        mixed = mixed.round(VIPS_OPERATION_ROUND_RINT).cast(base.format());
    }
    return base.insert(mixed, int(x0), int(y0));
}

ComposeLayout _compose_layout(const MockupRecord& record, int photo_width, int photo_height)
{
    const MockupGeometry g = mockup_geometry(record);
    const double product_width = std::max(_number(record.value("product_width_mm"), 100.0), 0.01);
    const double product_height = std::max(_number(record.value("product_height_mm"), 100.0), 0.01);
    ComposeLayout layout;
    layout.px_per_mm_x = photo_width / product_width;
    layout.px_per_mm_y = photo_height / product_height;
    layout.box_width = std::max(1, pixels(g.print_width_mm * layout.px_per_mm_x));
    layout.box_height = std::max(1, pixels(g.print_height_mm * layout.px_per_mm_y));
    layout.centre_x = (g.print_x_mm + g.print_width_mm / 2.0) * layout.px_per_mm_x;
    layout.centre_y = (g.print_y_mm + g.print_height_mm / 2.0) * layout.px_per_mm_y;
    layout.rotation_deg = g.rotation_deg;
    const int x0 = pixels(g.area_x_mm * layout.px_per_mm_x);
    const int y0 = pixels(g.area_y_mm * layout.px_per_mm_y);
    const int x1 = pixels((g.area_x_mm + g.area_width_mm) * layout.px_per_mm_x);
    const int y1 = pixels((g.area_y_mm + g.area_height_mm) * layout.px_per_mm_y);
    layout.area = QRect(x0, y0, x1 - x0, y1 - y0);
    layout.outline_width = _area_outline_width(photo_width);
    return layout;
}

VImage compose_mockup(const MockupRecord& record, bool show_area)
{
    const Composed composed = compose_pipeline(record, show_area);
    try {
        return composed.image.copy_memory();
    } catch (const vips::VError&) {
        throw _compose_failure(record);
    }
}

QString render_mockup(const MockupRecord& record, bool allow_print_outside)
{
    const auto [acceptable, reason] = validate_mockup(record, allow_print_outside);
    if (!acceptable) {
        throw InvalidMockupError(reason.toStdString());
    }
    const QString target = _new_image_path(app_paths::MOCKUP_RENDERED_DIR(), "mockup", ".png");
    const Composed composed = compose_pipeline(record, false);
    try {
        // An opaque photo stays opaque under the artwork, so the alpha band can go before the
        // shrink: a quarter less to resample, and the same pixels.
        const VImage output = composed.photo_has_alpha
                                  ? _to_rgb(_shrink_to_fit(composed.image, RENDER_MAX_SIDE, RENDER_MAX_SIDE))
                                  : _shrink_to_fit(_to_rgb(composed.image), RENDER_MAX_SIDE, RENDER_MAX_SIDE);
        _save_png(output, target);
    } catch (const vips::VError&) {
        throw _compose_failure(record);
    }
    return target;
}

} // namespace mockup_editor
