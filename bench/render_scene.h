#pragma once

#include "mockups/mockup_editor.h"

#include <QDir>
#include <QString>

// The render scene the shop's largest mockups make: a 5000 px JPEG photo, a 2000 px logo with a
// transparent margin turned 30 degrees, an 1800 px PNG out.
namespace bench_scene {

// Writes `image` marked as sRGB to `path`, in the format its suffix names.
void save_srgb(const vips::VImage& image, const QString& path, vips::VOption* options = nullptr);
// Writes photo.jpg and logo.png into `dir` unless they are there already.
void make_inputs(const QDir& dir);
mockup_editor::MockupRecord record(const QString& photo, const QString& artwork);
// The floor any render pays: the photo decoded and shrunk, then the PNG encoded; returns the file.
QString decode_and_encode(const QString& photo);
// Median ms of the same scene in Pillow with its optimisation on, or -1 without Pillow.
double pillow_ms(const QDir& dir, int runs);

} // namespace bench_scene
