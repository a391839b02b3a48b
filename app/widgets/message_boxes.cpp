#include "app/widgets/message_boxes.h"

#include <QMessageBox>

#include <utility>

namespace app {

namespace {

MessageBoxHook& installed_hook()
{
    static MessageBoxHook hook;
    return hook;
}

QMessageBox::StandardButtons standard_buttons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        break;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Each answer is the standard button of the same name.
constexpr std::pair<Answer, QMessageBox::StandardButton> ANSWER_BUTTONS[] = {
    {Answer::Ok, QMessageBox::Ok},
    {Answer::Yes, QMessageBox::Yes},
    {Answer::No, QMessageBox::No},
    {Answer::Cancel, QMessageBox::Cancel},
};

QMessageBox::StandardButton standard_button(std::optional<Answer> answer)
{
    for (const auto& [known, button] : ANSWER_BUTTONS) {
        if (answer == known) {
            return button;
        }
    }
    return QMessageBox::NoButton;
}

Answer answer_of(QMessageBox::StandardButton chosen)
{
    for (const auto& [answer, button] : ANSWER_BUTTONS) {
        if (chosen == button) {
            return answer;
        }
    }
    // Closed without a button of its own.
    return Answer::Cancel;
}

// Qt's static boxes, so icons, the Russian standard button texts and the default button are the
// ones every box of the program has had.
Answer real_box(const MessageRequest& request)
{
    const QMessageBox::StandardButtons buttons = standard_buttons(request.buttons);
    const QMessageBox::StandardButton default_button = standard_button(request.default_answer);
    QMessageBox::StandardButton chosen = QMessageBox::NoButton;
    switch (request.kind) {
    case MessageKind::Information:
        chosen =
            QMessageBox::information(request.parent, request.title, request.text, buttons, default_button);
        break;
    case MessageKind::Warning:
        chosen = QMessageBox::warning(request.parent, request.title, request.text, buttons, default_button);
        break;
    case MessageKind::Error:
        chosen = QMessageBox::critical(request.parent, request.title, request.text, buttons, default_button);
        break;
    case MessageKind::Question:
        chosen = QMessageBox::question(request.parent, request.title, request.text, buttons, default_button);
        break;
    }
    return answer_of(chosen);
}

Answer show_box(const MessageRequest& request)
{
    if (const MessageBoxHook& hook = installed_hook()) {
        return hook(request);
    }
    return real_box(request);
}

} // namespace

void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text)
{
    show_box({parent, kind, title, text, MessageButtons::Ok, std::nullopt});
}

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text,
                std::optional<Answer> default_answer)
{
    return show_box({parent, MessageKind::Question, title, text, MessageButtons::YesNo, default_answer}) ==
           Answer::Yes;
}

Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text)
{
    return show_box({parent, MessageKind::Question, title, text, MessageButtons::YesNoCancel, std::nullopt});
}

void set_message_box_hook(MessageBoxHook hook)
{
    installed_hook() = std::move(hook);
}

} // namespace app
