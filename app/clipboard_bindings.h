#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QWidget;

// Clipboard keys and the context menu of every text field, whichever keyboard layout is active.
namespace app {

enum class ClipboardAction
{
    None,
    Paste,
    Copy,
    Cut,
    SelectAll,
};

// The action of a Ctrl key press. keysym: the key's name in lower case ("v", "cyrillic_em");
// character: the typed character; keycode: the Windows virtual-key code of the physical key
// (0 when unknown). The character decides first (м с ч ф), then the Cyrillic key name, then
// the physical V, C, X or A key when the name is not already the Latin letter; Latin Ctrl+V,
// C, X, A give None and are left to Qt's own shortcuts.
ClipboardAction _clipboard_action_from_key(const QString& keysym, const QString& character, int keycode);

// The key name passed to _clipboard_action_from_key: Latin letters and digits as themselves,
// the Cyrillic letters as "cyrillic_<name>", anything else as Qt names the key, in lower case.
QString _keysym_for_key(int qt_key);

// The virtual-key code of the physical key: on Windows Qt hands it over as nativeVirtualKey;
// on X11 the hardware keycode (evdev) of the V, C, X and A keys is mapped to it; elsewhere 0.
int _virtual_key_code(const QString& platform, quint32 native_scan_code, quint32 native_virtual_key);

// Line edits, multi-line edits, editable combo boxes and spin boxes; false for anything else.
bool _is_text_edit_widget(const QObject* widget);

// The field the clipboard acts on for an event receiver (the edit of a combo box, the text edit
// of a viewport, ...); nullptr when the receiver belongs to no text field.
QWidget* _text_edit_target(QObject* receiver);

// Cut, copy and paste use the field's own operations. Select all on a multi-line field selects
// the whole text without the final paragraph end and leaves the cursor at the start; on the
// other kinds it leaves the cursor at the end.
void _carry_out_clipboard_action(QWidget* field, ClipboardAction action);

// Installs, once per application, the filter that gives every text field the layout-independent
// Ctrl keys, Ctrl+Insert / Shift+Insert and the Russian context menu. Later calls return the
// same object. root: the main window, which records that the bindings are installed.
class TextEditBindings;
TextEditBindings* _install_text_edit_bindings(QWidget* root);

// Application-wide event filter behind _install_text_edit_bindings.
class TextEditBindings : public QObject
{
    Q_OBJECT

public:
    explicit TextEditBindings(QObject* parent);

    // The one reused context menu ("Вырезать", "Копировать", "Вставить", "Выделить всё").
    QMenu* menu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _handle_key(QWidget* field, QKeyEvent* event);
    void _show_menu(QWidget* field, const QPoint& global_position);
    QMenu* _ensure_menu(QWidget* field);

    QPointer<QMenu> m_menu;
};

} // namespace app
