/*
 * Sends a yes/no question to the function held in one static, or to a modal Qt box while that
 * function is empty.
 */
#include "app/widgets/question_box.h"

#include <QMessageBox>

#include <utility>

namespace app {

namespace {

QuestionFunction& installed_function()
{
    // Built on first use, so there is no initialization order to mind.
    static QuestionFunction function;
    return function;
}

} // namespace

bool ask_question(QWidget* parent, const QString& title, const QString& text)
{
    if (const QuestionFunction& function = installed_function()) {
        return function(parent, title, text);
    }
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void set_question_function(QuestionFunction function)
{
    installed_function() = std::move(function);
}

} // namespace app
