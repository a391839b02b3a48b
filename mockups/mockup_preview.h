#pragma once

#include "mockups/mockup_record.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <vips/vips8>

namespace mockup_editor {

// Longest side kept of an artwork for previews; a print never shows larger than the canvas.
inline constexpr int PREVIEW_ARTWORK_MAX_SIDE = 2048;

// Composes records at display size for the editor canvases. The photo is shrunk once per file and
// size, the artwork layer is built once per artwork, fit mode, size and rotation, both at display
// scale; a redraw after a move only paints the cached layer over the cached photo. The picture
// matches compose_mockup shrunk to the same size, up to resampling differences.
class MockupPreview
{
public:
    struct Frame
    {
        QImage image;     // ARGB32 premultiplied, the photo's display size
        QSize photo_size; // the photo's own pixel size, after orientation
    };

    // compose_mockup(record, show_area) shrunk to fit within bounds, never enlarged.
    Frame compose_to_fit(const MockupRecord& record, QSize bounds, bool show_area = false);
    // The same with the photo shown at display_size (its proportions are the caller's business).
    QImage compose_at_size(const MockupRecord& record, QSize display_size, bool show_area = false);
    // The photo's pixel size after orientation (header only, cached).
    QSize photo_size(const QString& path);
    // The artwork's own pixel size after its transparent margin is trimmed (cached).
    QSize artwork_size(const QString& path);
    void clear();

private:
    struct PhotoEntry
    {
        QString key;
        QSize size;
        QImage image;
    };
    struct ArtworkEntry
    {
        QString key;
        QSize trimmed_size; // of the trimmed artwork at its own resolution
        vips::VImage art;   // RGBA, trimmed, at most PREVIEW_ARTWORK_MAX_SIDE, in memory
        QImage image;       // the same pixels, premultiplied
    };
    struct LayerEntry
    {
        QString key;
        QImage image;
    };

    const QImage& display_photo(const QString& path, QSize photo_size, QSize display_size);
    const ArtworkEntry& trimmed_artwork(const QString& path);
    const QImage* cached_layer(const QString& key);

    QList<PhotoEntry> m_photos;
    QList<ArtworkEntry> m_artworks;
    QList<LayerEntry> m_layers;
    QList<std::pair<QString, QSize>> m_sizes;
};

} // namespace mockup_editor
