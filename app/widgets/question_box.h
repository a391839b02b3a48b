#pragma once

#include <QString>

#include <functional>

class QWidget;

// Yes/no question boxes go through one replaceable function, so that widget tests can answer
// them instead of blocking on a modal box.
namespace app {

using QuestionFunction = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;

// True for "Yes". Shows a modal box (QMessageBox) or asks the installed function.
bool ask_question(QWidget* parent, const QString& title, const QString& text);
// An empty function restores the real boxes.
void set_question_function(QuestionFunction function);

} // namespace app
