/*
 * Lets the user mark a rectangle on a shrunken photo and saves that part of the full-size photo as
 * a new JPEG. CropCanvas fits the display copy into the widget and records the drag in widget
 * pixels, along with the origin and scale of the picture. selection_in_photo() uses these two to
 * turn the drag into photo pixels. Both buttons end in finish(), which opens the photo file again,
 * writes the result, hands its path to the callback and accepts the dialog.
 */
#include "app/mockup_windows/image_crop_dialog.h"

#include "app/mockup_windows/dialog_buttons.h"
#include "mockups/image_io.h"
#include "mockups/mockup_files.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mockup_editor {

namespace {

// Limits each side of the display copy only; the saved crop does not depend on it.
constexpr int DISPLAY_MAX_SIDE = 2400;

} // namespace

// The shrunk photo and the selection drawn over it.
class CropCanvas : public QWidget
{
public:
    // The display copy may be smaller than the photo; the scale is always against the photo's size.
    CropCanvas(const QImage& display, QSize photo_size, QWidget* parent)
        : QWidget(parent), m_display(display), m_photo_size(photo_size)
    {
        setObjectName("crop_canvas");
        setFocusPolicy(Qt::NoFocus);
    }

    // In widget pixels. Width and height are negative after a drag to the left or upwards, so
    // readers have to normalise it.
    std::optional<QRectF> selection;
    QPointF origin;
    // Widget pixels per photo pixel; at most 1, because a small photo is not enlarged.
    double scale = 1;

    // Fits the photo into the widget with 15 pixels left on each side and centres it. A 4000x3000
    // photo in a 900x600 widget is shown at 760x570, with origin (70, 15) and scale 0.19.
    void layout_image()
    {
        const int w = std::max(width(), 100);
        const int h = std::max(height(), 100);
        const QSize bounds(std::max(w - 30, 1), std::max(h - 30, 1));
        QSize shown = m_photo_size;
        if (shown.width() > bounds.width() || shown.height() > bounds.height()) {
            shown = shown.scaled(bounds, Qt::KeepAspectRatio);
        }
        // Shrinking a very long, narrow photo can round its short side to 0; one pixel is kept.
        shown = shown.expandedTo(QSize(1, 1));
        // Smooth scaling is costly, so it is repeated only when the shown size changes.
        if (m_shown.size() != shown) {
            m_shown = m_display.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        origin = QPointF((w - shown.width()) / 2, (h - shown.height()) / 2);
        scale = static_cast<double>(shown.width()) / std::max(m_photo_size.width(), 1);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layout_image();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor("#eef2f3"));
        painter.drawImage(origin, m_shown);
        if (selection) {
            QPen pen(QColor("#0f766e"), 3);
            // At a pen width of 3 this draws dashes of 7 pixels with gaps of 4.
            pen.setDashPattern({7.0 / 3, 4.0 / 3}); // pattern units are pen widths
            painter.setPen(pen);
            painter.drawRect(selection->normalized());
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_start = event->position();
            m_stretching = true;
            // A click without a drag leaves an empty selection here, which apply_crop() treats as
            // the whole photo.
            selection = QRectF(m_start, m_start);
            update();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_stretching) {
            selection = QRectF(m_start, event->position());
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_stretching) {
            selection = QRectF(m_start, event->position());
            m_stretching = false;
            update();
        }
    }

private:
    QImage m_display;
    QSize m_photo_size;
    QImage m_shown;
    QPointF m_start;
    bool m_stretching = false;
};

