#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The boxes and file dialogs of the mockup windows go through replaceable functions, so widget
// tests can answer them instead of blocking on a modal dialog.
namespace mockup_editor {

enum class PromptKind
{
    Information,
    Warning,
    Error,
};

enum class Answer
{
    Yes,
    No,
    Cancel,
};

using MessageHook =
    std::function<void(QWidget* parent, PromptKind kind, const QString& title, const QString& text)>;
// with_cancel adds a Cancel button to Yes and No.
using QuestionHook =
    std::function<Answer(QWidget* parent, const QString& title, const QString& text, bool with_cancel)>;
// Empty text when cancelled.
using OpenFileHook = std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                                           const QString& filter)>;
// Nothing when cancelled.
using TextHook = std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                                      const QString& prompt, const QString& initial)>;

void show_prompt(QWidget* parent, PromptKind kind, const QString& title, const QString& text);
Answer ask_question(QWidget* parent, const QString& title, const QString& text, bool with_cancel = false);
QString ask_open_file(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& prompt,
                                const QString& initial);

// Empty functions restore the real dialogs.
void set_message_hook(MessageHook hook);
void set_question_hook(QuestionHook hook);
void set_open_file_hook(OpenFileHook hook);
void set_text_hook(TextHook hook);

// A product photo chosen in the product photo folder with the image filter; empty when cancelled.
QString ask_product_image(QWidget* parent, const QString& title = QStringLiteral("Изображение изделия"));

} // namespace mockup_editor
