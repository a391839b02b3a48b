// Unsaved work in an editor or the settings when the main window closes or a screen replaces an
// editor's document: save, discard or stay.
#include "app/app.h"
#include "app/editor/new_order_frame.h"
#include "app/proposals/proposals_frame.h"
#include "app/settings/settings_frame.h"
#include "app/widgets/message_boxes.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QScopedValueRollback>

#include <utility>

bool App::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden window is being torn down by the program, not closed by the user.
    if (watched == m_window && event->type() == QEvent::Close && m_window->isVisible() && !m_asking_close) {
        const QScopedValueRollback<bool> asking(m_asking_close, true);
        if (!_confirm_close()) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

struct EditorQuestions
{
    const char* on_close;
    const char* on_replace;
};

constexpr EditorQuestions ORDER_QUESTIONS{"Сохранить изменения в заказе перед закрытием?",
                                          "Сохранить изменения в заказе?"};
constexpr EditorQuestions PROPOSAL_QUESTIONS{"Сохранить изменения в КП перед закрытием?",
                                             "Сохранить изменения в КП?"};

} // namespace

bool App::_settle_editor(NewOrderFrame* editor, bool closing)
{
    if (editor == nullptr || !editor->has_unsaved_changes()) {
        return true;
    }
    const EditorQuestions& words = editor->is_proposal() ? PROPOSAL_QUESTIONS : ORDER_QUESTIONS;
    // Нет needs nothing done here: the window closes, or the caller replaces the document.
    return editor->settle_unsaved_changes(QString::fromUtf8(closing ? words.on_close : words.on_replace)) !=
           app::Answer::Cancel;
}

bool App::may_replace_document(NewOrderFrame* editor)
{
    return _settle_editor(editor, false);
}

bool App::_confirm_close()
{
    // First, so that showing an editor's tab below does not ask about the settings again.
    if (settings != nullptr && settings->has_unsaved_changes()) {
        select_tab(settings);
        if (!settings->settle_unsaved_changes()) {
            return false;
        }
    }
    const std::pair<NewOrderFrame*, QWidget*> editors[] = {
        {new_order, new_order},
        {proposals != nullptr ? proposals->editor : nullptr, proposals},
    };
    for (const auto& [editor, tab] : editors) {
        if (editor == nullptr || !editor->has_unsaved_changes()) {
            continue;
        }
        // The user answers about what is in front of them.
        select_tab(tab);
        if (!_settle_editor(editor, true)) {
            return false;
        }
    }
    return true;
}
