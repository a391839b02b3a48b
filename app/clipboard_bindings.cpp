/*
 * Gives text fields clipboard keys and a context menu through one event filter on the application
 * object. A key press or menu request is first resolved to a field by _text_edit_target, and other
 * events pass through untouched. For keys, _handle_key combines the key name, typed text and
 * physical key code into a ClipboardAction; for the menu, the chosen entry supplies it. Both paths
 * meet in _carry_out_clipboard_action, which knows how each kind of field performs the action.
 */
#include "app/clipboard_bindings.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace app {

namespace {

inline constexpr const char* INSTALLED_PROPERTY = "text_edit_bindings_installed";

// X11 and Wayland hand over XKB keycodes (evdev code + 8); these are the physical keys that
// carry V, C, X and A on every layout, with the Windows virtual-key code of each.
const QHash<quint32, int>& xkb_letter_keys()
{
    // For example, evdev code 47 plus 8 is 55, which maps to 86, the code of 'V'.
    static const QHash<quint32, int> keys = {{55, 86}, {54, 67}, {53, 88}, {38, 65}};
    return keys;
}

// Key names as the X11 keysym table spells the Cyrillic letters, indexed from U+0410.
const char* const CYRILLIC_NAMES[32] = {
    "a",   "be",  "ve",  "ghe",   "de",       "ie",   "zhe",      "ze", "i",  "shorti", "ka",
    "el",  "em",  "en",  "o",     "pe",       "er",   "es",       "te", "u",  "ef",     "ha",
    "tse", "che", "sha", "shcha", "hardsign", "yeru", "softsign", "e",  "yu", "ya",
};

// QAbstractSpinBox keeps its lineEdit() accessor protected, so the edit is looked up as a direct
// child; the result is null if there is none.
QLineEdit* spin_box_edit(QAbstractSpinBox* spin)
{
    return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// A template because QTextEdit and QPlainTextEdit share no base class that offers these cursor
// calls.
template <typename Edit> void select_all_lines(Edit* edit)
{
    // The document's last paragraph end is not part of the text; the anchor sits just before it
    // and the cursor at the very start.
    QTextCursor cursor = edit->textCursor();
    // For the text "abc" characterCount() is 4, so the anchor goes to 3. An empty document counts
    // 1, which gives position 0 and an empty selection.
    cursor.setPosition(edit->document()->characterCount() - 1);
    cursor.setPosition(0, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

template <typename Edit> void run_on_edit(Edit* edit, ClipboardAction action)
{
    switch (action) {
    case ClipboardAction::Paste:
        edit->paste();
        break;
    case ClipboardAction::Copy:
        edit->copy();
        break;
    case ClipboardAction::Cut:
        edit->cut();
        break;
    // Select all differs between field kinds, so _carry_out_clipboard_action deals with it before
    // calling here.
    case ClipboardAction::SelectAll:
    case ClipboardAction::None:
        break;
    }
}

} // namespace

ClipboardAction _clipboard_action_from_key(const QString& keysym, const QString& character, int keycode)
{
    const QString symbol = keysym.toLower();
    // Case folding makes the letter match with Caps Lock or Shift as well.
    const QString typed = character.toCaseFolded();
    if (typed == QStringLiteral("м")) {
        return ClipboardAction::Paste;
    }
    // This is the Cyrillic letter, although it looks like a Latin c.
    if (typed == QStringLiteral("с")) {
        return ClipboardAction::Copy;
    }
    if (typed == QStringLiteral("ч")) {
        return ClipboardAction::Cut;
    }
    if (typed == QStringLiteral("ф")) {
        return ClipboardAction::SelectAll;
    }
    if (symbol == QLatin1String("cyrillic_em")) {
        return ClipboardAction::Paste;
    }
    if (symbol == QLatin1String("cyrillic_es")) {
        return ClipboardAction::Copy;
    }
    if (symbol == QLatin1String("cyrillic_che")) {
        return ClipboardAction::Cut;
    }
    if (symbol == QLatin1String("cyrillic_ef")) {
        return ClipboardAction::SelectAll;
    }
    static const QStringList latin = {"a", "c", "v", "x"};
    // Must come before the key code test: Latin Ctrl+V also carries code 86 and would otherwise be
    // taken over here instead of being left to Qt.
    if (latin.contains(symbol)) {
        return ClipboardAction::None;
    }
    switch (keycode) {
    case 86:
        return ClipboardAction::Paste;
    case 67:
        return ClipboardAction::Copy;
    case 88:
        return ClipboardAction::Cut;
    case 65:
        return ClipboardAction::SelectAll;
    default:
        return ClipboardAction::None;
    }
}

QString _keysym_for_key(int qt_key)
{
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) {
        // Key_V is 0x56: minus Key_A (0x41) that is 21, and 'a' plus 21 is "v".
        return QString(QChar(qt_key - Qt::Key_A + 'a'));
    }
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
        return QString(QChar(qt_key));
    }
    // Qt reports a Cyrillic letter key as its code point (normally the capital).
    if (qt_key == 0x0401 || qt_key == 0x0451) {
        return QStringLiteral("cyrillic_io");
    }
    if (qt_key >= 0x0410 && qt_key <= 0x044F) {
        // The range holds 32 capitals followed by 32 small letters, and the remainder folds both
        // onto one table. М (U+041C) is offset 12 and м (U+043C) is offset 44, which also leaves
        // 12: "cyrillic_em".
        return QStringLiteral("cyrillic_") + QLatin1String(CYRILLIC_NAMES[(qt_key - 0x0410) % 32]);
    }
    return QKeySequence(qt_key).toString(QKeySequence::PortableText).toLower();
}

int _virtual_key_code(const QString& platform, quint32 native_scan_code, quint32 native_virtual_key)
{
    if (platform == QLatin1String("windows")) {
        return static_cast<int>(native_virtual_key);
    }
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        // Keys outside the table give 0, which _clipboard_action_from_key treats as no action.
        return xkb_letter_keys().value(native_scan_code, 0);
    }
    return 0;
}

