/*
 * Shows either a message or a composed image with a dashed frame, and turns left-button drags into
 * boxes held inside that image. Boxes are in widget pixels and go out through on_box while moving
 * and on_release at the end. The canvas does not use the two mappings itself; they are there for
 * its owner to convert boxes with.
 */
#include "app/mockup_windows/template_canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace mockup_editor {

TemplateCanvas::TemplateCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName("template_canvas");
    setFocusPolicy(Qt::NoFocus);
}

void TemplateCanvas::show_message(const QString& text)
{
    // Without an image clamped_box returns nothing, so dragging over a message yields no box.
    m_image = QImage();
    m_overlay.reset();
    m_message = text;
    update();
}

void TemplateCanvas::show_image(const QImage& image, QPointF origin, const std::optional<QRectF>& overlay)
{
    // paintEvent stops after drawing a message, so one left here would hide the image.
    m_message.clear();
    m_image = image;
    m_origin = origin;
    m_overlay = overlay;
    update();
}

void TemplateCanvas::clear()
{
    m_image = QImage();
    m_overlay.reset();
    m_message.clear();
    update();
}

std::optional<QRectF> TemplateCanvas::clamped_box(QPointF origin, QPointF pointer) const
{
    if (m_image.isNull()) {
        return std::nullopt;
    }
    const double left = m_origin.x();
    const double top = m_origin.y();
    const double right = left + m_image.width();
    const double bottom = top + m_image.height();
    // With the image spanning 15 to 415, a drag from 400 to 500 gives 400 to 415. Sorting the ends
    // below lets the drag run in any direction.
    const double x1 = std::clamp(origin.x(), left, right);
    const double x2 = std::clamp(pointer.x(), left, right);
    const double y1 = std::clamp(origin.y(), top, bottom);
    const double y2 = std::clamp(pointer.y(), top, bottom);
    const QRectF box(QPointF(std::min(x1, x2), std::min(y1, y2)),
                     QPointF(std::max(x1, x2), std::max(y1, y2)));
    if (box.width() <= 3 || box.height() <= 3) {
        return std::nullopt;
    }
    return box;
}

void TemplateCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor("#eef2f3"));
    painter.setPen(QColor("#cbd5d8"));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_message.isEmpty()) {
        painter.setPen(QColor("#52616b"));
        painter.drawText(QRectF(30, 30, std::max(width() - 60, 10), 60), Qt::AlignLeft | Qt::AlignTop,
                         m_message);
        return;
    }
    if (m_image.isNull()) {
        return;
    }
    painter.drawImage(m_origin, m_image);
    if (m_overlay && m_overlay->width() > 3 && m_overlay->height() > 3) {
        QPen pen(QColor("#dc2626"), 3);
        pen.setDashPattern({8.0 / 3, 5.0 / 3}); // pattern units are pen widths
        painter.setPen(pen);
        painter.drawRect(*m_overlay);
    }
    if (m_selection) {
        QPen pen(QColor("#dc2626"), 2);
        pen.setDashPattern({3, 2});
        painter.setPen(pen);
        painter.drawRect(*m_selection);
    }
}

void TemplateCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (on_resize) {
        on_resize();
    }
}

void TemplateCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag_origin = event->position();
    }
}

void TemplateCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag_origin || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    // A box that is too small clears the selection and is not reported to on_box.
    m_selection = clamped_box(*m_drag_origin, event->position());
    if (m_selection && on_box) {
        on_box(m_selection);
    }
    update();
}

void TemplateCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_drag_origin) {
        return;
    }
    const std::optional<QRectF> box = clamped_box(*m_drag_origin, event->position());
    // The drag state is cleared before the callback, so a redraw started from on_release no longer
    // shows the mouse box.
    m_drag_origin.reset();
    m_selection.reset();
    if (on_release) {
        // A plain click arrives here with an empty box, which the receiver has to handle.
        on_release(box);
    }
    update();
}

} // namespace mockup_editor
