#include "app/widgets/message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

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

QMessageBox::Icon icon_of(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        break;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::Information;
}

// A box of its own, since Qt's static boxes take no buttons beyond the standard ones. In a message
// Escape and the title bar's close answer as OK does: an extra button is only chosen on purpose.
MessageReply real_box_with_extras(const MessageRequest& request)
{
    QMessageBox box(icon_of(request.kind), request.title, request.text, standard_buttons(request.buttons),
                    request.parent);
    QList<QAbstractButton*> extras;
    for (const QString& text : request.extra_buttons) {
        extras.append(box.addButton(text, QMessageBox::ActionRole));
    }
    if (request.default_answer) {
        box.setDefaultButton(standard_button(request.default_answer));
    }
    if (request.buttons == MessageButtons::Ok) {
        // Enter too is OK, as in the boxes without extra buttons.
        if (!request.default_answer) {
            box.setDefaultButton(QMessageBox::Ok);
        }
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    const qsizetype chosen = extras.indexOf(clicked);
    if (chosen >= 0) {
        return MessageReply::extra(request.extra_buttons.at(chosen));
    }
    return answer_of(box.standardButton(clicked));
}

// Qt's static boxes, so icons, the Russian standard button texts and the default button are the
// ones every box of the program has had.
MessageReply real_box(const MessageRequest& request)
{
    if (!request.extra_buttons.isEmpty()) {
        return real_box_with_extras(request);
    }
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

MessageReply show_box(const MessageRequest& request)
{
    if (const MessageBoxHook& hook = installed_hook()) {
        return hook(request);
    }
    return real_box(request);
}

} // namespace

MessageReply MessageReply::extra(const QString& text)
{
    MessageReply reply(Answer::Ok);
    reply.extra_button = text;
    return reply;
}

void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text)
{
    show_box({parent, kind, title, text, MessageButtons::Ok, std::nullopt, {}});
}

QString show_message_with_buttons(QWidget* parent, MessageKind kind, const QString& title,
                                  const QString& text, const QStringList& extra_buttons)
{
    const MessageReply reply =
        show_box({parent, kind, title, text, MessageButtons::Ok, std::nullopt, extra_buttons});
    // A hook may name a button the box does not have; that is no choice of one.
    return extra_buttons.contains(reply.extra_button) ? reply.extra_button : QString();
}

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text,
                std::optional<Answer> default_answer)
{
    return show_box({parent, MessageKind::Question, title, text, MessageButtons::YesNo, default_answer, {}})
               .answer == Answer::Yes;
}

Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text)
{
    return show_box(
               {parent, MessageKind::Question, title, text, MessageButtons::YesNoCancel, std::nullopt, {}})
        .answer;
}

void set_message_box_hook(MessageBoxHook hook)
{
    installed_hook() = std::move(hook);
}

} // namespace app
