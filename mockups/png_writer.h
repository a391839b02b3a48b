#pragma once

#include <QIODevice>

#include <vips/vips8>

namespace mockup_editor {

// Writes an 8-bit RGB or RGBA image as a PNG. Rows get the adaptive filter libpng's heuristic would
// choose; the deflate work is split over several threads, each piece of rows compressed on its own
// and joined to the next by a sync flush, so the result is one ordinary zlib stream. The image is
// computed strip by strip, so a streamed pipeline stays streamed. Raises std::runtime_error when the
// device refuses the bytes; pipeline failures surface as vips::VError.
void _write_png(const vips::VImage& image, QIODevice& device, int level);

} // namespace mockup_editor