bool _is_text_edit_widget(const QObject* widget)
{
    if (widget == nullptr) {
        return false;
    }
    // Decided first because a combo box without an editable line shows text but cannot be typed
    // into.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable();
    }
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// Resolves whatever object received the event to the widget whose operations should run. The
// result may be the receiver, its parent (spin box, multi-line edit) or its child (the edit of a
// combo box).
QWidget* _text_edit_target(QObject* receiver)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr) {
        return nullptr;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    }
    if (qobject_cast<QLineEdit*>(widget) != nullptr) {
        // A spin box keeps its own selection rules around prefix and suffix.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) {
            return spin;
        }
        return widget;
    }
    if (_is_text_edit_widget(widget)) {
        return widget;
    }
    // Mouse events of a multi-line edit arrive at its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget())) {
        // Comparing with viewport() rules out other children of the edit, and the type check rules
        // out ordinary scroll areas.
        if (area->viewport() == widget && _is_text_edit_widget(area)) {
            return area;
        }
    }
    return nullptr;
}

void _carry_out_clipboard_action(QWidget* field, ClipboardAction action)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        if (action == ClipboardAction::SelectAll) {
            line->selectAll();
        } else {
            run_on_edit(line, action);
        }
    } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
        if (action == ClipboardAction::SelectAll) {
            select_all_lines(text);
        } else {
            run_on_edit(text, action);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        if (action == ClipboardAction::SelectAll) {
            select_all_lines(plain);
        } else {
            run_on_edit(plain, action);
        }
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        if (action == ClipboardAction::SelectAll) {
            // The spin box's own selectAll() leaves out prefix and suffix, which selecting in its
            // inner edit would include.
            spin->selectAll();
        } else if (QLineEdit* edit = spin_box_edit(spin)) {
            run_on_edit(edit, action);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        if (combo->lineEdit() != nullptr) {
            // _text_edit_target already replaces a combo box by its edit, so this branch serves
            // callers that pass the combo box itself.
            _carry_out_clipboard_action(combo->lineEdit(), action);
        }
    }
}

TextEditBindings* _install_text_edit_bindings(QWidget* root)
{
    auto* application = QCoreApplication::instance();
    if (application == nullptr) {
        return nullptr;
    }
    // Being a direct child of the application is what marks the filter as installed. The search
    // keeps a second call from adding another filter; the property on root is not consulted here.
    auto* bindings = application->findChild<TextEditBindings*>(QString(), Qt::FindDirectChildrenOnly);
    if (bindings == nullptr) {
        bindings = new TextEditBindings(application);
        application->installEventFilter(bindings);
    }
    if (root != nullptr) {
        root->setProperty(INSTALLED_PROPERTY, true);
    }
    return bindings;
}

