#include "mockups/image_io.h"

#include "mockups/png_writer.h"
#include "store/stored_files_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <optional>

using vips::VImage;

namespace mockup_editor {

namespace {

// Opening through a source keeps libvips from reading a trailing "[...]" of the name as load options.
// libvips takes UTF-8 file names on every platform (QFile::encodeName would be the ANSI code page on
// Windows, which breaks on a Cyrillic user folder).
VImage open_header(const QString& path, VipsAccess access, int jpeg_shrink = 1)
{
    const QByteArray name = path.toUtf8();
    // A truncated or corrupt file fails instead of being decoded with the missing part made up.
    vips::VOption* options = VImage::option()->set("access", access)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    // Random access keeps the decoded pixels; in memory, not in a temporary file beside them.
    if (access == VIPS_ACCESS_RANDOM) {
        options->set("memory", true);
    }
    if (jpeg_shrink > 1) {
        options->set("shrink", jpeg_shrink);
    }
    return VImage::new_from_source(vips::VSource::new_from_file(name.constData()), "", options);
}

bool is_jpeg(const VImage& image)
{
    return image.get_typeof(VIPS_META_LOADER) != 0 &&
           QByteArray(image.get_string(VIPS_META_LOADER)).startsWith("jpegload");
}

int orientation_of(const VImage& image)
{
    if (image.get_typeof(VIPS_META_ORIENTATION) == 0) {
        return 1;
    }
    return image.get_int(VIPS_META_ORIENTATION);
}

VImage cast_rounded(const VImage& image, VipsBandFormat format)
{
    if (image.format() == format) {
        return image;
    }
    return image.round(VIPS_OPERATION_ROUND_RINT).cast(format);
}

VImage exact_size(const VImage& image, int width, int height)
{
    if (image.width() == width && image.height() == height) {
        return image;
    }
    // Resampling may land one pixel off the requested size; edge pixels are repeated or cut.
    return image.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
}

// Metadata that would make viewers turn the already upright pixels once more.
VImage without_orientation(const VImage& image)
{
    VImage out = image.copy();
    out.remove(VIPS_META_ORIENTATION);
    out.remove(VIPS_META_EXIF_NAME);
    return out;
}

ImageError write_failure(const QString& path)
{
    return ImageError(QStringLiteral("Не удалось записать изображение: %1")
                          .arg(QDir::toNativeSeparators(path))
                          .toStdString());
}

// `save` writes the file it is given; the target appears only once that file is complete.
template <typename Save> void save_through_temporary(const QString& path, Save save)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temporary = path + QStringLiteral(".part");
    try {
        // A strip the decoder failed on may only have been logged; the file is then not taken.
        _failing_on_logged_errors([&] { save(temporary); });
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw write_failure(path);
    }
}

} // namespace

ImageError _unreadable_image(const QString& path)
{
    return ImageError(QStringLiteral("Не удалось прочитать изображение (файл повреждён, обрезан или его "
                                     "формат не поддерживается): %1")
                          .arg(QDir::toNativeSeparators(path))
                          .toStdString());
}

void _ensure_vips()
{
    static std::once_flag started;
    std::call_once(started, [] {
        if (VIPS_INIT("uv_vestra") != 0) {
            throw ImageError("Не удалось запустить библиотеку изображений.");
        }
        // Loaders that run outside code or parse rich formats (ImageMagick, PDF, SVG...) stay off:
        // every picture here may come from a customer.
        vips_block_untrusted_set(TRUE);
    });
}

VImage _open_image(const QString& path, bool sequential, int jpeg_shrink)
{
    _ensure_vips();
    // A photo, artwork or render another counter wrote is fetched from the server on first use.
    if (!database::ensure_local_file(path)) {
        throw FileNotFoundError(
            QStringLiteral("Файл не найден: %1").arg(QDir::toNativeSeparators(path)).toStdString());
    }
    VImage image;
    try {
        image = open_header(path, sequential ? VIPS_ACCESS_SEQUENTIAL : VIPS_ACCESS_RANDOM);
    } catch (const vips::VError&) {
        throw _unreadable_image(path);
    }
    const qint64 pixels = qint64(image.width()) * image.height();
    if (pixels > MAX_IMAGE_PIXELS) {
        throw ImageError(QStringLiteral("Изображение слишком большое: %1 × %2 пикселей, допускается не более "
                                        "100 мегапикселей: %3")
                             .arg(image.width())
                             .arg(image.height())
                             .arg(QDir::toNativeSeparators(path))
                             .toStdString());
    }
    const int orientation = orientation_of(image);
    const bool turned = orientation > 1 && orientation <= 8;
    const bool shrunk = jpeg_shrink > 1 && is_jpeg(image);
    if (!turned && !shrunk) {
        return image;
    }
    try {
        // Turning needs the pixels in any order, which a sequential load cannot give.
        if (shrunk || (turned && sequential)) {
            image = open_header(path, sequential && !turned ? VIPS_ACCESS_SEQUENTIAL : VIPS_ACCESS_RANDOM,
                                shrunk ? jpeg_shrink : 1);
        }
        return turned ? image.autorot() : image;
    } catch (const vips::VError&) {
        throw _unreadable_image(path);
    }
}

