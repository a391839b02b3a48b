/*
 * Builds the bold count label and gives tree views their right-press menu and Enter action through
 * event filters. Each filter is a QObject child of its view, so it is deleted with the view and
 * callers keep no handle to it. A filter that returns true ends the event there; otherwise the
 * view handles it as usual.
 */
#include "app/widgets/list_parts.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>

#include <utility>

namespace app {

namespace {

// Watches the view's viewport, where the presses land.
class RightPressMenu : public QObject
{
public:
    RightPressMenu(QTreeView* view, QMenu* menu) : QObject(view), m_view(view), m_menu(menu)
    {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress) {
            return QObject::eventFilter(watched, event);
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) {
            return QObject::eventFilter(watched, event);
        }
        // The event's position is relative to the viewport, which is what indexAt expects.
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        if (index.isValid() && m_menu != nullptr) {
            // The row becomes current before the menu opens, so menu actions that read the current
            // row get the one pressed. popup returns at once, without waiting for a choice.
            m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
            m_view->setFocus(Qt::MouseFocusReason);
            m_menu->popup(mouse->globalPosition().toPoint());
        }
        return true;
    }

private:
    QTreeView* m_view;
    // Turns null when the menu is deleted elsewhere; a right press is then swallowed without
    // selecting a row.
    QPointer<QMenu> m_menu;
};

class EnterAction : public QObject
{
public:
    EnterAction(QTreeView* view, std::function<void()> action)
        : QObject(view), m_view(view), m_action(std::move(action))
    {
        // Key presses go to the view that has the focus, so the filter sits on it, not on the
        // viewport.
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
                m_action();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeView* m_view;
    std::function<void()> m_action;
};

} // namespace

QLabel* _list_count_label(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(10);
    label->setFont(font);
    return label;
}

void _popup_menu_on_right_press(QTreeView* view, QMenu* menu)
{
    new RightPressMenu(view, menu);
}

void _on_enter_in_view(QTreeView* view, std::function<void()> action)
{
    new EnterAction(view, std::move(action));
}

} // namespace app
