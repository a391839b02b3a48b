#include "app/widgets/message_boxes.h"

#include <QMessageBox>

namespace app {

namespace {

MessageFunction& installed_function()
{
    static MessageFunction function;
    return function;
}

} // namespace

void show_message(QWidget* parent, MessageKind kind, const QString& title, const QString& text)
{
    if (const MessageFunction& function = installed_function()) {
        function(parent, kind, title, text);
        return;
    }
    switch (kind) {
    case MessageKind::Information:
        QMessageBox::information(parent, title, text);
        break;
    case MessageKind::Warning:
        QMessageBox::warning(parent, title, text);
        break;
    case MessageKind::Error:
        QMessageBox::critical(parent, title, text);
        break;
    }
}

void set_message_function(MessageFunction function)
{
    installed_function() = std::move(function);
}

} // namespace app