QSize image_size(const QString& path)
{
    const VImage image = _open_image(path, true);
    return {image.width(), image.height()};
}

int _jpeg_shrink_for(QSize image, QSize target)
{
    for (const int factor : {8, 4, 2}) {
        // Five fourths, in whole numbers: the decoder's scaled output is sharp enough for one more step.
        if (4 * (image.width() / factor) >= 5 * target.width() &&
            4 * (image.height() / factor) >= 5 * target.height()) {
            return factor;
        }
    }
    return 1;
}

VImage _decode_at_size(const QString& path, QSize full, QSize size)
{
    const VImage image = _open_image(path, true, _jpeg_shrink_for(full, size));
    return _decoding(path, [&] {
        // Alpha is added after the resize, if at all: an opaque band would only be resampled in vain.
        const VImage pixels = image.has_alpha() ? _to_rgba(image) : _to_rgb(image);
        return _resize_exact(pixels, size.width(), size.height()).copy_memory();
    });
}

VImage _to_rgba(const VImage& image)
{
    VImage out = image;
    if (out.bands() <= 2) {
        // Grey, with or without alpha: the grey level in all three colours.
        const VImage grey = out.extract_band(0);
        const VImage colour = grey.bandjoin(grey).bandjoin(grey);
        out = out.bands() == 2 ? colour.bandjoin(out.extract_band(1)) : colour;
    } else if (out.interpretation() != VIPS_INTERPRETATION_sRGB) {
        try {
            out = out.colourspace(VIPS_INTERPRETATION_sRGB);
        } catch (const vips::VError&) {
            // Bands without a known colour space (plain multiband files) are taken as RGB.
            vips_error_clear();
        }
    }
    if (out.format() == VIPS_FORMAT_USHORT) {
        out = out / 257.0;
    }
    out = cast_rounded(out, VIPS_FORMAT_UCHAR);
    if (out.bands() == 3) {
        out = out.bandjoin_const({255.0});
    } else if (out.bands() > 4) {
        out = out.extract_band(0, VImage::option()->set("n", 4));
    }
    return out.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage _to_rgb(const VImage& image)
{
    return _to_rgba(image).extract_band(0, VImage::option()->set("n", 3));
}

VImage _resize_exact(const VImage& image, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (image.width() == width && image.height() == height) {
        return image;
    }
    const double hscale = double(width) / image.width();
    const double vscale = double(height) / image.height();
    const auto options = [vscale] {
        return VImage::option()->set("vscale", vscale)->set("kernel", VIPS_KERNEL_LANCZOS3);
    };
    if (!image.has_alpha()) {
        return exact_size(image.resize(hscale, options()), width, height);
    }
    // Straight alpha would bleed the colour of invisible pixels into the visible edge.
    const VImage resized = image.premultiply().resize(hscale, options()).unpremultiply();
    return exact_size(cast_rounded(resized, image.format()), width, height);
}

QSize _shrunk_size(QSize size, QSize bounds)
{
    if (size.width() <= bounds.width() && size.height() <= bounds.height()) {
        return size;
    }
    const double scale =
        std::min(double(bounds.width()) / size.width(), double(bounds.height()) / size.height());
    const int width = std::clamp(_round_half_even(size.width() * scale), 1, bounds.width());
    const int height = std::clamp(_round_half_even(size.height() * scale), 1, bounds.height());
    return {width, height};
}

VImage _shrink_to_fit(const VImage& image, int max_width, int max_height)
{
    const QSize target = _shrunk_size({image.width(), image.height()}, {max_width, max_height});
    return _resize_exact(image, target.width(), target.height());
}

VImage _for_random_reads(const VImage& image)
{
    // 32 megapixels hold a print as large as a 5000 px photo with room to spare.
    constexpr qint64 max_pixels_in_memory = 32'000'000;
    if (qint64(image.width()) * image.height() <= max_pixels_in_memory) {
        return image.copy_memory();
    }
    // Only the part that lands on the photo is ever asked for; keep what was computed.
    return image.tilecache(VImage::option()
                               ->set("tile_width", 256)
                               ->set("tile_height", 256)
                               ->set("max_tiles", -1)
                               ->set("access", VIPS_ACCESS_RANDOM)
                               ->set("threaded", true));
}

QSize _rotated_size(QSize size, double degrees)
{
    const double turn = std::fmod(degrees, 360.0);
    if (turn == 0.0 || std::abs(turn) == 180.0) {
        return size;
    }
    if (std::abs(turn) == 90.0 || std::abs(turn) == 270.0) {
        return size.transposed();
    }
    const double radians = turn * std::numbers::pi / 180.0;
    const double cos_t = std::abs(std::cos(radians));
    const double sin_t = std::abs(std::sin(radians));
    // The billionth keeps exact sizes from being rounded up by binary noise.
    return {int(std::ceil(size.width() * cos_t + size.height() * sin_t - 1e-9)),
            int(std::ceil(size.width() * sin_t + size.height() * cos_t - 1e-9))};
}

VImage _rotate_layer(const VImage& layer, double degrees)
{
    const double turn = std::fmod(degrees, 360.0);
    if (turn == 0.0) {
        return layer;
    }
    // Quarter turns are exact pixel moves.
    if (turn == 90.0 || turn == -270.0) {
        return layer.rot(VIPS_ANGLE_D90);
    }
    if (std::abs(turn) == 180.0) {
        return layer.rot(VIPS_ANGLE_D180);
    }
    if (turn == 270.0 || turn == -90.0) {
        return layer.rot(VIPS_ANGLE_D270);
    }
    // Each output row of a rotation reads a tall slanted band of its input, so the input must not
    // be recomputed per request: it is premultiplied once into 16 bits (half the memory of float,
    // precision enough for faint edges) and kept.
    const double alpha_max = 65535.0;
    const VImage wide = layer.cast(VIPS_FORMAT_FLOAT) * 257.0;
    const VImage premultiplied =
        _for_random_reads(wide.premultiply(VImage::option()->set("max_alpha", alpha_max))
                              .round(VIPS_OPERATION_ROUND_RINT)
                              .cast(VIPS_FORMAT_USHORT));
    // On screen, with y pointing down, this matrix turns clockwise for positive angles. The layer
    // grows to the rotated box and the centre of its middle pixel stays in the middle.
    const double radians = turn * std::numbers::pi / 180.0;
    const double cos_t = std::cos(radians);
    const double sin_t = std::sin(radians);
    const QSize size = _rotated_size(QSize(layer.width(), layer.height()), turn);
    const int width = size.width();
    const int height = size.height();
    const VImage rotated =
        premultiplied.affine({cos_t, -sin_t, sin_t, cos_t},
                             VImage::option()
                                 ->set("interpolate", vips::VInterpolate::new_from_name("bicubic"))
                                 ->set("background", std::vector<double>(size_t(layer.bands()), 0.0))
                                 ->set("premultiplied", true)
                                 ->set("oarea", std::vector<int>{0, 0, width, height})
                                 ->set("idx", 0.5 - layer.width() / 2.0)
                                 ->set("idy", 0.5 - layer.height() / 2.0)
                                 ->set("odx", width / 2.0 - 0.5)
                                 ->set("ody", height / 2.0 - 0.5));
    const VImage straight = rotated.unpremultiply(VImage::option()->set("max_alpha", alpha_max)) / 257.0;
    return straight.round(VIPS_OPERATION_ROUND_RINT).cast(layer.format());
}

int _round_half_even(double value)
{
    // The default floating-point rounding mode rounds exact halves to the even neighbour.
    return int(std::nearbyint(value));
}

void _save_png(const VImage& image, const QString& path)
{
    const VImage pixels = image.bands() == 3 || image.bands() == 4 ? image : _to_rgba(image);
    save_through_temporary(path, [&pixels, &path](const QString& temporary) {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly)) {
            throw write_failure(path);
        }
        try {
            _write_png(cast_rounded(pixels, VIPS_FORMAT_UCHAR), file, PNG_COMPRESSION);
        } catch (const std::runtime_error&) {
            throw write_failure(path);
        }
    });
}

