#include "app/widgets/save_question.h"

#include <QMessageBox>

#include <utility>

namespace app {

namespace {

SaveQuestionFunction& installed_function()
{
    static SaveQuestionFunction function;
    return function;
}

} // namespace

SaveAnswer ask_save_question(QWidget* parent, const QString& title, const QString& text)
{
    if (const SaveQuestionFunction& function = installed_function()) {
        return function(parent, title, text);
    }
    const auto chosen =
        QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (chosen == QMessageBox::Yes) {
        return SaveAnswer::Save;
    }
    return chosen == QMessageBox::No ? SaveAnswer::Discard : SaveAnswer::Cancel;
}

void set_save_question_function(SaveQuestionFunction function)
{
    installed_function() = std::move(function);
}

} // namespace app
