#include "app/gui_application.h"

#include "app/logging/app_logging.h"

#include <exception>

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuiApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Letting the failure unwind through Qt's event loop is undefined; the event simply
        // counts as unhandled.
        _report_failure();
        return false;
    }
}

void GuiApplication::_report_failure()
{
    ++m_failure_count;
    const QString type = app_logging::log_gui_failure(std::current_exception());
    if (!m_callback) {
        return;
    }
    try {
        const GuiFailureCallback callback = m_callback;
        callback(type);
    } catch (...) {
        // A broken report must not cost the user the window.
    }
}

void GuiApplication::set_failure_callback(GuiFailureCallback callback)
{
    m_callback = std::move(callback);
}

bool install_gui_exception_handler(QWidget* /*window*/, GuiFailureCallback callback)
{
    auto* application = qobject_cast<GuiApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        return false;
    }
    application->set_failure_callback(std::move(callback));
    return true;
}
