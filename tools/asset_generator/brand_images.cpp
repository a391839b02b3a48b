/*
 * Paints the demonstration logo and the window icon as vector shapes and writes them as a PNG and
 * an ICO file. The render functions return images and touch no disk; write_icon renders each entry
 * of ICON_SIZES, packs the encoded images with build_ico, saves the bytes and decodes the file
 * again. Failures to write or read back become std::runtime_error. A QGuiApplication must exist
 * before the logo is drawn, since its text needs the font database.
 */
#include "tools/asset_generator/brand_images.h"

#include "tools/asset_generator/paint_helpers.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainterPath>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <stdexcept>

namespace asset_generator {

namespace {

const QColor TEAL("#0f8f8b");
const QColor TEAL_LIGHT("#2cc7bb");
const QColor SLATE("#263845");
const QColor SLATE_LIGHT("#3c5566");

QFont logo_font(double pixel_size)
{
    // Qt would silently substitute another font for a missing one, and the lettering would then
    // differ from machine to machine, so its absence is an error.
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        throw std::runtime_error("font DejaVu Sans is not installed");
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(static_cast<int>(pixel_size));
    return font;
}

// A drop pointing up: a circle joined to the apex by its two tangents.
QPainterPath drop_path(QPointF centre, double radius, double apex_distance)
{
    // A tangent from the apex touches the circle radius² / d above the centre and radius · sqrt(d²
    // - radius²) / d to each side. For radius 66 and d 116 that is about 37.6 up and 54.3 across.
    // The apex must lie outside the circle, or the square root gets a negative argument.
    const double d = apex_distance;
    const double tx = radius * std::sqrt(d * d - radius * radius) / d;
    const double ty = -radius * radius / d;
    QPainterPath cone;
    cone.moveTo(centre + QPointF(0, -d));
    cone.lineTo(centre + QPointF(tx, ty));
    // Running the cone through the centre makes it overlap the bulb, so united() leaves one
    // outline with no seam at the tangent points.
    cone.lineTo(centre);
    cone.lineTo(centre + QPointF(-tx, ty));
    cone.closeSubpath();
    QPainterPath bulb;
    bulb.addEllipse(centre, radius, radius);
    return bulb.united(cone).simplified();
}

void paint_emblem(QPainter& p, QPointF centre, double radius)
{
    QLinearGradient disc(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
    disc.setStops(stops({{0.0, TEAL_LIGHT}, {1.0, QColor("#0a6663")}}));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 150), radius * 0.035));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius * 0.88, radius * 0.88);

    // A planet in a tilted orbit: a neutral mark that reads as "some company". The ring is drawn
    // whole behind the planet, then its front half again over it.
    const QPen ring_pen(QColor(255, 255, 255, 245), radius * 0.075, Qt::SolidLine, Qt::RoundCap);
    QTransform tilt;
    tilt.translate(centre.x(), centre.y());
    tilt.rotate(-24);
    // The path is tilted rather than the painter, so the planet's gradient stays upright. At
    // radius 135 the ring reaches about 36 from its long axis and the planet 49, so the planet
    // hides the middle of the back arc.
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), radius * 0.74, radius * 0.27);
    ring = tilt.map(ring);
    p.strokePath(ring, ring_pen);
    QRadialGradient planet(centre - QPointF(radius * 0.14, radius * 0.16), radius * 0.5);
    planet.setStops(stops({{0.0, QColor("#ffd48a")}, {0.6, QColor("#f2a541")}, {1.0, QColor("#d9822b")}}));
    p.setPen(Qt::NoPen);
    p.setBrush(planet);
    p.drawEllipse(centre, radius * 0.36, radius * 0.36);
    QPainterPath front_half;
    // The half is built in the ring's own untilted axes and then mapped, so the clip edge follows
    // the ring's long axis through the centre.
    front_half.addRect(QRectF(-radius, 0, 2 * radius, radius));
    p.save();
    p.setClipPath(tilt.map(front_half));
    p.strokePath(ring, ring_pen);
    p.restore();
}

