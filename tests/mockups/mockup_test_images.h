#pragma once

#include "mockups/mockup_record.h"

#include <QColor>
#include <QString>

#include <vector>
#include <vips/vips8>

// Pictures the mockup tests make for themselves.
namespace mockup_test {

// An sRGB image of one colour; with four values it has alpha.
vips::VImage solid(int width, int height, const std::vector<double>& colour);
// Lays `part` onto `image` at (x, y), replacing the pixels there.
vips::VImage paste(const vips::VImage& image, const vips::VImage& part, int x, int y);
// A smooth photo-like picture with some texture (RGB).
vips::VImage photo_like(int width, int height);

void save(const vips::VImage& image, const QString& path);
// A JPEG whose pixels are stored turned and whose EXIF orientation tag says how to turn them back.
void save_jpeg_with_orientation(const vips::VImage& image, const QString& path, int orientation);
// A PNG holding only a header that declares width x height pixels.
void save_png_header(const QString& path, quint32 width, quint32 height);

// Reads a file back without orientation handling.
vips::VImage load(const QString& path);
std::vector<double> pixel(const vips::VImage& image, int x, int y);
// True when each band of the pixel is within the tolerance of the colour.
bool looks_like(const std::vector<double>& pixel, const std::vector<double>& colour, double tolerance = 40);

// A record on a product of width x height mm whose printable area is the whole product.
mockup_editor::MockupRecord record(const QString& photo, const QString& artwork, double product_width,
                                   double product_height);

} // namespace mockup_test
