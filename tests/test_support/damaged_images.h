#pragma once

#include "tests/test_support/data_root.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// Image files as they arrive damaged: cut off in transfer, a corrupt chunk, nothing at all.
namespace test_support {

struct ImageFile
{
    QString label;
    QString path;
};

// A noisy picture, so the compressed data is long and a cut or a flipped byte lands in the pixels.
inline QByteArray encoded_noise(const char* format, int width = 240, int height = 160)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(int(seed >> 24), int((seed >> 16) & 0xff), (x + y) & 0xff));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

inline QString write_bytes(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    write_file(path, bytes);
    return path;
}

// The intact JPEG and PNG the damaged ones are made from.
inline QList<ImageFile> write_intact_images(const QDir& folder)
{
    return {{QStringLiteral("intact JPEG"),
             write_bytes(folder, QStringLiteral("intact.jpg"), encoded_noise("JPEG"))},
            {QStringLiteral("intact PNG"),
             write_bytes(folder, QStringLiteral("intact.png"), encoded_noise("PNG"))}};
}

// A JPEG cut at 40 % of its bytes, a PNG cut likewise, a PNG with one flipped byte inside its image
// data (its checksum no longer matches), and an empty file.
inline QList<ImageFile> write_damaged_images(const QDir& folder)
{
    const QByteArray jpeg = encoded_noise("JPEG");
    const QByteArray png = encoded_noise("PNG");
    QByteArray corrupt = png;
    const qsizetype data = corrupt.indexOf("IDAT") + 4;
    corrupt[data + (corrupt.size() - data) / 2] ^= char(0x5a);
    return {
        {QStringLiteral("truncated JPEG"),
         write_bytes(folder, QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() * 4 / 10))},
        {QStringLiteral("truncated PNG"),
         write_bytes(folder, QStringLiteral("cut.png"), png.left(png.size() * 4 / 10))},
        {QStringLiteral("corrupt PNG chunk"), write_bytes(folder, QStringLiteral("corrupt.png"), corrupt)},
        {QStringLiteral("zero-byte file"), write_bytes(folder, QStringLiteral("empty.png"), QByteArray())},
    };
}

} // namespace test_support
