#pragma once

#include <QObject>

#include <functional>

class QTabWidget;

namespace app {

// Lets a page with unsaved work hold its tabs: when another page is chosen (by click, key or
// program) and `unsaved(left)` says so, the page left comes back into view and `settle(left)`
// decides (usually by asking); false keeps it current. `entered(index)` follows every change of
// page that went through, instead of the tabs' own currentChanged, which also sees the way back.
class TabLeaveGuard : public QObject
{
public:
    TabLeaveGuard(QTabWidget* tabs, std::function<bool(int left)> unsaved,
                  std::function<bool(int left)> settle, std::function<void(int entered)> entered = {});

private:
    void _on_current_changed(int index);
    // Shows the page without this guard or `entered` seeing it.
    void _show_quietly(int index);

    QTabWidget* m_tabs;
    std::function<bool(int)> m_unsaved;
    std::function<bool(int)> m_settle;
    std::function<void(int)> m_entered;
    int m_current;
    bool m_moving = false;
};

} // namespace app
