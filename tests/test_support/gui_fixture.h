#pragma once

#include "app/widgets/message_boxes.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/qstring_printer.h"

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class App;

namespace test_support {

struct RecordedMessage
{
    app::MessageKind kind;
    QString title;
    QString text;
    // The box's buttons beside OK ("Открыть", ...).
    QStringList extra_buttons;
};

struct RecordedQuestion
{
    QString title;
    QString text;
    app::MessageButtons buttons;
    std::optional<app::Answer> default_answer;
};

// What the screens' widget tests stand on: a fresh data root with the default database, "now" fixed
// on 20-12-2026, every message box recorded and every question answered by the test, forms recorded
// instead of opened in the browser, and where asked the real main window with its App (not shown).
class GuiFixture : public DataRootTest
{
protected:
    struct Options
    {
        QTime now{10, 0};
        // Set up before the database is opened, so its first lines are in the log too.
        bool logging = false;
        bool question_answer = true;
        bool main_window = false;
    };

    explicit GuiFixture(Options options);

    void SetUp() override;
    void TearDown() override;

    // Every box ends here: messages are recorded in m_messages, questions in m_questions and answered
    // with m_question_answer (m_save_answer where set). A test that takes some boxes itself hands the
    // others on to this one.
    virtual app::Answer answer_box(const app::MessageRequest& request);
    // A message with buttons beside OK: recorded as messages are, closed with m_button_choice.
    virtual app::MessageReply answer_box_with_buttons(const app::MessageRequest& request);
    // Closes and deletes the windows a test left open, such as dialogs without an owner.
    static void close_top_level_windows();
    // The real main window built anew (m_window, m_app) at the size, shown and active, so that keys
    // and clicks reach it as at the counter.
    void show_main_window(QSize size);

public:
    // Open to the tests' helper functions and case tables, as the screens' fixtures had them.
    std::vector<RecordedMessage> m_messages;
    std::vector<RecordedQuestion> m_questions;
    // "Да" when true.
    bool m_question_answer;
    // When set, the answer to every Да / Нет / Отмена question instead of m_question_answer.
    std::optional<app::Answer> m_save_answer;
    // The extra button a message with extra buttons is closed with; empty: OK.
    QString m_button_choice;
    std::vector<QUrl> m_opened;
    std::unique_ptr<QMainWindow> m_window;
    App* m_app = nullptr;

private:
    Options m_options;
};

} // namespace test_support
