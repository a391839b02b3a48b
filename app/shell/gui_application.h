#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// Receives the type name of a failure that escaped an event handler.
using GuiFailureCallback = std::function<void(const QString& error_type)>;

// The application object of the program. Qt delivers every event through notify(), so a
// failure that escapes any event handler, timer or queued slot ends here: it is logged through
// the GUI logger, handed to the installed callback, and the event loop goes on.
class GuiApplication : public QApplication
{
    Q_OBJECT

public:
    GuiApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void set_failure_callback(GuiFailureCallback callback);
    // Failures caught since start (the usage events count them too).
    int failure_count() const { return m_failure_count; }

private:
    void _report_failure();
    // Shows store failures to the user in words of what to do; others stay in the log only.
    void _tell_about_database(const std::exception_ptr& failure);

    GuiFailureCallback m_callback;
    int m_failure_count = 0;
};

// Hands failures that escape the event handlers of the window and its children to callback
// after logging them; a failing callback is swallowed. Qt has one delivery point, so the hook
// covers every window of the application, dialogs included. Returns false when the
// application object is not a GuiApplication.
bool install_gui_exception_handler(QWidget* window, GuiFailureCallback callback = {});

// The area word of failures caught by the hook, as usage events report it.
inline constexpr const char* GUI_FAILURE_AREA = "gui";
