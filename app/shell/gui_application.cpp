#include "app/shell/gui_application.h"

#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "store/store_errors.h"

#include <QTimer>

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
    const std::exception_ptr failure = std::current_exception();
    const QString type = app_logging::log_gui_failure(failure);
    _tell_about_database(failure);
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

void GuiApplication::_tell_about_database(const std::exception_ptr& failure)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        if (database::is_database_failure(error)) {
            text = database::user_message(error);
        }
    } catch (...) {
        // Not a failure the store raised.
    }
    if (text.isEmpty()) {
        return;
    }
    // A store failure no screen caught (a busy file above all) still reaches the user, once the
    // failing handler has unwound.
    QTimer::singleShot(0, this, [text] {
        app::show_message(QApplication::activeWindow(), app::MessageKind::Error,
                          QStringLiteral("База данных"), text);
    });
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
