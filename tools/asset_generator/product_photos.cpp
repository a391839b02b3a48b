/*
 * Turns a table of products into JPEG photos. Writing walks the table, renders each entry and
 * saves it. Rendering paints the product on a transparent layer scaled to millimetres, then stacks
 * backdrop, shadow and layer in that order, with the print area on top if asked for. The layer
 * stays separate because the shadow is made from its alpha.
 */
#include "tools/asset_generator/product_photos.h"

#include "tools/asset_generator/paint_helpers.h"
#include "tools/asset_generator/product_drawings.h"

#include <QDir>

#include <cmath>
#include <stdexcept>

namespace asset_generator {

const QList<ProductPhoto>& product_photos()
{
    // Sizes and print areas of the starter catalogue views; the plate photo serves A5 and A4,
    // drawn in A4 proportions (the two differ by 0.3 %).
    static const QList<ProductPhoto> photos = {
        {"pen.jpg", 140, 12, QRectF(40, 3, 70, 6), draw_pen},
        {"keychain.jpg", 35, 55, QRectF(5, 14, 25, 30), draw_keychain},
        {"phone-case.jpg", 75, 155, QRectF(10, 25, 55, 105), draw_phone_case},
        {"mug.jpg", 95, 95, QRectF(10, 20, 60, 55), draw_mug},
        {"bottle.jpg", 70, 220, QRectF(10, 65, 50, 85), draw_bottle},
        {"thermos.jpg", 85, 210, QRectF(10, 55, 65, 90), draw_thermos},
        {"powerbank.jpg", 62, 94, QRectF(8, 8, 46, 78), draw_powerbank},
        {"notebook.jpg", 150, 210, QRectF(20, 25, 105, 155), draw_notebook},
        {"plate.jpg", 297, 210, QRectF(18, 18, 261, 174), draw_plate},
    };
    // The list is built on the first call and lives until the program ends, so the reference stays
    // valid.
    return photos;
}

QSize photo_size(const ProductPhoto& photo)
{
    // The longer side gets the fixed pixel length and the other is rounded: the 140 x 12 pen gives
    // 1200 x 103, the 75 x 155 phone case 581 x 1200.
    const double ratio = photo.width_mm / photo.height_mm;
    if (ratio >= 1.0) {
        return {PHOTO_LONG_SIDE_PX, static_cast<int>(std::lround(PHOTO_LONG_SIDE_PX / ratio))};
    }
    return {static_cast<int>(std::lround(PHOTO_LONG_SIDE_PX * ratio)), PHOTO_LONG_SIDE_PX};
}

QImage render_product_photo(const ProductPhoto& photo, bool show_print_area)
{
    const QSize size = photo_size(photo);
    // Rounding makes the two scales differ slightly, 8.571 and 8.583 for the pen, so that the
    // drawing fills the image exactly.
    const double scale_x = size.width() / photo.width_mm;
    const double scale_y = size.height() / photo.height_mm;

    QImage layer = transparent_canvas(size);
    {
        // The inner scope ends this painter before the layer is read for the shadow.
        QPainter painter(&layer);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale_x, scale_y);
        photo.draw(painter);
    }

    QImage result(size, QImage::Format_RGB32);
    paint_backdrop(result);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Offsets follow the longer side: at 1200 pixels the shadow moves 7.2 right and 10.8 down.
    const double long_side = std::max(size.width(), size.height());
    painter.drawImage(QPointF(long_side * 0.006, long_side * 0.009),
                      soft_shadow(layer, long_side * 0.014, 0.38));
    painter.drawImage(0, 0, layer);

    if (show_print_area) {
        painter.scale(scale_x, scale_y);
        QPen pen(QColor(10, 125, 125, 230), 2);
        // A cosmetic pen ignores the scale above and stays 2 pixels wide.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(QColor(10, 125, 125, 40));
        painter.drawRect(photo.print_area_mm);
    }
    return result;
}

QStringList write_product_photos(const QString& folder, bool show_print_area)
{
    QStringList written;
    for (const ProductPhoto& photo : product_photos()) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(photo.file_name));
        if (!save_image(render_product_photo(photo, show_print_area), path, "jpg", PHOTO_JPEG_QUALITY)) {
            // Stops at the first failure; photos saved before it stay on disk.
            throw std::runtime_error("cannot write " + path.toStdString());
        }
        written.append(path);
    }
    return written;
}

} // namespace asset_generator
