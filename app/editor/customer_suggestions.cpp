// The suggestion list under the customer name field.
#include "app/editor/customer_suggestions.h"

#include "store/customers_store.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both timers use this delay: the pause after the last key release before the store is asked, and
// the wait after the field loses the focus before the list is hidden.
constexpr int SUGGESTION_DELAY_MS = 180;
constexpr int SUGGESTION_LIMIT = 10;
constexpr int SUGGESTION_ROW_HEIGHT = 24;
constexpr int SUGGESTION_MAX_HEIGHT = 180;
constexpr int SUGGESTION_MIN_WIDTH = 360;

// Blank parts are skipped so that no separator is left hanging: a customer with the name "Анна",
// no phone and the organization "Луч" reads "Анна · Луч".
QString suggestion_text(const database::Row& customer)
{
    QStringList parts;
    for (const char* key : {"name", "phone", "organization"}) {
        const QString part = customer.value(key).toString().trimmed();
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(QStringLiteral(" · "));
}

bool is_return(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

CustomerSuggestions::CustomerSuggestions(QWidget* editor, QLineEdit* name_entry)
    : QObject(editor), m_editor(editor), m_name_entry(name_entry)
{
    m_suggestion_timer = new QTimer(this);
    m_suggestion_timer->setObjectName("suggestion_timer");
    m_suggestion_timer->setSingleShot(true);
    m_suggestion_timer->setInterval(SUGGESTION_DELAY_MS);
    connect(m_suggestion_timer, &QTimer::timeout, this, &CustomerSuggestions::_update_customer_suggestions);
    m_suggestion_hide_timer = new QTimer(this);
    m_suggestion_hide_timer->setObjectName("suggestion_hide_timer");
    m_suggestion_hide_timer->setSingleShot(true);
    m_suggestion_hide_timer->setInterval(SUGGESTION_DELAY_MS);
    connect(m_suggestion_hide_timer, &QTimer::timeout, this, &CustomerSuggestions::hide_suggestions);
    // The field's keys and focus changes are read through an event filter, so an ordinary
    // QLineEdit serves and needs no subclass.
    m_name_entry->installEventFilter(this);
    // A hidden editor (another tab chosen) takes its suggestion list with it.
    m_editor->installEventFilter(this);
}

CustomerSuggestions::~CustomerSuggestions()
{
    // The editor deletes this object before its children go, so the filters never reach a
    // half-destroyed editor.
    m_name_entry->removeEventFilter(this);
    m_editor->removeEventFilter(this);
    // The popup belongs to the main window; it must not outlive the editor that fills it.
    m_suggestion_viewport = nullptr;
    // Both addresses are cleared before the delete, so events sent while the popup is being
    // destroyed match neither of them in eventFilter().
    m_suggestion_list = nullptr;
    // The pointer is null when the list was never shown or when the main window has already
    // deleted the popup; deleting null does nothing.
    delete m_suggestion_popup.data();
}

QWidget* CustomerSuggestions::popup() const
{
    return m_suggestion_popup.data();
}

void CustomerSuggestions::_on_customer_name_keyrelease(int key)
{
    if (m_applying_suggestion) {
        return;
    }
    // These keys steer the list or the focus instead of editing the name. If Down got through, its
    // release would report an edit and restart the search, and the refilled list would jump back
    // to its first row.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
        return;
    default:
        break;
    }
    // Sent at once for each release that gets this far, while the lookup below waits for the
    // timer.
    Q_EMIT name_edited();
    // Restarting cancels the pending update: the store is asked only after a pause in typing.
    m_suggestion_timer->start();
}

void CustomerSuggestions::_update_customer_suggestions()
{
    const QString query = m_name_entry->text().trimmed();
    // The length is taken after trimming, so " a " hides the list just as an empty field does,
    // while "ab" is looked up.
    if (query.size() < 2) {
        hide_suggestions();
        return;
    }
    const QList<database::Row> matches = database::suggest_customers(query, SUGGESTION_LIMIT);
    if (matches.isEmpty()) {
        // Hiding also drops the matches of the previous query, which would otherwise stay on offer
        // beside a name they no longer fit.
        hide_suggestions();
        return;
    }
    m_suggestions = matches;
    _show_customer_suggestions();
}

// Builds the popup on first use and refills the same one afterwards. If its window has deleted it
// in the meantime, the QPointer is null again and a new popup with a new list is built, which also
// renews the raw list and viewport pointers.
void CustomerSuggestions::_show_customer_suggestions()
{
    if (m_suggestion_popup == nullptr) {
        // A window of its own so that it can overlap the boxes below the field; it never takes
        // the focus, so typing goes on in the name field.
        m_suggestion_popup =
            new QFrame(m_editor->window(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        m_suggestion_popup->setObjectName("suggestion_popup");
        m_suggestion_popup->setAttribute(Qt::WA_ShowWithoutActivating);
        m_suggestion_popup->setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(m_suggestion_popup);
        layout->setContentsMargins(4, 4, 4, 4);
        m_suggestion_list = new QListWidget(m_suggestion_popup);
        m_suggestion_list->setObjectName("suggestion_list");
        m_suggestion_list->setFocusPolicy(Qt::NoFocus);
        m_suggestion_list->setFrameShape(QFrame::NoFrame);
        m_suggestion_list->setUniformItemSizes(true);
        m_suggestion_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_suggestion_viewport = m_suggestion_list->viewport();
        m_suggestion_list->viewport()->installEventFilter(this);
        m_suggestion_list->installEventFilter(this);
        layout->addWidget(m_suggestion_list);
    }
    m_suggestion_list->clear();
    for (const database::Row& customer : m_suggestions) {
        auto* row = new QListWidgetItem(suggestion_text(customer), m_suggestion_list);
        row->setSizeHint(QSize(0, SUGGESTION_ROW_HEIGHT));
    }
    // The first match starts as the current row, so Enter takes it without any arrow key.
    m_suggestion_list->setCurrentRow(0);
    // The popup is a top-level window and is placed in screen coordinates: its top left corner
    // goes to the bottom left corner of the field.
    const QPoint below = m_name_entry->mapToGlobal(QPoint(0, m_name_entry->height()));
    const int width = std::max(m_name_entry->width(), SUGGESTION_MIN_WIDTH);
    // The 8 covers the layout's top and bottom margins of 4 each. Three matches give 24 * 3 + 8 =
    // 80 pixels; ten would give 248 and are cut to 180, which shows about seven rows and leaves
    // the rest to scrolling.
    const int height =
        std::min(SUGGESTION_ROW_HEIGHT * static_cast<int>(m_suggestions.size()) + 8, SUGGESTION_MAX_HEIGHT);
    m_suggestion_popup->setGeometry(below.x(), below.y(), width, height);
    m_suggestion_popup->show();
    m_suggestion_popup->raise();
}

// Emptying m_suggestions matters as much as hiding the window: with no matches, moving and
// accepting do nothing until the next lookup, and Up and Down go to the field again.
void CustomerSuggestions::hide_suggestions()
{
    m_suggestions.clear();
    if (m_suggestion_popup != nullptr) {
        m_suggestion_popup->hide();
    }
}

bool CustomerSuggestions::_move_customer_suggestion(int step)
{
    if (m_suggestion_popup == nullptr || m_suggestions.isEmpty() || m_suggestion_list->count() == 0) {
        return false;
    }
    const int current = std::max(0, m_suggestion_list->currentRow());
    // The selection stops at both ends instead of wrapping: with ten rows, Down on row 9 asks for
    // 10 and stays at 9, and Up on row 0 stays at 0. The key still counts as consumed.
    const int target = std::clamp(current + step, 0, m_suggestion_list->count() - 1);
    m_suggestion_list->setCurrentRow(target);
    m_suggestion_list->scrollToItem(m_suggestion_list->item(target));
    return true;
}

void CustomerSuggestions::_accept_customer_suggestion()
{
    if (m_suggestions.isEmpty()) {
        return;
    }
    const int row = m_suggestion_popup != nullptr ? m_suggestion_list->currentRow() : -1;
    // Without a usable current row the first match is taken. The customer is a local copy, so the
    // reference given to the receivers stays valid even if one of them hides the list and so
    // empties m_suggestions.
    const database::Row customer = m_suggestions.value(row >= 0 && row < m_suggestions.size() ? row : 0);
    m_applying_suggestion = true;
    Q_EMIT customer_chosen(customer);
    m_applying_suggestion = false;
    hide_suggestions();
    // The focus goes back to the field with the cursor behind the last character, so typing can go
    // on from the end of whatever text the receivers left there.
    m_name_entry->setFocus();
    m_name_entry->setCursorPosition(static_cast<int>(m_name_entry->text().size()));
}

// Returning true stops an event, returning false lets the watched widget handle it as usual. Key
// releases and focus changes of the field are only observed and always passed on.
bool CustomerSuggestions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name_entry) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                return _move_customer_suggestion(key == Qt::Key_Down ? 1 : -1);
            }
            if (is_return(key)) {
                // Enter is taken only while the list is visible; otherwise it keeps its normal
                // effect in the field.
                if (m_suggestion_popup != nullptr && m_suggestion_popup->isVisible()) {
                    _accept_customer_suggestion();
                    return true;
                }
                return false;
            }
            if (key == Qt::Key_Escape) {
                hide_suggestions();
                // Consumed whether or not a list is open, so this key press never goes further
                // than the field.
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            _on_customer_name_keyrelease(static_cast<QKeyEvent*>(event)->key());
        } else if (event->type() == QEvent::FocusOut) {
            // Later, so that a click on the list still reaches it.
            m_suggestion_hide_timer->start();
        }
        return false;
    }
    if (watched == m_editor) {
        if (event->type() == QEvent::Hide) {
            hide_suggestions();
        }
        return false;
    }
    // The list's objects are told apart by address first: the list may be going away with its popup.
    if (watched == m_suggestion_viewport && event->type() == QEvent::MouseButtonRelease &&
        m_suggestion_popup != nullptr) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The watched object is the viewport, so the mouse position is already in the
            // coordinates itemAt() expects. A click below the last row finds no item and is left
            // to the list.
            if (QListWidgetItem* row = m_suggestion_list->itemAt(mouse->position().toPoint())) {
                m_suggestion_list->setCurrentItem(row);
                _accept_customer_suggestion();
                return true;
            }
        }
        return false;
    }
    if (watched == m_suggestion_list && event->type() == QEvent::KeyPress && m_suggestion_popup != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (is_return(key)) {
            _accept_customer_suggestion();
            return true;
        }
        if (key == Qt::Key_Escape) {
            hide_suggestions();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
