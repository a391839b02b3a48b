/*
 * Paints a record at display size with Qt from cached photos, trimmed artworks and finished print
 * layers. compose_to_fit derives the display size from the photo and hands over to
 * compose_at_size, which computes the layout in full photo pixels, scales it down, and paints
 * photo, print and optional outline in that order. Cache keys contain the file's time and size, so
 * an edited file misses and is read again. The lookups return references or pointers into the
 * lists, which hold until that list is next changed or cleared.
 */
#include "mockups/mockup_preview.h"

#include "mockups/image_io.h"
#include "mockups/mockup_compose.h"
#include "store/stored_files_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using vips::VImage;

namespace mockup_editor {

namespace {

// Entries leave in the order they were added; a cache hit does not renew an entry's place.
constexpr int PHOTO_CACHE_SIZE = 3;
constexpr int ARTWORK_CACHE_SIZE = 4;
constexpr int LAYER_CACHE_SIZE = 8;
// Layers up to this many pixels are kept whole; bigger ones (a print far larger than the photo)
// are cut to the visible part on every redraw instead.
constexpr qint64 MIN_WHOLE_LAYER_PIXELS = 4'000'000;

// A file changed under the same name must not be served from the cache.
QString file_key(const QString& path)
{
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3")
        .arg(info.absoluteFilePath())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size());
}

// Puts the new entry first, which the callers rely on when they return first() right afterwards.
// It does not look for duplicates, so the caller must have searched the key before.
template <typename Entry> void remember(QList<Entry>& cache, Entry entry, int limit)
{
    cache.prepend(std::move(entry));
    while (cache.size() > limit) {
        cache.removeLast();
    }
}

QImage to_display(const VImage& image)
{
    return vips_to_qimage(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The display-sized layer drawn with Qt: a few milliseconds where libvips, starting its threads for
// a small picture, takes tens. Sizes and placement are those of the full composition.
QImage qt_layer(const QImage& art, QSize trimmed_size, QSize target, const QString& mode, double rotation)
{
    // The fit is worked out from the artwork's own trimmed size, not from art, whose pixels may
    // already have been shrunk to the preview limit and rounded.
    const ArtworkFit fit = _artwork_fit(trimmed_size, target, mode);
    QImage layer(target, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is returned or drawn onto another
        // image.
        QPainter painter(&layer);
        // The layer is still empty, so the pixels are copied instead of blended.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // With "fill" the offset can be negative; the painter clips whatever falls outside the
        // layer.
        painter.drawImage(fit.offset,
                          art.scaled(fit.scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Whole turns such as 0, 360 or -720 need no second canvas and skip the softening of another
    // resampling.
    if (std::fmod(rotation, 360.0) == 0.0) {
        return layer;
    }
    const QSize size = _rotated_size(target, rotation);
    QImage rotated(size, QImage::Format_ARGB32_Premultiplied);
    rotated.fill(Qt::transparent);
    QPainter painter(&rotated);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // With the origin at the canvas centre, drawing the layer from minus half its size makes both
    // centres coincide. compose_at_size depends on this when it puts the middle of the layer on
    // the print centre.
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(rotation); // clockwise on screen, as in the full composition
    painter.drawImage(QPointF(-target.width() / 2.0, -target.height() / 2.0), layer);
    return rotated;
}

void draw_outline(QPainter& painter, const ComposeLayout& layout, double scale_x, double scale_y)
{
    if (layout.area.width() <= 0 || layout.area.height() <= 0) {
        return;
    }
    const QRectF outer(layout.area.x() * scale_x, layout.area.y() * scale_y, layout.area.width() * scale_x,
                       layout.area.height() * scale_y);
    // The outline width is in photo pixels and shrinks with the photo: 6 pixels at scale 0.25
    // become 1.5, which is why the band is antialiased.
    const QRectF inner = outer.adjusted(layout.outline_width * scale_x, layout.outline_width * scale_y,
                                        -layout.outline_width * scale_x, -layout.outline_width * scale_y);
    QPainterPath band;
    band.setFillRule(Qt::OddEvenFill);
    band.addRect(outer);
    // Under the odd-even rule the inner rectangle cuts a hole, leaving a frame. An area too small
    // for a hole is filled completely.
    if (inner.width() > 0 && inner.height() > 0) {
        band.addRect(inner);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(band, QColor(int(AREA_OUTLINE_RGBA[0]), int(AREA_OUTLINE_RGBA[1]),
                                  int(AREA_OUTLINE_RGBA[2]), int(AREA_OUTLINE_RGBA[3])));
    painter.restore();
}

} // namespace

QSize MockupPreview::photo_size(const QString& path)
{
    if (!database::ensure_local_file(path)) {
        return image_size(path); // throws the file-not-found error
    }
    const QString key = file_key(path);
    for (const auto& [known, size] : m_sizes) {
        if (known == key) {
            return size;
        }
    }
    const QSize size = image_size(path);
    // Sizes are tiny compared with pictures, so 12 of them are kept.
    remember(m_sizes, std::pair<QString, QSize>(key, size), PHOTO_CACHE_SIZE * 4);
    return size;
}

// The key pairs the file with the display size, so each new canvas size decodes the photo again.
const QImage& MockupPreview::display_photo(const QString& path, QSize photo_size, QSize display_size)
{
    const QString key = file_key(path);
    for (const PhotoEntry& entry : m_photos) {
        if (entry.key == key && entry.size == display_size) {
            return entry.image;
        }
    }
    // Decoded straight at display size (a JPEG at a fraction of its size, several times faster).
    const QImage image = to_display(_decode_at_size(path, photo_size, display_size));
    remember(m_photos, PhotoEntry{key, display_size, image}, PHOTO_CACHE_SIZE);
    return m_photos.first().image;
}

const MockupPreview::ArtworkEntry& MockupPreview::trimmed_artwork(const QString& path)
{
    const QString key = file_key(path);
    for (const ArtworkEntry& entry : m_artworks) {
        if (entry.key == key) {
            return entry;
        }
    }
    const ArtworkPixels pixels = _load_artwork(path, [](QSize trimmed) {
        return _shrunk_size(trimmed, QSize(PREVIEW_ARTWORK_MAX_SIDE, PREVIEW_ARTWORK_MAX_SIDE));
    });
    ArtworkEntry entry;
    entry.key = key;
    // Stays at the file's own resolution even when the pixels below are shrunk.
    entry.trimmed_size = pixels.trimmed_size;
    _decoding(path, [&] {
        // The loader may keep a small file at its own size, so the limit is applied again here.
        // copy_memory computes the shrink once instead of on each later use.
        entry.art =
            _shrink_to_fit(pixels.art, PREVIEW_ARTWORK_MAX_SIDE, PREVIEW_ARTWORK_MAX_SIDE).copy_memory();
        entry.image = to_display(entry.art);
    });
    remember(m_artworks, std::move(entry), ARTWORK_CACHE_SIZE);
    return m_artworks.first();
}

const QImage* MockupPreview::cached_layer(const QString& key)
{
    for (const LayerEntry& entry : m_layers) {
        if (entry.key == key) {
            return &entry.image;
        }
    }
    return nullptr;
}

// The margin is known only from the pixels, so the first call for a file loads the artwork; later
// ones use the cache.
QSize MockupPreview::artwork_size(const QString& path)
{
    return trimmed_artwork(path).trimmed_size;
}

MockupPreview::Frame MockupPreview::compose_to_fit(const MockupRecord& record, QSize bounds, bool show_area)
{
    const QSize full = photo_size(record.value("product_image_path").toString());
    // Bounds of zero or less, as from a canvas not yet laid out, are raised to 1 x 1.
    const QSize display = _shrunk_size(full, bounds.expandedTo(QSize(1, 1)));
    return {compose_at_size(record, display, show_area), full};
}

QImage MockupPreview::compose_at_size(const MockupRecord& record, QSize display_size, bool show_area)
{
    const QString photo_path = record.value("product_image_path").toString();
    const QString artwork_path = record.value("artwork_path").toString();
    display_size = display_size.expandedTo(QSize(1, 1));
    const QSize full = photo_size(photo_path);
    const QImage& photo = display_photo(photo_path, full, display_size);
    const ComposeLayout layout = _compose_layout(record, full.width(), full.height());
    // Each axis has its own scale, since display_size need not keep the photo's proportions. A
    // 4000 x 3000 photo shown at 800 x 600 gives 0.2 for both, and a box 1003 wide becomes 201.
    const double scale_x = double(display_size.width()) / full.width();
    const double scale_y = double(display_size.height()) / full.height();
    const int box_width = std::max(1, _round_half_even(layout.box_width * scale_x));
    const int box_height = std::max(1, _round_half_even(layout.box_height * scale_y));
    const QString mode = artwork_fit_mode(record);
    // The print's position is left out on purpose of the key: a move reuses the layer. Seventeen
    // significant digits tell any two different angles apart.
    const QString layer_key = QStringLiteral("%1|%2|%3x%4|%5")
                                  .arg(file_key(artwork_path), mode)
                                  .arg(box_width)
                                  .arg(box_height)
                                  .arg(layout.rotation_deg, 0, 'g', 17);

    // The copy shares pixels with the cached photo until painting begins, when Qt detaches it, so
    // the cache entry stays unpainted.
    QImage canvas = photo;
    QPainter painter(&canvas);
    const auto top_left = [&](QSize layer) {
        return QPoint(_round_half_even(layout.centre_x * scale_x - layer.width() / 2.0),
                      _round_half_even(layout.centre_y * scale_y - layer.height() / 2.0));
    };
    const QSize box(box_width, box_height);
    const QSize layer_size = _rotated_size(box, layout.rotation_deg);
    // Multiplied in 64 bits, because a 50000 x 50000 layer would overflow an int.
    const qint64 layer_pixels = qint64(layer_size.width()) * layer_size.height();
    // An 800 x 600 canvas has 480,000 pixels, four times which is below the 4,000,000 floor, so
    // the floor decides; at 2000 x 1500 the limit rises to 12,000,000.
    const qint64 canvas_pixels = qint64(display_size.width()) * display_size.height();
    if (const QImage* layer = cached_layer(layer_key)) {
        painter.drawImage(top_left(layer->size()), *layer);
    } else if (layer_pixels <= std::max(MIN_WHOLE_LAYER_PIXELS, 4 * canvas_pixels)) {
        const ArtworkEntry& art = trimmed_artwork(artwork_path);
        remember(m_layers,
                 LayerEntry{layer_key, qt_layer(art.image, art.trimmed_size, box, mode, layout.rotation_deg)},
                 LAYER_CACHE_SIZE);
        painter.drawImage(top_left(m_layers.first().image.size()), m_layers.first().image);
    } else {
        // Only the part on the photo is computed, by libvips, for a print far larger than the photo.
        const ArtworkEntry& art = trimmed_artwork(artwork_path);
        try {
            // libvips works lazily: this describes the layer, and its pixels are computed when the
            // cropped part is converted for display. That conversion therefore has to stay inside
            // the try block.
            const VImage layer =
                _rotate_layer(_lay_out_artwork(art.art, box_width, box_height, mode), layout.rotation_deg);
            const QPoint at = top_left(QSize(layer.width(), layer.height()));
            const QRect visible = QRect(at, QSize(layer.width(), layer.height()))
                                      .intersected(QRect(QPoint(0, 0), display_size));
            // A print lying wholly off the photo draws nothing, and crop is not asked for an empty
            // area.
            if (!visible.isEmpty()) {
                // The crop is relative to the layer: with the layer at (-3000, -500) and the photo
                // at (0, 0), it starts at (3000, 500).
                const VImage part =
                    layer.crop(visible.x() - at.x(), visible.y() - at.y(), visible.width(), visible.height());
                painter.drawImage(visible.topLeft(), to_display(part));
            }
        } catch (const vips::VError&) {
            throw _compose_failure(record);
        }
    }
    // Drawn last, so the outline stays visible over the print.
    if (show_area) {
        draw_outline(painter, layout, scale_x, scale_y);
    }
    painter.end();
    return canvas;
}

void MockupPreview::clear()
{
    m_photos.clear();
    m_artworks.clear();
    m_layers.clear();
    m_sizes.clear();
}

} // namespace mockup_editor
