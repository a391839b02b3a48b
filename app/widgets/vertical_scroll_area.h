#pragma once

#include <QScrollArea>

// One side of a split pane that scrolls on its own: the content always takes the area's width
// less the scrollbar's, shown or not, and scrolls only vertically, and the area never asks for
// less width than the content needs, so the pane's divider cannot squeeze it into clipping.
class VerticalScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    VerticalScrollArea(QWidget* content, QWidget* parent);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The width kept beside the content for the scrollbar and the frame.
    int reserved_width() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
