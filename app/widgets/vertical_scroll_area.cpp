#include "app/widgets/vertical_scroll_area.h"

#include "app/widgets/form_helpers.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

VerticalScrollArea::VerticalScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setWidget(content);
    content->installEventFilter(this);
    // The scrollbar's room stays empty while it is hidden, so that the content keeps one width
    // and no field moves sideways when the content grows past the visible height.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        const int right = maximum > 0 ? 0 : verticalScrollBar()->sizeHint().width();
        if (viewportMargins().right() != right) {
            setViewportMargins(0, 0, right, 0);
        }
    });
    setViewportMargins(0, 0, verticalScrollBar()->sizeHint().width(), 0);
}

int VerticalScrollArea::reserved_width() const
{
    // The scrollbar's room is kept whether it shows or not, so that its coming and going never
    // moves the divider.
    return verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    const QWidget* content = widget();
    if (content == nullptr) {
        return QScrollArea::minimumSizeHint();
    }
    const int height = verticalScrollBar()->minimumSizeHint().height() + 2 * frameWidth();
    return {content->minimumSizeHint().width() + reserved_width(), height};
}

QSize VerticalScrollArea::sizeHint() const
{
    const QWidget* content = widget();
    if (content == nullptr) {
        return QScrollArea::sizeHint();
    }
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
    return {wanted.width() + reserved_width(), wanted.height() + 2 * frameWidth()};
}

bool VerticalScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        // The content's needs changed (fonts, a field shown or hidden): the pane asks again.
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void VerticalScrollArea::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int units = app::_panel_wheel_units(delta.y());
    QScrollBar* bar = verticalScrollBar();
    if (units == 0 || !bar->isVisible()) {
        event->ignore();
        return;
    }
    event->accept();
    // The same step as the editor's own panel: a tenth of the visible height.
    bar->setValue(bar->value() + units * std::max(1, viewport()->height() / 10));
}
