#include "app/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QWheelEvent>

namespace {

// The combo or spin box a wheel over this widget would turn (the receiver may be its line edit).
QWidget* value_widget(QObject* receiver)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    for (int level = 0; widget != nullptr && level < 3; ++level, widget = widget->parentWidget()) {
        if (qobject_cast<QComboBox*>(widget) != nullptr ||
            qobject_cast<QAbstractSpinBox*>(widget) != nullptr) {
            return widget;
        }
        if (widget->isWindow()) {
            break;
        }
    }
    return nullptr;
}

class WheelGuard : public QObject
{
public:
    explicit WheelGuard(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // Qt hands the focus to a wheel-focus widget before any filter sees the wheel, so such
            // widgets take the focus only from a click or the keyboard.
            if (QWidget* widget = value_widget(watched); widget == watched && _wheel_takes_focus(widget)) {
                widget->setFocusPolicy(Qt::StrongFocus);
            }
            return false;
        }
        if (event->type() != QEvent::Wheel) {
            return false;
        }
        QWidget* widget = value_widget(watched);
        if (widget == nullptr || widget->hasFocus()) {
            return false;
        }
        if (_wheel_takes_focus(widget)) {
            widget->setFocusPolicy(Qt::StrongFocus);
        }
        app::_pass_wheel_to_page(widget, static_cast<QWheelEvent*>(event));
        event->accept(); // taken here: a real event goes no further up
        return true;
    }

private:
    static bool _wheel_takes_focus(const QWidget* widget)
    {
        return (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus;
    }
};

QPointer<WheelGuard> installed_guard;

} // namespace

namespace app {

bool _pass_wheel_to_page(QWidget* from, const QWheelEvent* event)
{
    for (QWidget* widget = from != nullptr ? from->parentWidget() : nullptr; widget != nullptr;
         widget = widget->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        if (area != nullptr && area->viewport() != nullptr) {
            QWidget* viewport = area->viewport();
            QWheelEvent passed(viewport->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                               event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                               event->phase(), event->inverted());
            if (QCoreApplication::sendEvent(viewport, &passed) && passed.isAccepted()) {
                return true;
            }
        }
        if (widget->isWindow()) {
            break;
        }
    }
    return false;
}

void install_wheel_guard()
{
    if (installed_guard != nullptr || qApp == nullptr) {
        return;
    }
    installed_guard = new WheelGuard(qApp);
    qApp->installEventFilter(installed_guard);
}

} // namespace app
