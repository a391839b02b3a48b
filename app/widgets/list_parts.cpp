#include "app/widgets/list_parts.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>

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
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        if (index.isValid() && m_menu != nullptr) {
            m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
            m_view->setFocus(Qt::MouseFocusReason);
            m_menu->popup(mouse->globalPosition().toPoint());
        }
        return true;
    }

private:
    QTreeView* m_view;
    QPointer<QMenu> m_menu;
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

} // namespace app
