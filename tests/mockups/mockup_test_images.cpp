/*
 * Makes the pictures and records the mockup tests work on, writes them to disk and reads them
 * back. solid, photo_like and load start libvips through _ensure_vips before their first vips
 * call; paste, pixel and the two vips savers take an image that already exists and so do not. The
 * savers create the target folder first. The header-only PNG is put together byte by byte from
 * chunk and crc32, without libvips, so it can declare a size for which no pixels exist.
 */
#include "tests/mockups/mockup_test_images.h"

#include "mockups/image_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

using vips::VImage;

namespace mockup_test {

namespace {

// The CRC-32 that PNG uses, bit by bit: the register starts as all ones and is inverted at the
// end, so empty input gives 0.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in without a branch.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The length counts the body alone, while the checksum covers type and body. An empty body, as in
// IEND, gives length 0 and a checksum over the four type letters.
QByteArray chunk(const QByteArray& type, const QByteArray& body)
{
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(type + body), crc.data());
    return length + type + body + crc;
}

} // namespace

VImage solid(int width, int height, const std::vector<double>& colour)
{
    mockup_editor::_ensure_vips();
    // The black image only lends its size and 8-bit format. The band count comes from the number
    // of values in colour, and the copy then tags the result as sRGB.
    return VImage::black(width, height)
        .new_from_image(colour)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage paste(const VImage& image, const VImage& part, int x, int y)
{
    // Without the expand option the result keeps the size of image, and whatever part of the
    // inserted picture falls outside is cut off.
    return image.insert(part, x, y);
}

VImage photo_like(int width, int height)
{
    mockup_editor::_ensure_vips();
    const VImage xyz = VImage::xyz(width, height);
    // Scaling by the size makes the ramp run from 0 to just under 200 at any width: at width 400
    // the last column is 399 * 0.5 = 199.5.
    const VImage x = xyz.extract_band(0) * (200.0 / width);
    const VImage y = xyz.extract_band(1) * (200.0 / height);
    const VImage texture =
        VImage::gaussnoise(width, height, VImage::option()->set("sigma", 12.0)->set("mean", 0.0))
            .gaussblur(1.2);
    const VImage red = x + texture + 20;
    const VImage green = y + texture * 0.5 + 30;
    const VImage blue = (x + y) * 0.4 + texture + 40;
    // The cast clips sums outside 0 to 255, and copy_memory renders the noise pipeline once so
    // that later reads come from memory.
    return red.bandjoin(green)
        .bandjoin(blue)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .copy_memory();
}

void save(const VImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // libvips picks the file format from the extension of the path.
    image.write_to_file(QFile::encodeName(path).constData());
}

void save_jpeg_with_orientation(const VImage& image, const QString& path, int orientation)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The tag goes on a copy, so the caller's image keeps its metadata. The pixels are not turned
    // here; they must arrive already turned.
    VImage tagged = image.copy();
    tagged.set(VIPS_META_ORIENTATION, orientation);
    tagged.jpegsave(QFile::encodeName(path).constData(), VImage::option()->set("Q", 95));
}

void save_png_header(const QString& path, quint32 width, quint32 height)
{
    // The three bytes not set below stay 0: deflate compression, the standard filter method and no
    // interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    QByteArray file = QByteArray::fromHex("89504e470d0a1a0a");
    file += chunk("IHDR", header);
    // The start of a zlib stream and nothing more: the decoder stops at the first IDAT for the header.
    file += chunk("IDAT", QByteArray::fromHex("789c"));
    file += chunk("IEND", QByteArray());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(file);
    }
}

VImage load(const QString& path)
{
    mockup_editor::_ensure_vips();
    // Opening is lazy; copy_memory forces the whole decode here, so the result no longer depends
    // on the file.
    return VImage::new_from_file(QFile::encodeName(path).constData()).copy_memory();
}

std::vector<double> pixel(const VImage& image, int x, int y)
{
    return image.getpoint(x, y);
}

bool looks_like(const std::vector<double>& pixel, const std::vector<double>& colour, double tolerance)
{
    // Extra bands in the pixel are ignored, so an RGBA pixel can be checked against three values,
    // but a missing band is a mismatch.
    if (pixel.size() < colour.size()) {
        return false;
    }
    for (size_t band = 0; band < colour.size(); ++band) {
        if (std::abs(pixel[band] - colour[band]) > tolerance) {
            return false;
        }
    }
    return true;
}

mockup_editor::MockupRecord record(const QString& photo, const QString& artwork, double product_width,
                                   double product_height)
{
    // The print covers a quarter of the area: a 200 x 100 mm product gets a 100 x 50 mm print at
    // (0, 0).
    return {
        {"zone_sort_order", 1},
        {"zone_name", "Зона 1"},
        {"view_name", "Лицевая сторона"},
        {"product_image_path", photo},
        {"artwork_path", artwork},
        {"rendered_image_path", ""},
        {"product_width_mm", product_width},
        {"product_height_mm", product_height},
        {"area_x_mm", 0.0},
        {"area_y_mm", 0.0},
        {"area_width_mm", product_width},
        {"area_height_mm", product_height},
        {"print_x_mm", 0.0},
        {"print_y_mm", 0.0},
        {"print_width_mm", product_width / 2},
        {"print_height_mm", product_height / 2},
        {"rotation_deg", 0.0},
        {"artwork_fit_mode", "fit"},
        {"is_placeholder", 0},
    };
}

} // namespace mockup_test