// The canvas needs the photo's true size besides the display copy, because its scale leads back to
// photo pixels and not to pixels of the copy.
ImageCropDialog::ImageCropDialog(QWidget* parent, const QString& photo_path,
                                 std::function<void(const QString&)> callback)
    : QDialog(parent), m_photo_path(photo_path), m_callback(std::move(callback))
{
    setObjectName("image_crop_dialog");
    setWindowTitle(QStringLiteral("Обрезка изображения изделия"));
    setModal(true);
    resize(900, 680);
    // Decoded once here, straight at display size: a damaged photo fails before anything is shown.
    // Only this copy is kept in memory; the crop itself streams the file again at full size.
    m_photo_size = image_size(photo_path);
    const QImage display = vips_to_qimage(_to_rgb(_decode_at_size(
        photo_path, m_photo_size, _shrunk_size(m_photo_size, QSize(DISPLAY_MAX_SIDE, DISPLAY_MAX_SIDE)))));

    auto* layout = new QVBoxLayout(this);
    m_canvas = new CropCanvas(display, m_photo_size, this);
    layout->addWidget(m_canvas, 1);
    auto* footer = new QHBoxLayout;
    footer->addWidget(
        new QLabel(QStringLiteral("Обведите мышкой изделие. Можно использовать всё изображение без обрезки."),
                   this),
        1);
    auto* apply = new QPushButton(QStringLiteral("Применить обрезку"), this);
    apply->setObjectName("apply_crop_button");
    auto* whole = new QPushButton(QStringLiteral("Использовать полностью"), this);
    whole->setObjectName("use_whole_button");
    footer->addWidget(apply);
    footer->addWidget(whole);
    layout->addLayout(footer);
    disable_default_buttons(this);
    connect(apply, &QPushButton::clicked, this, &ImageCropDialog::apply_crop);
    connect(whole, &QPushButton::clicked, this, &ImageCropDialog::use_whole);
}

void ImageCropDialog::set_selection(const QRectF& selection)
{
    // Brings origin and scale up to date first, since the canvas may not have had a resize event
    // yet.
    m_canvas->layout_image();
    m_canvas->selection = selection;
    m_canvas->update();
}

// Subtracts the origin and divides by the scale. With origin (70, 15) and scale 0.19, a drag from
// (165, 110) to (355, 300) gives left and top 500, width and height 1000. Without a selection the
// result is an empty rectangle.
QRect ImageCropDialog::selection_in_photo() const
{
    if (!m_canvas->selection) {
        return QRect();
    }
    const QRectF s = *m_canvas->selection;
    const QPointF o = m_canvas->origin;
    // Pulls points left of or above the photo onto its edge. The far edges are limited below, by
    // the photo size.
    const double x1 = std::max(s.left(), o.x());
    const double x2 = std::max(s.left() + s.width(), o.x());
    const double y1 = std::max(s.top(), o.y());
    const double y2 = std::max(s.top() + s.height(), o.y());
    const double scale = m_canvas->scale;
    const int left = std::max(0, _round_half_even((std::min(x1, x2) - o.x()) / scale));
    const int top = std::max(0, _round_half_even((std::min(y1, y2) - o.y()) / scale));
    const int right = std::min(m_photo_size.width(), _round_half_even((std::max(x1, x2) - o.x()) / scale));
    const int bottom = std::min(m_photo_size.height(), _round_half_even((std::max(y1, y2) - o.y()) / scale));
    // QRect's corner constructor takes the last pixel inside, hence the minus one; the width is
    // then exactly right - left.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void ImageCropDialog::apply_crop()
{
    const QRect box = selection_in_photo();
    // Measured in photo pixels, and both sides must exceed 10. A selection that lies wholly
    // outside the photo has no positive width or height, so it also ends up as the whole photo.
    if (box.width() > 10 && box.height() > 10) {
        finish(box);
    } else {
        finish(QRect(QPoint(0, 0), m_photo_size));
    }
}

void ImageCropDialog::use_whole()
{
    finish(QRect(QPoint(0, 0), m_photo_size));
}

// If opening or saving throws, neither the callback nor accept() runs. The callback gets the path
// only after the file has been written.
void ImageCropDialog::finish(const QRect& box)
{
    vips::VImage image = _to_rgb(_open_image(m_photo_path, true));
    if (box != QRect(QPoint(0, 0), m_photo_size)) {
        image = image.extract_area(box.x(), box.y(), box.width(), box.height());
    }
    const QString target =
        _new_image_path(product_image_folder(), QStringLiteral("product"), QStringLiteral(".jpg"));
    // libvips works lazily: most of the pixels are read only while the JPEG is written, so a
    // decoding error can surface here rather than at opening.
    _decoding(m_photo_path, [&] { _save_jpeg(image, target); });
    if (m_callback) {
        m_callback(target);
    }
    accept();
}

} // namespace mockup_editor
