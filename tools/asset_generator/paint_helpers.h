#pragma once

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace asset_generator {

// Own generator so that every run writes byte-identical files on any platform.
class Random
{
public:
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    double unit(); // in [0, 1)
    double range(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t m_state;
};

QGradientStops stops(std::initializer_list<std::pair<double, QColor>> list);
QLinearGradient across(double x0, double x1, const QGradientStops& gradient_stops);
QLinearGradient down(double y0, double y1, const QGradientStops& gradient_stops);
QColor tinted(const char* name, int alpha);

// A rectangle with rounded corners as a path.
QPainterPath rounded(const QRectF& rect, double radius);

QImage transparent_canvas(QSize size);
// Light studio backdrop: pale grey, brighter at the upper left.
void paint_backdrop(QImage& image);
// Blurred dark silhouette of the layer's opaque parts.
QImage soft_shadow(const QImage& layer, double blur_px, double opacity);

// Fine brushed-metal or woven lines over `area`, clipped by the caller.
void paint_strokes(QPainter& painter, const QRectF& area, Qt::Orientation orientation, int count,
                   std::uint32_t seed, double line_width, int max_alpha);
// Tiny light and dark dots: leather grain, frosting.
void paint_speckles(QPainter& painter, const QRectF& area, int count, std::uint32_t seed, double radius,
                    int max_alpha);
// A soft vertical glare band across [x0, x1], strongest in its middle.
void paint_glare(QPainter& painter, const QRectF& band, int alpha);

bool save_image(const QImage& image, const QString& path, const char* format, int quality);

} // namespace asset_generator
