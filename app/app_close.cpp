// Closing the main window with unsaved work in an editor: save, discard or stay.
#include "app/app.h"
#include "app/editor/new_order_frame.h"
#include "app/proposals/proposals_frame.h"
#include "app/widgets/message_boxes.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QScopedValueRollback>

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

bool App::_confirm_close()
{
    struct Editor
    {
        NewOrderFrame* editor;
        QWidget* tab;
        const char* question;
    };
    const Editor editors[] = {
        {new_order, new_order, "Сохранить изменения в заказе перед закрытием?"},
        {proposals != nullptr ? proposals->editor : nullptr, proposals,
         "Сохранить изменения в КП перед закрытием?"},
    };
    for (const Editor& entry : editors) {
        if (entry.editor == nullptr || !entry.editor->has_unsaved_changes()) {
            continue;
        }
        // The user answers about what is in front of them. A save that fails or is stopped shows
        // why, and the window stays.
        select_tab(entry.tab);
        if (entry.editor->settle_unsaved_changes(QString::fromUtf8(entry.question)) == app::Answer::Cancel) {
            return false;
        }
    }
    return true;
}
