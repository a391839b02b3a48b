#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vips/vips8>

// Image access on libvips: every image file of the mockups is opened through here.
namespace mockup_editor {

// Headers declaring more pixels than this are refused before anything is decoded.
inline constexpr qint64 MAX_IMAGE_PIXELS = 100'000'000;
inline constexpr int COPY_MAX_SIDE = 5000;
inline constexpr int RENDER_MAX_SIDE = 1800;
// Encoder optimisation: optimised Huffman tables for JPEG; for PNG the adaptive row filter of every
// row and zlib level 6, compressed on several threads (see png_writer.h).
inline constexpr int JPEG_QUALITY = 93;
inline constexpr int PNG_COMPRESSION = 6;

// A file that is not there.
class FileNotFoundError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An image that cannot or may not be decoded: unreadable, unsupported or too large.
class ImageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The refusal of a file the decoder cannot read.
ImageError _unreadable_image(const QString& path);

// Runs step with libvips' error log cleared first and raises vips::VError when anything was logged
// meanwhile: worker threads of a streamed pipeline may only log a damaged strip and carry on.
template <typename Step> auto _failing_on_logged_errors(Step&& step) -> decltype(step())
{
    vips_error_clear();
    const auto raise_logged = [] {
        if (*vips_error_buffer() != '\0') {
            throw vips::VError(vips_error_buffer());
        }
    };
    if constexpr (std::is_void_v<decltype(step())>) {
        step();
        raise_logged();
    } else {
        auto result = step();
        raise_logged();
        return result;
    }
}

// Runs a step that decodes the file at path (and may write what it decoded). A failed decode, logged
// or raised, raises _unreadable_image.
template <typename Step> auto _decoding(const QString& path, Step&& step) -> decltype(step())
{
    try {
        return _failing_on_logged_errors(std::forward<Step>(step));
    } catch (const vips::VError&) {
        vips_error_clear();
        throw _unreadable_image(path);
    }
}

// Starts libvips once per process, with only the loaders fit for untrusted files.
void _ensure_vips();

// Opens an image file with its EXIF orientation applied. Only the header is read here: a missing,
// undecodable or oversized file is refused at once; pixels of a truncated or corrupt file make the
// decode fail later rather than come out filled in. `sequential` suits a single top-to-bottom pass;
// `jpeg_shrink` (2, 4 or 8) lets a JPEG decode straight at that fraction of its size.
vips::VImage _open_image(const QString& path, bool sequential = false, int jpeg_shrink = 1);
// Pixel size after orientation, from the header only.
QSize image_size(const QString& path);
// The JPEG shrink-on-load factor (1, 2, 4 or 8) that still leaves a quarter more than the target
// size, so the last step is the same Lanczos filter as everywhere else.
int _jpeg_shrink_for(QSize image, QSize target);
// The file decoded in one streamed pass straight to exactly size (Lanczos), kept in memory: RGBA when
// the file has alpha, else RGB. `full` is its size after orientation. A damaged file raises ImageError.
vips::VImage _decode_at_size(const QString& path, QSize full, QSize size);

// 8-bit sRGB with an alpha band (opaque when the source had none).
vips::VImage _to_rgba(const vips::VImage& image);
// 8-bit sRGB without alpha; the colour bands are kept as they are.
vips::VImage _to_rgb(const vips::VImage& image);

// Lanczos resize to exactly width x height, premultiplied when the image has alpha.
vips::VImage _resize_exact(const vips::VImage& image, int width, int height);
// The largest size within bounds keeping the proportions; never larger than size.
QSize _shrunk_size(QSize size, QSize bounds);
vips::VImage _shrink_to_fit(const vips::VImage& image, int max_width, int max_height);
// The image computed once and kept (in memory, or tile by tile when huge), for operations that read
// their input out of order.
vips::VImage _for_random_reads(const vips::VImage& image);
// Size of a layer of that size rotated by that many degrees, grown to hold all of it.
QSize _rotated_size(QSize size, double degrees);
// Bicubic rotation, clockwise for positive angles, growing to the rotated box with transparent corners.
vips::VImage _rotate_layer(const vips::VImage& layer, double degrees);

int _round_half_even(double value);

// Save through a temporary file in the same folder, so a failed write leaves no partial image; a
// target that cannot be created raises ImageError, decoding and writing failures surface as vips::VError.
void _save_png(const vips::VImage& image, const QString& path);
void _save_jpeg(const vips::VImage& image, const QString& path);

// Pixels for display (RGBA8888, straight alpha); meant for display-sized images only.
QImage vips_to_qimage(const vips::VImage& image);

} // namespace mockup_editor
