/*
 * Switches two widgets between one line and two by comparing the width at hand with their least
 * widths side by side. Resizes of the box or of the scroll area's viewport reach update(), which
 * measures and calls arrange() only when the answer changes.
 */
#include "app/wrapping_row.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>

namespace app {

WrappingRow::WrappingRow(QWidget* box, QGridLayout* grid, QWidget* first, QWidget* second)
    : QObject(box), m_box(box), m_grid(grid), m_first(first), m_second(second)
{
    box->installEventFilter(this);
    arrange(false);
}

bool WrappingRow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || (watched == m_box && event->type() == QEvent::Show)) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

// Takes what lies around the box inside the scrolled content off the viewport's width. With a
// viewport of 600, content of 900 and a box of 860, the room is 600 - 40 = 560, though the box
// itself is wider.
int WrappingRow::available_width() const
{
    // The nearest scroll area sets the real room: the box may be wider than the window while
    // its one-row arrangement holds the content wide.
    if (m_viewport == nullptr) {
        return m_box->width();
    }
    const QWidget* content = m_box->parentWidget();
    while (content != nullptr && content->parentWidget() != m_viewport) {
        content = content->parentWidget();
    }
    if (content == nullptr) {
        return m_box->width();
    }
    return m_viewport->width() - (content->width() - m_box->width());
}

void WrappingRow::update()
{
    // Looked up on each update until found, because the box may be put into a scroll area after
    // construction.
    if (m_viewport == nullptr) {
        for (QWidget* parent = m_box->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(parent); area != nullptr) {
                m_viewport = area->viewport();
                m_viewport->installEventFilter(this);
                break;
            }
        }
    }
    const QMargins box = m_box->contentsMargins();
    const QMargins grid = m_grid->contentsMargins();
    const int one_row = m_first->minimumSizeHint().width() + std::max(0, m_grid->horizontalSpacing()) +
                        m_second->minimumSizeHint().width() + box.left() + box.right() + grid.left() +
                        grid.right();
    const bool wrapped = available_width() < one_row;
    // Moving the parts can resize the box and lead back here, so an unchanged answer must do
    // nothing.
    if (wrapped != m_wrapped) {
        arrange(wrapped);
    }
}

void WrappingRow::arrange(bool wrapped)
{
    m_wrapped = wrapped;
    m_grid->removeWidget(m_first);
    m_grid->removeWidget(m_second);
    m_grid->addWidget(m_first, 0, 0);
    if (wrapped) {
        // The alignment keeps the second part at its own width instead of stretching it across the
        // column.
        m_grid->addWidget(m_second, 1, 0, Qt::AlignLeft);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 0);
    } else {
        m_grid->addWidget(m_second, 0, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 0);
    }
}

} // namespace app
