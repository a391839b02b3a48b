/*
 * Builds the gradients, random textures, blurred shadows and glare that the drawings are put
 * together from, and writes finished images to disk. Gradients use the painter's own coordinates,
 * while shadow and glare are made as separate images the size of the target and then laid over it.
 * Each texture call starts its own generator from the seed it is given, so one texture does not
 * depend on what was drawn before it. The texture and glare painters restore the caller's painter
 * state when they finish.
 */
#include "tools/asset_generator/paint_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace asset_generator {

// Steps the state once per call and scrambles a copy of it, so a value depends just on the seed
// and on how many were drawn before. Adding or removing a draw in a caller therefore changes the
// rest of its picture.
double Random::unit()
{
    // SplitMix64: tiny, well mixed and fully specified.
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
    // result is (2^53 - 1) / 2^53, so 1.0 is not reached.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

QGradientStops stops(std::initializer_list<std::pair<double, QColor>> list)
{
    QGradientStops result;
    for (const auto& [position, colour] : list) {
        // Positions are passed on unchecked; Qt expects them in ascending order within 0 to 1.
        result.append({position, colour});
    }
    return result;
}

QLinearGradient across(double x0, double x1, const QGradientStops& gradient_stops)
{
    // Both y values are equal, so colour varies along x alone. Outside x0 to x1 the end colours
    // carry on, which lets a caller fill a shape slightly wider than the span.
    QLinearGradient gradient(x0, 0, x1, 0);
    gradient.setStops(gradient_stops);
    return gradient;
}

QLinearGradient down(double y0, double y1, const QGradientStops& gradient_stops)
{
    QLinearGradient gradient(0, y0, 0, y1);
    gradient.setStops(gradient_stops);
    return gradient;
}

QColor tinted(const char* name, int alpha)
{
    QColor colour(name);
    colour.setAlpha(alpha);
    return colour;
}

QImage transparent_canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

void paint_backdrop(QImage& image)
{
    QPainter painter(&image);
    const QRectF rect = image.rect();
    painter.fillRect(rect,
                     down(0, rect.height(), stops({{0.0, QColor("#f6f7f9")}, {1.0, QColor("#e4e7ea")}})));
    // The radius follows the longer side so that the glow also spreads along very flat images: at
    // 1200 x 103 it is 960 pixels.
    QRadialGradient light(rect.width() * 0.3, rect.height() * 0.25,
                          std::max(rect.width(), rect.height()) * 0.8);
    light.setColorAt(0.0, QColor(255, 255, 255, 150));
    light.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(rect, light);
}

namespace {

// One pass of a running-sum box blur along rows (stride 1) or columns (stride = width).
void box_blur_line(std::vector<float>& values, int start, int count, int stride, int radius,
                   std::vector<float>& scratch)
{
    // Results go to scratch first because the running sum still has to subtract original values
    // behind the current position; writing in place would feed blurred values back in.
    scratch.resize(static_cast<std::size_t>(count));
    const auto at = [&](int i) {
        // Indices past either end repeat the edge value, so the radius may exceed the line length.
        // The count must be at least 1.
        return values[static_cast<std::size_t>(start + std::clamp(i, 0, count - 1) * stride)];
    };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        sum += at(i);
    }
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int i = 0; i < count; ++i) {
        scratch[static_cast<std::size_t>(i)] = sum * scale;
        // Slides the window by one step, so the cost does not grow with the radius. With radius 1,
        // the values 0, 0, 9, 0 give sums 0, 9, 9, 9 and results 0, 3, 3, 3.
        sum += at(i + radius + 1) - at(i - radius);
    }
    for (int i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(start + i * stride)] = scratch[static_cast<std::size_t>(i)];
    }
}

} // namespace

