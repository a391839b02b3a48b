#include "app/widgets/save_question.h"

#include "app/widgets/message_boxes.h"

namespace app {

bool settle_unsaved_work(QWidget* parent, const QString& title, const QString& question,
                         const std::function<bool()>& save, const std::function<void()>& drop)
{
    switch (ask_yes_no_cancel(parent, title, question)) {
    case Answer::Yes:
        // A save that fails or is stopped has said why; the work stays where it is.
        return save();
    case Answer::No:
        if (drop) {
            drop();
        }
        return true;
    case Answer::Ok:
    case Answer::Cancel:
        break;
    }
    return false;
}

} // namespace app