void write_whole(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed or
    // short write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void append_le16(QByteArray& bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

void append_le32(QByteArray& bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

} // namespace

QImage render_logo()
{
    QImage image = transparent_canvas(QSize(800, 400));
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paint_emblem(p, QPointF(180, 200), 135);

    // Two lines, scaled together so the longer one fills the column right of the emblem.
    const QFont font = logo_font(100);
    QPainterPath first;
    first.addText(0, 0, font, QStringLiteral("Ваш"));
    QPainterPath second;
    second.addText(0, 0, font, QStringLiteral("логотип"));
    const double column_left = 350;
    const double column_width = 420;
    // Both lines share one factor: if the longer is 300 wide, the scale is 420 / 300 = 1.4 and
    // both heights grow by 1.4 as well.
    const double scale = column_width / std::max(first.boundingRect().width(), second.boundingRect().width());
    const double line_gap = 18;
    const double first_height = first.boundingRect().height() * scale;
    const double block_height = first_height + line_gap + second.boundingRect().height() * scale;
    const double top = 200 - block_height / 2;

    // Text paths start on the baseline, so their bounding boxes have offsets of their own, with a
    // negative top. The translation cancels these and puts the visible ink exactly at column_left
    // and y. The offsets are multiplied by scale because the points are scaled before they are
    // moved.
    const auto place = [&](const QPainterPath& path, double y) {
        QTransform transform;
        transform.translate(column_left - path.boundingRect().left() * scale,
                            y - path.boundingRect().top() * scale);
        transform.scale(scale, scale);
        return transform.map(path);
    };
    p.setPen(Qt::NoPen);
    p.setBrush(down(top, top + first_height, stops({{0.0, TEAL_LIGHT}, {1.0, TEAL}})));
    p.drawPath(place(first, top));
    const double second_top = top + first_height + line_gap;
    p.setBrush(down(second_top, top + block_height, stops({{0.0, SLATE_LIGHT}, {1.0, SLATE}})));
    p.drawPath(place(second, second_top));
    return image;
}

QImage render_icon(int size)
{
    QImage image = transparent_canvas(QSize(size, size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 one pixel covers 16 grid units, so the 4-unit outline would be a quarter of a
    // pixel wide; this is why the tiny sizes leave it out.
    p.scale(size / 256.0, size / 256.0);
    const bool tiny = size <= 24;

    // Work on a 256-unit grid; the tiny sizes get a fuller drop and no fine detail.
    const QRectF tile(8, 8, 240, 240);
    QLinearGradient slate(0, 8, 0, 248);
    slate.setStops(stops({{0.0, SLATE_LIGHT}, {1.0, QColor("#17252e")}}));
    p.setPen(Qt::NoPen);
    p.setBrush(slate);
    p.drawRoundedRect(tile, 52, 52);
    if (!tiny) {
        p.setPen(QPen(QColor(255, 255, 255, 40), 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(tile.adjusted(2, 2, -2, -2), 50, 50);
    }

    // The drop must stay inside the tile, which spans 8 to 248. It runs from 150 - 122 = 28 to 150
    // + 72 = 222 when tiny, and from 30 to 212 otherwise.
    const QPointF centre(128, tiny ? 150 : 146);
    const double radius = tiny ? 72 : 66;
    const QPainterPath drop = drop_path(centre, radius, tiny ? 122 : 116);
    QLinearGradient ink(60, 30, 196, 220);
    ink.setStops(stops({{0.0, QColor("#5ee3d6")}, {0.45, TEAL_LIGHT}, {1.0, QColor("#0b7470")}}));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(drop);
    if (!tiny) {
        // Highlight on the bulb and a glint near the tip.
        QPainterPath shine;
        shine.addEllipse(QPointF(centre.x() - radius * 0.42, centre.y() - radius * 0.05), radius * 0.17,
                         radius * 0.34);
        // Rotation acts about the origin, so the ellipse is moved there, turned by 20 degrees and
        // moved back. The calls stand in the reverse of the order in which they apply.
        QTransform tilt;
        tilt.translate(centre.x() - radius * 0.42, centre.y() - radius * 0.05);
        tilt.rotate(20);
        tilt.translate(-(centre.x() - radius * 0.42), -(centre.y() - radius * 0.05));
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawPath(tilt.map(shine));
        p.setBrush(QColor(255, 255, 255, 110));
        p.drawEllipse(QPointF(centre.x() - radius * 0.16, centre.y() - radius * 1.02), radius * 0.07,
                      radius * 0.12);
    }
    return image;
}

QByteArray build_ico(const QList<QImage>& images)
{
    // Encoding comes first because the directory, which precedes the image data, needs the byte
    // length of each PNG.
    QList<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
            throw std::runtime_error("cannot encode an icon image");
        }
        pngs.append(png);
    }

    QByteArray ico;
    append_le16(ico, 0); // reserved
    append_le16(ico, 1); // type: icon
    append_le16(ico, static_cast<quint16>(images.size()));
    // Offsets count from the start of the file. The data follows a 6-byte header and one 16-byte
    // entry per image, so with seven images the first PNG starts at 6 + 112 = 118 and the next one
    // follows directly after it.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QImage& image = images[i];
        // A size byte of 0 means 256.
        ico.append(static_cast<char>(image.width() >= 256 ? 0 : image.width()));
        ico.append(static_cast<char>(image.height() >= 256 ? 0 : image.height()));
        ico.append('\0');     // no palette
        ico.append('\0');     // reserved
        append_le16(ico, 1);  // colour planes
        append_le16(ico, 32); // bits per pixel
        append_le32(ico, static_cast<quint32>(pngs[i].size()));
        append_le32(ico, offset);
        offset += static_cast<quint32>(pngs[i].size());
    }
    for (const QByteArray& png : pngs) {
        ico.append(png);
    }
    return ico;
}

QString write_logo(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("your-logo.png"));
    if (!save_image(render_logo(), path, "png", -1)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    return path;
}

QString write_icon(const QString& folder)
{
    QList<QImage> images;
    for (const int size : ICON_SIZES) {
        images.append(render_icon(size));
    }
    const QString path = QDir(folder).filePath(QStringLiteral("korvana_icon.ico"));
    write_whole(path, build_ico(images));

    // Read it back as the program will, to catch a malformed container at once.
    QImageReader reader(path, "ico");
    if (reader.imageCount() != images.size()) {
        throw std::runtime_error("icon does not read back: " + reader.errorString().toStdString());
    }
    for (qsizetype i = 0; i < images.size(); ++i) {
        // Read first, then step, so that image i is compared with the rendering at the same index.
        // The jump after the last image has nowhere to go, and its result is not used.
        const QImage back = reader.read();
        if (back.size() != images[i].size()) {
            throw std::runtime_error("icon image " + std::to_string(i) + " does not read back");
        }
        reader.jumpToNextImage();
    }
    return path;
}

} // namespace asset_generator
