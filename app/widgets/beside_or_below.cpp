/*
 * Places two widgets of a grid side by side or stacked, according to the room a callback reports.
 * Side by side, one part is pinned to a computed width and column stretch gives the other the
 * rest. Resizes of the container and shows of the watched widgets lead to update(), which calls
 * arrange() only when the placement or the pinned width changes.
 */
#include "app/widgets/beside_or_below.h"

#include <QEvent>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>

namespace app {

BesideOrBelow::BesideOrBelow(QGridLayout* grid, int row, Part first, Part second, Fixed fixed,
                             std::function<int()> fixed_wanted, std::function<int()> room,
                             const QList<QWidget*>& watched)
    : QObject(grid->parentWidget()), m_grid(grid), m_row(row), m_first(std::move(first)),
      m_second(std::move(second)), m_fixed(fixed), m_fixed_wanted(std::move(fixed_wanted)),
      m_room(std::move(room))
{
    QWidget* fixed_part = m_fixed == Fixed::First ? m_first.widget : m_second.widget;
    // Read before arrange() can pin a width, because the stacked layout puts these limits back.
    m_fixed_minimum = fixed_part->minimumSize();
    m_fixed_maximum = fixed_part->maximumSize();
    grid->parentWidget()->installEventFilter(this);
    for (QWidget* widget : watched) {
        widget->installEventFilter(this);
    }
    arrange(false, 0);
}

int BesideOrBelow::flexible_wanted() const
{
    const Part& flexible = flexible_part();
    return flexible.wanted ? std::max(flexible.wanted(), flexible.least()) : flexible.least();
}

// More room does not always mean side by side. With 500 wanted and 200 least for the flexible
// part, 200 least for the fixed one and a gap of 10, they stand beside from 710, stacked from 500
// to 709, beside again from 410 to 499, and stacked below that.
bool BesideOrBelow::beside() const
{
    const int gap = std::max(0, m_grid->horizontalSpacing());
    const int room = m_room();
    if (room >= flexible_wanted() + gap + fixed_part().least()) {
        return true;
    }
    // Where the flexible part gets what it wants only alone, it stands alone.
    if (room >= flexible_wanted()) {
        return false;
    }
    return room >= flexible_part().least() + gap + fixed_part().least();
}

// The fixed part gets its wish only out of what the flexible part leaves. With the figures given
// for beside() and a wish of 300, a room of 760 yields 250 and a room of 450 yields 240.
int BesideOrBelow::fixed_width() const
{
    const int gap = std::max(0, m_grid->horizontalSpacing());
    const int room = m_room();
    const int flexible =
        room >= flexible_wanted() + gap + fixed_part().least() ? flexible_wanted() : flexible_part().least();
    return std::max(fixed_part().least(), std::min(m_fixed_wanted(), room - gap - flexible));
}

int BesideOrBelow::flexible_width() const
{
    if (!beside()) {
        return m_room();
    }
    return m_room() - std::max(0, m_grid->horizontalSpacing()) - fixed_width();
}

void BesideOrBelow::update()
{
    if (!m_grid->parentWidget()->isVisible()) {
        return;
    }
    const bool now_beside = beside();
    // Stacked counts as width 0, so a resize that stays stacked rearranges nothing.
    const int width = now_beside ? fixed_width() : 0;
    if (now_beside != m_beside || width != m_placed_width) {
        arrange(now_beside, width);
    }
}

bool BesideOrBelow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Other events also come while the grid is being torn down, when it may no longer be asked.
    if (type != QEvent::Resize && type != QEvent::Show) {
        return QObject::eventFilter(watched, event);
    }
    const bool own_box = watched == m_grid->parentWidget();
    if ((!own_box && type == QEvent::Resize) || (own_box && type == QEvent::Show)) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

void BesideOrBelow::arrange(bool beside, int fixed)
{
    m_beside = beside;
    m_placed_width = fixed;
    QWidget* fixed_part = m_fixed == Fixed::First ? m_first.widget : m_second.widget;
    // This takes the widgets out of the layout without deleting them, so they can be added again
    // in other cells.
    m_grid->removeWidget(m_first.widget);
    m_grid->removeWidget(m_second.widget);
    if (beside) {
        fixed_part->setFixedWidth(fixed);
        // The first part also spans the row below, where something may stand under the second.
        m_grid->addWidget(m_first.widget, m_row, 0, 2, 1, m_first.alignment);
        m_grid->addWidget(m_second.widget, m_row, 1, m_second.alignment);
        m_grid->setColumnStretch(0, m_fixed == Fixed::First ? 0 : 1);
        m_grid->setColumnStretch(1, m_fixed == Fixed::First ? 1 : 0);
        // What stands under the second part keeps its own height; the second part takes the rest.
        m_grid->setRowStretch(m_row, 1);
    } else {
        m_grid->setRowStretch(m_row, 0);
        // setFixedWidth() overwrote the width limits, which would otherwise keep this part narrow
        // in its full-width row.
        fixed_part->setMinimumSize(m_fixed_minimum);
        fixed_part->setMaximumSize(m_fixed_maximum);
        m_grid->addWidget(m_first.widget, m_row, 0, 1, 2);
        m_grid->addWidget(m_second.widget, m_row + 1, 0, 1, 2);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 0);
    }
    if (m_on_arranged) {
        m_on_arranged(beside);
    }
}

} // namespace app