TextEditBindings::TextEditBindings(QObject* parent) : QObject(parent)
{
    setObjectName("text_edit_bindings");
}

bool TextEditBindings::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // An application filter sees the events of all widgets, so the cheap type test comes before
    // any casting.
    if (type != QEvent::KeyPress && type != QEvent::ContextMenu) {
        return false;
    }
    QWidget* field = _text_edit_target(watched);
    if (field == nullptr) {
        return false;
    }
    if (type == QEvent::KeyPress) {
        return _handle_key(field, static_cast<QKeyEvent*>(event));
    }
    _show_menu(field, static_cast<QContextMenuEvent*>(event)->globalPos());
    // Returning true stops the event, so the field's built-in menu does not open as well.
    return true;
}

bool TextEditBindings::_handle_key(QWidget* field, QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // With both modifiers held, Ctrl wins and the key copies.
    if (event->key() == Qt::Key_Insert && (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) {
        _carry_out_clipboard_action(field, (modifiers & Qt::ControlModifier) ? ClipboardAction::Copy
                                                                             : ClipboardAction::Paste);
        return true;
    }
    // AltGr arrives as Ctrl+Alt on Windows; those keys type characters (ć on the Polish C key).
    if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier)) {
        return false;
    }
    // Ctrl+М on a Russian layout has key() 0x041C, becomes "cyrillic_em" and pastes even if text()
    // does not carry the letter. Latin Ctrl+V becomes "v", gives None and falls through to Qt.
    const ClipboardAction action =
        _clipboard_action_from_key(_keysym_for_key(event->key()), event->text(),
                                   _virtual_key_code(QGuiApplication::platformName(), event->nativeScanCode(),
                                                     event->nativeVirtualKey()));
    if (action != ClipboardAction::None) {
        _carry_out_clipboard_action(field, action);
        return true;
    }
    // Latin Ctrl+A is Qt's own, except in multi-line fields: select all there leaves the cursor
    // at the start, on every layout alike.
    const bool multi_line =
        qobject_cast<QTextEdit*>(field) != nullptr || qobject_cast<QPlainTextEdit*>(field) != nullptr;
    if (multi_line && event->matches(QKeySequence::SelectAll)) {
        _carry_out_clipboard_action(field, ClipboardAction::SelectAll);
        return true;
    }
    return false;
}

// m_menu is a QPointer, so it reads null again once the owning window has deleted the menu.
QMenu* TextEditBindings::_ensure_menu(QWidget* field)
{
    if (m_menu == nullptr) {
        // Owned by the window it first opened in, so it goes before the application does;
        // made again if that window closes for good.
        m_menu = new QMenu(field->window());
        m_menu->setObjectName("text_edit_menu");
        m_menu->setTearOffEnabled(false);
    }
    return m_menu;
}

void TextEditBindings::_show_menu(QWidget* field, const QPoint& global_position)
{
    // The menu entries act on the focused field, so focus has to move here first; otherwise a
    // right click on an unfocused field would change the one used before.
    field->setFocus(Qt::MouseFocusReason);
    QMenu* menu = _ensure_menu(field);
    // Clearing deletes the actions the menu owns together with their connections, so entries do
    // not pile up from one opening to the next.
    menu->clear();
    // Each entry acts on the field focused when it is chosen, not on the one clicked.
    const auto add = [menu](const QString& caption, ClipboardAction action) {
        // The action is captured by value because the slot runs long after this function has
        // returned: popup() does not wait for a choice.
        QObject::connect(menu->addAction(caption), &QAction::triggered, menu, [action] {
            if (QWidget* target = _text_edit_target(QApplication::focusWidget())) {
                _carry_out_clipboard_action(target, action);
            }
        });
    };
    add("Вырезать", ClipboardAction::Cut);
    add("Копировать", ClipboardAction::Copy);
    add("Вставить", ClipboardAction::Paste);
    menu->addSeparator();
    add("Выделить всё", ClipboardAction::SelectAll);
    menu->popup(global_position);
}

} // namespace app
