#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Every message and question box of the program goes through these functions, so that widget tests
// can record and answer them through one hook instead of blocking on a modal box.
namespace app {

enum class MessageKind
{
    Information,
    Warning,
    Error,
    Question,
};

enum class MessageButtons
{
    Ok,
    YesNo,
    YesNoCancel,
};

enum class Answer
{
    Ok,
    Yes,    // "Да"
    No,     // "Нет"
    Cancel, // "Отмена", also a box closed without a choice
};

struct MessageRequest
{
    QWidget* parent = nullptr;
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    // None: the button Qt picks itself.
    std::optional<Answer> default_answer;
};

using MessageBoxHook = std::function<Answer(const MessageRequest& request)>;

// A box with the kind's icon and an OK button.
void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text);
// True for "Да".
bool ask_yes_no(QWidget* parent, const QString& title, const QString& text,
                std::optional<Answer> default_answer = std::nullopt);
Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text);

// Once installed, the hook gets every request and no box is shown; an empty hook restores the real
// boxes.
void set_message_box_hook(MessageBoxHook hook);

} // namespace app