// Uses just the alpha of the layer, blurs it and fills it with one dark colour. The result has the
// layer's size, so the caller can draw it with a plain offset.
QImage soft_shadow(const QImage& layer, double blur_px, double opacity)
{
    // Blurring a quarter-size copy is plenty for a shadow and keeps the tool quick.
    constexpr int FACTOR = 4;
    // The lower bound of 1 keeps a very thin layer from shrinking to an empty image.
    const QSize small_size(std::max(1, layer.width() / FACTOR), std::max(1, layer.height() / FACTOR));
    // The conversion fixes the 32-bit pixel layout that the QRgb cast below depends on.
    const QImage small = layer.scaled(small_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    const int w = small.width();
    const int h = small.height();
    std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            alpha[static_cast<std::size_t>(y * w + x)] = static_cast<float>(qAlpha(line[x]));
        }
    }
    // Converts the blur to small-image pixels. For 16.8 it is 16.8 / 4 / 1.7 = 2.47, rounded to 2,
    // a window of 5 small pixels or about 20 full ones.
    const int radius = std::max(1, static_cast<int>(std::lround(blur_px / FACTOR / 1.7)));
    std::vector<float> scratch;
    // Three box passes come close to a Gaussian; a single one would leave visible straight ramps.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            box_blur_line(alpha, y * w, w, 1, radius, scratch);
        }
        for (int x = 0; x < w; ++x) {
            box_blur_line(alpha, x, h, w, radius, scratch);
        }
    }
    QImage shadow(small_size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a =
                std::clamp(static_cast<int>(alpha[static_cast<std::size_t>(y * w + x)] * opacity), 0, 255);
            // The target format is premultiplied, so the colour must be scaled by its alpha before
            // it is stored.
            line[x] = qPremultiply(qRgba(28, 38, 46, a));
        }
    }
    return shadow.scaled(layer.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void paint_strokes(QPainter& painter, const QRectF& area, Qt::Orientation orientation, int count,
                   std::uint32_t seed, double line_width, int max_alpha)
{
    // Brushing runs the whole length of the part; only the shade of each line varies.
    Random random(seed);
    painter.save();
    for (int i = 0; i < count; ++i) {
        const bool light = random.unit() < 0.5;
        const int alpha = static_cast<int>(random.range(0, max_alpha));
        // Dark lines get two thirds of the alpha: with max_alpha 30, light ones reach 29 and dark
        // ones 19.
        const QColor colour = light ? QColor(255, 255, 255, alpha) : QColor(20, 30, 40, alpha * 2 / 3);
        painter.setPen(QPen(colour, line_width * random.range(0.5, 1.5), Qt::SolidLine, Qt::FlatCap));
        if (orientation == Qt::Vertical) {
            const double x = random.range(area.left(), area.right());
            painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        } else {
            const double y = random.range(area.top(), area.bottom());
            painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        }
    }
    painter.restore();
}

void paint_speckles(QPainter& painter, const QRectF& area, int count, std::uint32_t seed, double radius,
                    int max_alpha)
{
    Random random(seed);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const bool light = random.unit() < 0.45;
        const int alpha = static_cast<int>(random.range(0, max_alpha));
        painter.setBrush(light ? QColor(255, 255, 255, alpha) : QColor(40, 32, 24, alpha));
        const QPointF centre(random.range(area.left(), area.right()),
                             random.range(area.top(), area.bottom()));
        const double r = radius * random.range(0.5, 1.3);
        // Flattening the height to between 0.7 and 1.0 of the width keeps the dots from looking
        // like perfect circles.
        painter.drawEllipse(centre, r, r * random.range(0.7, 1.0));
    }
    painter.restore();
}

void paint_glare(QPainter& painter, const QRectF& band, int alpha)
{
    // Painted on its own layer so that both ends can fade out instead of stopping square.
    QPaintDevice* device = painter.device();
    QImage layer = transparent_canvas(QSize(device->width(), device->height()));
    {
        QPainter glare(&layer);
        glare.setRenderHints(painter.renderHints());
        // Copying the transform lets the band be given in the caller's units although the layer is
        // in device pixels.
        glare.setTransform(painter.transform());
        glare.fillRect(band, across(band.left(), band.right(),
                                    stops({{0.0, QColor(255, 255, 255, 0)},
                                           {0.5, QColor(255, 255, 255, alpha)},
                                           {1.0, QColor(255, 255, 255, 0)}})));
        // DestinationIn keeps what is already painted and multiplies it by the new alpha, so the
        // second gradient acts as a mask. The fade takes 12% at each end, 18.6 mm on a band 155 mm
        // long.
        glare.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        glare.fillRect(band, down(band.top(), band.bottom(),
                                  stops({{0.0, QColor(0, 0, 0, 0)},
                                         {0.12, QColor(0, 0, 0, 255)},
                                         {0.88, QColor(0, 0, 0, 255)},
                                         {1.0, QColor(0, 0, 0, 0)}})));
    }
    painter.save();
    // The layer is already in device pixels; with the transform left on, it would be scaled a
    // second time. The caller's clip still applies.
    painter.resetTransform();
    painter.drawImage(0, 0, layer);
    painter.restore();
}

bool save_image(const QImage& image, const QString& path, const char* format, int quality)
{
    // The result is not checked here: if the folder cannot be made, opening the file fails and
    // false is returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        // QSaveFile writes to a temporary file, so giving up here leaves an existing image at this
        // path as it was.
        file.cancelWriting();
        return false;
    }
    // The target is replaced at this point, and a failure to do so is also reported as false.
    return file.commit();
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace asset_generator
