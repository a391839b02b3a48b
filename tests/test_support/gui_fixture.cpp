/*
 * Gives widget tests a fixed clock, a fresh database and hooks that catch message boxes and
 * browser calls. SetUp builds these in dependency order and optionally adds the main window. Each
 * box passes through one hook, which picks the handler by whether extra buttons were asked for and
 * records the request before answering. TearDown takes the window down first and the hooks later.
 */
#include "tests/test_support/gui_fixture.h"

#include "app/app.h"
#include "base/clock.h"
#include "base/log.h"
#include "documents/order_form.h"
#include "store/database.h"
#include "tests/test_support/real_input.h"

#include <QApplication>

namespace test_support {

GuiFixture::GuiFixture(Options options) : m_question_answer(options.question_answer), m_options(options) {}

void GuiFixture::SetUp()
{
    DataRootTest::SetUp();
    const QDateTime now(QDate(2026, 12, 20), m_options.now);
    app_clock::set_now_function([now] { return now; });
    if (m_options.logging) {
        app_logging::setup_logging();
    }
    database::init_db();
    app::set_message_box_hook([this](const app::MessageRequest& request) -> app::MessageReply {
        if (!request.extra_buttons.isEmpty()) {
            return answer_box_with_buttons(request);
        }
        return answer_box(request);
    });
    // Returning true reports the form as opened, so callers carry on as after a real browser
    // start.
    order_form::set_browser_opener([this](const QUrl& url) {
        m_opened.push_back(url);
        return true;
    });
    if (m_options.main_window) {
        m_window = std::make_unique<QMainWindow>();
        m_app = new App(m_window.get());
    }
}

void GuiFixture::TearDown()
{
    // The window goes while the hooks are still installed, so a box raised during its destruction
    // or by the events processed next is still recorded instead of shown.
    m_window.reset();
    m_app = nullptr;
    QApplication::processEvents();
    app::set_message_box_hook({});
    order_form::set_browser_opener({});
    DataRootTest::TearDown();
}

app::Answer GuiFixture::answer_box(const app::MessageRequest& request)
{
    if (request.buttons == app::MessageButtons::Ok) {
        m_messages.push_back({request.kind, request.title, request.text, {}});
        return app::Answer::Ok;
    }
    m_questions.push_back({request.title, request.text, request.buttons, request.default_answer});
    // Only a YesNoCancel question uses m_save_answer. With it set to Cancel and m_question_answer
    // true, a three-way question gets Cancel and any other question gets Yes.
    if (m_save_answer && request.buttons == app::MessageButtons::YesNoCancel) {
        return *m_save_answer;
    }
    return m_question_answer ? app::Answer::Yes : app::Answer::No;
}

app::MessageReply GuiFixture::answer_box_with_buttons(const app::MessageRequest& request)
{
    m_messages.push_back({request.kind, request.title, request.text, request.extra_buttons});
    if (m_button_choice.isEmpty()) {
        return app::Answer::Ok;
    }
    return app::MessageReply::extra(m_button_choice);
}

void GuiFixture::show_main_window(QSize size)
{
    m_window = std::make_unique<QMainWindow>();
    m_window->resize(size);
    m_app = new App(m_window.get());
    real_input::show_active(m_window.get());
}

void GuiFixture::close_top_level_windows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // close() hides the widget at once, while deleteLater() leaves the deletion to the event
        // loop, so handlers still running can finish.
        widget->close();
        widget->deleteLater();
    }
}

} // namespace test_support
