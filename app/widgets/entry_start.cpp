#include "app/widgets/entry_start.h"

#include <QEvent>
#include <QLineEdit>

namespace app {

namespace {

class StartWhenLeft : public QObject
{
public:
    explicit StartWhenLeft(QLineEdit* entry) : QObject(entry), m_entry(entry)
    {
        entry->installEventFilter(this);
        // setText clears the modified flag, typing sets it: only a text put in shows its start.
        connect(entry, &QLineEdit::textChanged, this, [this] {
            if (!m_entry->isModified() && !m_entry->hasFocus()) {
                m_entry->setCursorPosition(0);
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_entry && event->type() == QEvent::FocusOut) {
            m_entry->setCursorPosition(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_entry;
};

} // namespace

void _show_start_when_left(QLineEdit* entry)
{
    new StartWhenLeft(entry);
}

} // namespace app
