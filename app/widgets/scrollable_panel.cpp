/*
 * Scrolls forms and tables by wheel turns and sizes what they scroll. A panel either lets Qt fit
 * its content to the viewport or refits it itself on each resize and layout request. Tables get an
 * event filter on their viewport that moves by whole rows and offers the wheel to the surrounding
 * page once the bar can't move. Both paths read the event through the same helper, then turn its
 * angle into steps with different rounding. The pane ratio helper stands apart and waits until its
 * splitter is visible.
 */
#include "app/widgets/scrollable_panel.h"

#include "app/widgets/form_helpers.h"
#include "app/widgets/wheel_guard.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The wheel turn of an event and whether it scrolls sideways (Shift, or a sideways wheel).
std::pair<int, bool> wheel_turn(const QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
    // The vertical turn wins when both axes carry one; Shift changes only which bar moves.
    return {delta.y() != 0 ? delta.y() : delta.x(), sideways};
}

// Whole-row wheel scrolling of one table or tree view, on its viewport.
class TableWheelScroller : public QObject
{
public:
    explicit TableWheelScroller(QAbstractScrollArea* table) : QObject(table), m_table(table)
    {
        setObjectName("table_wheel_scroller");
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel) {
            return false;
        }
        const auto [delta, sideways] = wheel_turn(static_cast<QWheelEvent*>(event));
        if (delta == 0) {
            return true; // a pixel-only or phase event carries no turn
        }
        const int rows = app::_table_wheel_rows(delta);
        QScrollBar* bar = sideways ? m_table->horizontalScrollBar() : m_table->verticalScrollBar();
        // setValue clamps to the bar's range, so an unchanged value afterwards shows that the bar
        // was already at its end.
        const int before = bar->value();
        bar->setValue(before + rows * _row_step(sideways));
        if (bar->value() == before) {
            // At its end (or with nothing to scroll) the table hands the wheel on to the page.
            app::_pass_wheel_to_page(m_table, static_cast<QWheelEvent*>(event));
        }
        event->accept(); // taken here: a real event goes no further up
        return true;
    }

private:
    int _row_step(bool sideways) const
    {
        const auto* view = qobject_cast<const QAbstractItemView*>(m_table);
        if (sideways || view == nullptr) {
            return m_table->horizontalScrollBar()->singleStep();
        }
        // A per-item bar counts rows, so one row is one step; otherwise it counts pixels and needs
        // the row's height.
        if (view->verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
            return 1;
        }
        // The top visible row sets the step: at 24 px, two rows move the bar 48. An empty view
        // falls back to the font's height.
        const QModelIndex top = view->indexAt(QPoint(1, 1));
        const int height = top.isValid() ? view->visualRect(top).height() : 0;
        return height > 0 ? height : view->fontMetrics().height();
    }

    QAbstractScrollArea* m_table;
};

} // namespace

ScrollablePanel::ScrollablePanel(QWidget* parent, bool fit_to_viewport)
    : QScrollArea(parent), m_fit_to_viewport(fit_to_viewport)
{
    setObjectName("scrollable_panel");
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget();
    content->setObjectName("scrollable_content");
    setWidget(content);
    // Qt's resizable scroll area is the fitted panel: the visible width, at least the visible
    // height. The other kind keeps its requested size and is fitted here.
    setWidgetResizable(fit_to_viewport);
    if (!fit_to_viewport) {
        // Without Qt's resizing, a layout request is the sign that the content's wanted size may
        // have changed.
        content->installEventFilter(this);
    }
}

void ScrollablePanel::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    _fit_content();
}

bool ScrollablePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        _fit_content();
    }
    return QScrollArea::eventFilter(watched, event);
}

void ScrollablePanel::_fit_content()
{
    QWidget* inner = widget();
    if (m_fit_to_viewport || inner == nullptr) {
        return;
    }
    // A viewport 800 wide and a request of 600 x 1500 give 800 x 1500; a request 1000 wide stays
    // 1000 and scrolls sideways.
    const QSize requested = inner->sizeHint().expandedTo(inner->minimumSizeHint());
    inner->resize(std::max(viewport()->width(), requested.width()), requested.height());
}

void ScrollablePanel::wheelEvent(QWheelEvent* event)
{
    const auto [delta, sideways] = wheel_turn(event);
    const int units = app::_panel_wheel_units(delta);
    // Accepted before the zero check, so a turn too small to scroll isn't passed to the parent
    // either.
    event->accept();
    if (units == 0) {
        return;
    }
    // One unit is a tenth of the visible extent.
    QScrollBar* bar = sideways ? horizontalScrollBar() : verticalScrollBar();
    // With 600 px visible, a turn of -240 is 2 units of 60 and scrolls 120 px down.
    const int extent = sideways ? viewport()->width() : viewport()->height();
    bar->setValue(bar->value() + units * std::max(1, extent / 10));
}

namespace app {

int _panel_wheel_units(int delta)
{
    // Qt reports 120 for a usual wheel notch, positive away from the user, hence the minus.
    // Division drops the remainder: -60 gives 0, and nothing is carried over.
    return -delta / 120;
}

int _table_wheel_rows(int delta)
{
    // -240 gives 2 rows; a smaller turn still moves one, so 60 gives -1. Zero would give 1, so the
    // caller filters it out first.
    const int rows = -delta / 120;
    if (rows != 0) {
        return rows;
    }
    return delta > 0 ? -1 : 1;
}

QWidget* _scrollable_content(QWidget* parent, bool fit_to_viewport)
{
    auto* panel = new ScrollablePanel(parent, fit_to_viewport);
    QLayout* layout = parent->layout();
    if (layout == nullptr) {
        // Only a layout created here loses its margins; an existing one keeps its own.
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(panel);
    return panel->content();
}

void _bind_tree_mousewheel(QAbstractScrollArea* table)
{
    // The scroller is the table's child, so its object name marks a table already bound, and it is
    // deleted with the table.
    if (table == nullptr || table->findChild<QObject*>("table_wheel_scroller", Qt::FindDirectChildrenOnly)) {
        return;
    }
    table->viewport()->installEventFilter(new TableWheelScroller(table));
}

void _set_pane_ratio(QSplitter* pane, double ratio)
{
    if (pane == nullptr || pane->count() < 2) {
        return;
    }
    const bool side_by_side = pane->orientation() == Qt::Horizontal;
    const int extent = side_by_side ? pane->width() : pane->height();
    if (!pane->isVisible() || extent <= 1) {
        // Tries again every 100 ms until the pane is shown with a real extent; as the timer's
        // context, a destroyed pane cancels the call.
        QTimer::singleShot(100, pane, [pane, ratio] { _set_pane_ratio(pane, ratio); });
        return;
    }
    QList<int> sizes = pane->sizes();
    int total = 0;
    for (const int size : sizes) {
        total += size;
    }
    int others = 0;
    for (qsizetype index = 2; index < sizes.size(); ++index) {
        others += sizes[index];
    }
    // Panes from the third on keep their sizes. With extent 1000, ratio 0.3, total 990 and others
    // 200, the first gets 300 and the second 490; the clamp keeps the second from going negative.
    const int first = std::clamp(static_cast<int>(extent * ratio), 0, std::max(0, total - others));
    sizes[0] = first;
    sizes[1] = std::max(0, total - others - first);
    pane->setSizes(sizes);
}

} // namespace app
