#pragma once

#include "app/mockup_windows/mockup_placement.h"
#include "mockups/mockup_preview.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace mockup_editor {

// The product photo with the print composed on it at display scale, the area and print frames,
// the status line, and the mouse dragging of either frame.
class MockupCanvas : public QWidget
{
    Q_OBJECT

public:
    struct Mapping
    {
        double offset_x = 0;
        double offset_y = 0;
        double px_per_mm_x = 1;
        double px_per_mm_y = 1;
    };

    explicit MockupCanvas(QWidget* parent = nullptr);

    // Composes the record (which must outlive the next redraw) and repaints.
    void show_record(MockupRecord* record);
    void set_target(const QString& target);
    const std::optional<Mapping>& mapping() const { return m_mapping; }
    // Canvas pixels of a box in millimetres.
    QRectF to_canvas(const Box& box) const;
    QPointF to_mm(const QPointF& pointer) const;
    // The pixel size of the shown record's artwork as it is laid out; none while it cannot be read.
    std::optional<QSize> artwork_size();
    // A line under the status, in its colour; kept in sight while the panel is scrolled elsewhere.
    void set_note(const QString& text, const QColor& colour);
    const QString& note() const { return m_note; }

Q_SIGNALS:
    // Before a press reads the record, so the typed fields can be stored first.
    void press_started();
    void dragged();
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void draw_area_frame(QPainter& painter) const;
    void draw_print_frame(QPainter& painter) const;
    void draw_status(QPainter& painter) const;

    MockupPreview m_preview;
    MockupRecord* m_record = nullptr;
    QString m_target = TARGET_PRINT;
    QImage m_image;
    QPointF m_image_origin;
    QString m_error;
    QString m_note;
    QColor m_note_colour;
    std::optional<Mapping> m_mapping;
    std::optional<DragState> m_drag;
};

} // namespace mockup_editor