void _save_jpeg(const VImage& image, const QString& path)
{
    const VImage clean = without_orientation(image);
    save_through_temporary(path, [&clean, &path](const QString& temporary) {
        std::optional<vips::VTarget> target;
        try {
            target = vips::VTarget::new_to_file(temporary.toUtf8().constData());
        } catch (const vips::VError&) {
            vips_error_clear();
            throw write_failure(path);
        }
        clean.jpegsave_target(*target,
                              VImage::option()->set("Q", JPEG_QUALITY)->set("optimize_coding", true));
    });
}

QImage vips_to_qimage(const VImage& image)
{
    _ensure_vips();
    const VImage rgba = _to_rgba(image);
    size_t size = 0;
    void* data = nullptr;
    try {
        data = rgba.write_to_memory(&size);
    } catch (const vips::VError&) {
        throw ImageError("Не удалось подготовить изображение к показу.");
    }
    QImage out(rgba.width(), rgba.height(), QImage::Format_RGBA8888);
    const size_t row_bytes = size_t(rgba.width()) * 4;
    const auto* source = static_cast<const unsigned char*>(data);
    for (int y = 0; y < rgba.height(); ++y) {
        std::memcpy(out.scanLine(y), source + size_t(y) * row_bytes, row_bytes);
    }
    g_free(data);
    return out;
}

} // namespace mockup_editor
