#include "app/widgets/tab_leave_guard.h"

#include <QScopedValueRollback>
#include <QTabWidget>

#include <utility>

namespace app {

TabLeaveGuard::TabLeaveGuard(QTabWidget* tabs, std::function<bool(int)> unsaved,
                             std::function<bool(int)> settle, std::function<void(int)> entered)
    : QObject(tabs), m_tabs(tabs), m_unsaved(std::move(unsaved)), m_settle(std::move(settle)),
      m_entered(std::move(entered)), m_current(tabs->currentIndex())
{
    connect(tabs, &QTabWidget::currentChanged, this, &TabLeaveGuard::_on_current_changed);
}

void TabLeaveGuard::_show_quietly(int index)
{
    const QScopedValueRollback<bool> moving(m_moving, true);
    m_tabs->setCurrentIndex(index);
}

void TabLeaveGuard::_on_current_changed(int index)
{
    if (m_moving) {
        return;
    }
    const int left = m_current;
    // Qt has no way to refuse a change of page: the page left is shown again while the user
    // answers, before anything has been painted or refreshed for the new one.
    if (left >= 0 && left != index && left < m_tabs->count() && m_unsaved(left)) {
        _show_quietly(left);
        if (!m_settle(left)) {
            return;
        }
        _show_quietly(index);
    }
    m_current = index;
    if (m_entered) {
        m_entered(index);
    }
}

} // namespace app
