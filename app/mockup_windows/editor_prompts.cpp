#include "app/mockup_windows/editor_prompts.h"

#include "mockups/mockup_files.h"
#include "mockups/mockup_record.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace mockup_editor {

namespace {

MessageHook& message_hook()
{
    static MessageHook hook;
    return hook;
}

QuestionHook& question_hook()
{
    static QuestionHook hook;
    return hook;
}

OpenFileHook& open_file_hook()
{
    static OpenFileHook hook;
    return hook;
}

TextHook& text_hook()
{
    static TextHook hook;
    return hook;
}

} // namespace

void show_prompt(QWidget* parent, PromptKind kind, const QString& title, const QString& text)
{
    if (message_hook()) {
        message_hook()(parent, kind, title, text);
        return;
    }
    switch (kind) {
    case PromptKind::Information:
        QMessageBox::information(parent, title, text);
        break;
    case PromptKind::Warning:
        QMessageBox::warning(parent, title, text);
        break;
    case PromptKind::Error:
        QMessageBox::critical(parent, title, text);
        break;
    }
}

Answer ask_question(QWidget* parent, const QString& title, const QString& text, bool with_cancel)
{
    if (question_hook()) {
        return question_hook()(parent, title, text, with_cancel);
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (with_cancel) {
        buttons |= QMessageBox::Cancel;
    }
    const auto chosen = QMessageBox::question(parent, title, text, buttons);
    if (chosen == QMessageBox::Yes) {
        return Answer::Yes;
    }
    return chosen == QMessageBox::No ? Answer::No : Answer::Cancel;
}

QString ask_open_file(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    if (open_file_hook()) {
        return open_file_hook()(parent, title, folder, filter);
    }
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& prompt,
                                const QString& initial)
{
    if (text_hook()) {
        return text_hook()(parent, title, prompt, initial);
    }
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return text;
}

void set_message_hook(MessageHook hook)
{
    message_hook() = std::move(hook);
}

void set_question_hook(QuestionHook hook)
{
    question_hook() = std::move(hook);
}

void set_open_file_hook(OpenFileHook hook)
{
    open_file_hook() = std::move(hook);
}

void set_text_hook(TextHook hook)
{
    text_hook() = std::move(hook);
}

QString ask_product_image(QWidget* parent, const QString& title)
{
    return ask_open_file(parent, title, product_image_folder(), image_file_filter());
}

} // namespace mockup_editor
