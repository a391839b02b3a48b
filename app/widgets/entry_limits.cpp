#include "app/widgets/entry_limits.h"

#include <QLineEdit>

#include <algorithm>

namespace entry_limits {

namespace {

// The limit of one entry. A user's edit reaches us as textEdited and then textChanged; the
// program's setText as textChanged alone: that is how a stored text is told from typing.
class EntryLimit : public QObject
{
public:
    EntryLimit(QLineEdit* entry, int limit) : QObject(entry), m_entry(entry), m_limit(limit)
    {
        setObjectName(QStringLiteral("entry_limit"));
        m_allowed = std::max(limit, static_cast<int>(entry->text().size()));
        connect(entry, &QLineEdit::textEdited, this, &EntryLimit::on_edited);
        connect(entry, &QLineEdit::textChanged, this, &EntryLimit::on_changed);
    }

    void set_limit(int limit)
    {
        m_limit = limit;
        m_allowed = std::max(limit, static_cast<int>(m_entry->text().size()));
    }

private:
    void on_edited(const QString& text)
    {
        m_in_edit = true;
        const int excess = static_cast<int>(text.size()) - m_allowed;
        if (excess <= 0) {
            return;
        }
        // The inserted text ends at the cursor: its tail goes, the rest of the line stays.
        const int cursor = std::max(excess, m_entry->cursorPosition());
        m_cutting = true;
        m_entry->setText(text.left(cursor - excess) + text.mid(cursor));
        m_cutting = false;
        m_entry->setModified(true);
        m_entry->setCursorPosition(cursor - excess);
    }

    void on_changed(const QString& text)
    {
        if (m_cutting) {
            return;
        }
        if (m_in_edit) {
            m_in_edit = false;
            return;
        }
        m_allowed = std::max(m_limit, static_cast<int>(text.size()));
    }

    QLineEdit* m_entry;
    int m_limit;
    int m_allowed = 0;
    bool m_in_edit = false;
    bool m_cutting = false;
};

} // namespace

void limit_typing(QLineEdit* entry, int limit)
{
    // Only this file names an entry's child so.
    if (auto* existing =
            entry->findChild<QObject*>(QStringLiteral("entry_limit"), Qt::FindDirectChildrenOnly)) {
        static_cast<EntryLimit*>(existing)->set_limit(limit);
        return;
    }
    new EntryLimit(entry, limit);
}

} // namespace entry_limits
