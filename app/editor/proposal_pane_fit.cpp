#include "app/editor/proposal_pane_fit.h"

#include "app/widgets/fit_widths.h"
#include "app/widgets/vertical_scroll_area.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace app {

namespace {

// The items table gets room for its sample texts (a long work name) while the left part keeps
// this share of the pane.
constexpr double LEFT_SHARE_FOR_NAMES = 0.45;

// The margins between a widget and an ancestor, on both sides together.
int margins_between(const QWidget* widget, const QWidget* ancestor)
{
    int margins = 0;
    for (const QWidget* level = widget; level != nullptr && level != ancestor;) {
        level = level->parentWidget();
        if (level == nullptr) {
            break;
        }
        const QMargins own = level->contentsMargins();
        margins += own.left() + own.right();
        if (level->layout() != nullptr) {
            const QMargins inner = level->layout()->contentsMargins();
            margins += inner.left() + inner.right();
        }
    }
    return margins;
}

} // namespace

ProposalPaneFit::ProposalPaneFit(QWidget* editor, QScrollArea* panel, QSplitter* pane,
                                 VerticalScrollArea* left, QWidget* right, QTableView* items, double ratio)
    : QObject(editor), m_editor(editor), m_panel(panel), m_pane(pane), m_left(left), m_right(right),
      m_items(items), m_ratio(ratio)
{
    editor->installEventFilter(this);
    // Rows that break into lines change what the left part needs without resizing the editor.
    m_content = panel->widget();
    panel->widget()->installEventFilter(this);
    connect(pane, &QSplitter::splitterMoved, this, [this] {
        if (!m_placing) {
            m_moved_by_hand = true;
        }
    });
    // The same moments as the order editor's divider, while the window settles.
    for (const int delay : {0, 300, 800}) {
        QTimer::singleShot(delay, this, [this] { place(); });
    }
}

int ProposalPaneFit::pane_width() const
{
    // The panel's scrollbar is kept out whether it shows or not, so that its coming and going
    // never moves the divider.
    const QMargins margins = m_panel->widget()->layout()->contentsMargins();
    return m_editor->width() - 2 * m_panel->frameWidth() - m_panel->verticalScrollBar()->sizeHint().width() -
           margins.left() - margins.right() - m_pane->handleWidth();
}

int ProposalPaneFit::editor_least_width() const
{
    const int around_pane = m_editor->width() - pane_width();
    return (m_left_least ? m_left_least() : 0) + m_left->reserved_width() + right_wanted(false) + around_pane;
}

int ProposalPaneFit::right_wanted(bool samples) const
{
    const int table = samples ? _table_width_for_samples(m_items) : _table_width_for_headings(m_items);
    return table + margins_between(m_items, m_right);
}

int ProposalPaneFit::right_planned() const
{
    const int width = pane_width();
    int wanted = std::max(static_cast<int>(width * (1.0 - m_ratio)), right_wanted(false));
    if (const int names = right_wanted(true); width - names >= width * LEFT_SHARE_FOR_NAMES) {
        wanted = std::max(wanted, names);
    }
    if (m_left_most > 0) {
        wanted = std::max(wanted, width - m_left->reserved_width() - m_left_most);
    }
    const int left_least = (m_left_least ? m_left_least() : 0) + m_left->reserved_width();
    // When even a left part of one field a line leaves too little for the headings, they give way
    // and the left part takes all the right part can spare.
    if (left_least + wanted > width) {
        return std::min(wanted, m_right->minimumSizeHint().width());
    }
    return wanted;
}

int ProposalPaneFit::right_width() const
{
    return std::max(0, std::min(right_planned(), pane_width() - m_left->minimumSizeHint().width()));
}

int ProposalPaneFit::left_width() const
{
    return pane_width() - right_planned() - m_left->reserved_width();
}

void ProposalPaneFit::place()
{
    m_place_pending = false;
    // A hidden tab is placed when it shows.
    if (!m_pane->isVisible() || m_pane->width() <= 1 || m_moved_by_hand) {
        return;
    }
    const QList<int> sizes = m_pane->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int right = std::clamp(right_width(), 0, total);
    // Content layout changes call this often; the divider moves only when its place changed.
    if (sizes.value(1) == right) {
        return;
    }
    m_placing = true;
    // The splitter keeps each part at least at its least width.
    m_pane->setSizes({total - right, right});
    m_placing = false;
}

bool ProposalPaneFit::eventFilter(QObject* watched, QEvent* event)
{
    const bool editor_changed =
        watched == m_editor && (event->type() == QEvent::Resize || event->type() == QEvent::Show);
    // Compared by address only: the panel may be half destroyed when its content's last events come.
    const bool content_changed = watched == m_content && event->type() == QEvent::LayoutRequest;
    if ((editor_changed || content_changed) && !m_place_pending) {
        // After the parts have followed the new width.
        m_place_pending = true;
        QTimer::singleShot(0, this, [this] { place(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
