/*
 * Asks the user for a file or a line of text, through an installed hook if there is one and
 * otherwise through the Qt dialog. Each hook is a single function static shared by the whole
 * program, so a hook stays in force until it is replaced or cleared.
 */
#include "app/mockup_windows/editor_prompts.h"

#include "mockups/mockup_files.h"
#include "mockups/mockup_record.h"

#include <QFileDialog>
#include <QInputDialog>

namespace mockup_editor {

namespace {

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
    // Tells a cancelled dialog from an empty text that was confirmed: the first gives nothing, the
    // second an empty string.
    if (!accepted) {
        return std::nullopt;
    }
    return text;
}

void set_open_file_hook(OpenFileHook hook)
{
    open_file_hook() = std::move(hook);
}

void set_text_hook(TextHook hook)
{
    text_hook() = std::move(hook);
}

// Goes through ask_open_file(), so the open-file hook answers this question too.
QString ask_product_image(QWidget* parent, const QString& title)
{
    return ask_open_file(parent, title, product_image_folder(), image_file_filter());
}

} // namespace mockup_editor
