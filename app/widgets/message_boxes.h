#pragma once

#include <QString>
#include <QStringList>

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
    // Buttons of the box's own beside the standard ones, by their texts, in this order.
    QStringList extra_buttons;
};

// How a box was closed: a standard answer, or one of the request's extra buttons by its text.
struct MessageReply
{
    // Not explicit: a hook answers most boxes with a plain Answer.
    MessageReply(Answer chosen = Answer::Cancel) : answer(chosen) {}
    static MessageReply extra(const QString& text);

    Answer answer;
    // Empty unless an extra button was chosen.
    QString extra_button;
};

using MessageBoxHook = std::function<MessageReply(const MessageRequest& request)>;

// A box with the kind's icon and an OK button.
void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text);
// The same box with the extra buttons beside OK: the text of the one chosen, empty for OK (also
// Escape and a box closed from its title bar).
QString show_message_with_buttons(QWidget* parent, MessageKind kind, const QString& title,
                                  const QString& text, const QStringList& extra_buttons);
// True for "Да".
bool ask_yes_no(QWidget* parent, const QString& title, const QString& text,
                std::optional<Answer> default_answer = std::nullopt);
Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text);

// Once installed, the hook gets every request and no box is shown; an empty hook restores the real
// boxes.
void set_message_box_hook(MessageBoxHook hook);

} // namespace app
