// Usage: session_probe WRONG_PASSWORD
// A counter's session in a process of its own, on the data root and the database its environment
// and connection settings name, started as the program starts: an order saved in the editor, the
// connection checked as saved and then with WRONG_PASSWORD typed, the support archive made. Each
// box's text goes to stdout as "box: <text>" (line breaks as "\n"); exits 0 when every step could be
// taken, 1 otherwise.
#include "app/shell/gui_application.h"
#include "app/shell/start_window.h"
#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "documents/order_form.h"
#include "tests/test_support/real_input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>
#include <gtest/gtest.h>

namespace {

template <typename T> T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        std::fprintf(stderr, "session_probe: no %s\n", name);
    }
    return widget;
}

bool open_tab(QWidget* window, const char* page)
{
    auto* notebook = child<QTabWidget>(window, "notebook");
    QWidget* wanted = child<QWidget>(window, page);
    if (notebook == nullptr || wanted == nullptr) {
        return false;
    }
    real_input::click_tab(notebook, notebook->indexOf(wanted));
    return notebook->currentWidget() == wanted;
}

bool run_session(QWidget* window, const QString& wrong_password)
{
    // Screens share widget names ("save_button"): each is looked up in its own tab.
    if (!open_tab(window, "new_order")) {
        return false;
    }
    QWidget* editor = child<QWidget>(window, "new_order");
    auto* catalog = child<QComboBox>(editor, "catalog_combo");
    auto* customer = child<QLineEdit>(editor, "customer_name_entry");
    if (catalog == nullptr || customer == nullptr) {
        return false;
    }
    real_input::choose_with_keys(catalog, QStringLiteral("Прямая УФ - по площади"));
    real_input::click(child<QPushButton>(editor, "add_item_button"));
    real_input::retype(customer, QStringLiteral("Иван"));
    real_input::click(child<QPushButton>(editor, "save_button"));

    if (!open_tab(window, "settings")) {
        return false;
    }
    QWidget* settings = child<QWidget>(window, "settings");
    auto* pages = child<QTabWidget>(settings, "pages");
    if (pages == nullptr) {
        return false;
    }
    real_input::click_tab(pages, pages->count() - 1);
    real_input::click(child<QPushButton>(settings, "check_connection_button"));
    real_input::retype(child<QLineEdit>(settings, "password_edit"), wrong_password);
    real_input::click(child<QPushButton>(settings, "check_connection_button"));
    real_input::click(child<QPushButton>(settings, "support_archive_button"));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    GuiApplication application(argc, argv);
    const QString wrong_password = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    app::set_message_box_hook([](const app::MessageRequest& request) -> app::MessageReply {
        QString text = request.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("box: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        return request.buttons == app::MessageButtons::Ok ? app::Answer::Ok : app::Answer::No;
    });
    // The saved order's form is written, not shown.
    order_form::set_browser_opener([](const QUrl&) { return true; });
    app_logging::setup_logging();
    app::StartedWindow started;
    try {
        started = app::start_main_window();
    } catch (...) {
        app_logging::log_exception("startup.failed");
        return 1;
    }
    started.window->resize(1366, 768);
    real_input::show_active(started.window.get());
    const bool ran = run_session(started.window.get(), wrong_password);
    started.sender->stop(0);
    const bool failed = !ran || ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
    return failed ? 1 : 0;
}
