#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace mockup_editor {

// The template editor's preview: the composed photo, the area overlay and the mouse box.
class TemplateCanvas : public QWidget
{
public:
    explicit TemplateCanvas(QWidget* parent = nullptr);

    // Canvas pixels per photo pixel and per mm, with the image's offset.
    struct Mapping
    {
        double offset_x = 0;
        double offset_y = 0;
        double scale_x = 1;
        double scale_y = 1;
    };

    void show_message(const QString& text);
    void show_image(const QImage& image, QPointF origin, const std::optional<QRectF>& overlay);
    void clear();
    // The drag box held inside the shown image and ordered; none when 3 pixels or less on a side.
    std::optional<QRectF> clamped_box(QPointF origin, QPointF pointer) const;

    Mapping pixel_mapping;
    Mapping mm_mapping;
    std::function<void(const std::optional<QRectF>&)> on_box; // motion (false) and release
    std::function<void(const std::optional<QRectF>&)> on_release;
    std::function<void()> on_resize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QPointF m_origin;
    QString m_message;
    std::optional<QRectF> m_overlay;
    std::optional<QRectF> m_selection;
    std::optional<QPointF> m_drag_origin;
};

} // namespace mockup_editor
