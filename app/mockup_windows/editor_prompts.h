#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The file and text dialogs of the mockup windows go through replaceable functions, so widget tests
// can answer them instead of blocking on a modal dialog. Their message boxes are the program's own
// (app/widgets/message_boxes.h).
namespace mockup_editor {

// Empty text when cancelled.
using OpenFileHook = std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                                           const QString& filter)>;
// Nothing when cancelled.
using TextHook = std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                                      const QString& prompt, const QString& initial)>;

QString ask_open_file(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& prompt,
                                const QString& initial);

// Empty functions restore the real dialogs.
void set_open_file_hook(OpenFileHook hook);
void set_text_hook(TextHook hook);

// A product photo chosen in the product photo folder with the image filter; empty when cancelled.
QString ask_product_image(QWidget* parent, const QString& title = QStringLiteral("Изображение изделия"));

} // namespace mockup_editor
