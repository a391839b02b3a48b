#pragma once

#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

namespace asset_generator {

struct ProductPhoto
{
    const char* file_name;
    double width_mm;
    double height_mm;
    QRectF print_area_mm; // where the shop prints, from the product's top-left corner
    void (*draw)(QPainter&);
};

inline constexpr int PHOTO_LONG_SIDE_PX = 1200;
inline constexpr int PHOTO_JPEG_QUALITY = 90;

const QList<ProductPhoto>& product_photos();
QSize photo_size(const ProductPhoto& photo);
QImage render_product_photo(const ProductPhoto& photo, bool show_print_area);
// Writes every photo into `folder`; returns the written paths, throws std::runtime_error on failure.
QStringList write_product_photos(const QString& folder, bool show_print_area);

} // namespace asset_generator
