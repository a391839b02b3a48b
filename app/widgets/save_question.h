#pragma once

#include <QString>

#include <functional>

class QWidget;

// "Save before closing?" boxes with Yes, No and Cancel go through one replaceable function, so
// that widget tests can answer them instead of blocking on a modal box.
namespace app {

enum class SaveAnswer
{
    Save,    // "Да"
    Discard, // "Нет"
    Cancel,  // "Отмена"
};

using SaveQuestionFunction =
    std::function<SaveAnswer(QWidget* parent, const QString& title, const QString& text)>;

// Shows a modal box (QMessageBox) or asks the installed function.
SaveAnswer ask_save_question(QWidget* parent, const QString& title, const QString& text);
// An empty function restores the real boxes.
void set_save_question_function(SaveQuestionFunction function);

} // namespace app
