#pragma once

#include <QString>

#include <functional>

class QWidget;

// The editor's message and warning boxes go through one replaceable function, so that widget
// tests can record them instead of blocking on a modal box.
namespace app {

enum class MessageKind
{
    Information,
    Warning,
    Error,
};

using MessageFunction =
    std::function<void(QWidget* parent, MessageKind kind, const QString& title, const QString& text)>;

// Shows a modal box (QMessageBox) or hands the message to the installed function.
void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text);
// An empty function restores the real boxes.
void set_message_function(MessageFunction function);

} // namespace app
