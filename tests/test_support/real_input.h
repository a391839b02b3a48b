#pragma once

#include <QPointF>
#include <QString>
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;

// Key presses and clicks as the user makes them: the event goes to the focused widget, so a
// dialog's default button or a focus change shows up the way it does at the counter.
namespace real_input {

// Makes the window the active one, as a click on its title would.
void activate(QWidget* window);
// Shows the window and waits until it is the active one, so that focus moves as for a user.
void show_active(QWidget* window);
// Activates the widget's window and gives the widget the keyboard focus.
void focus(QWidget* widget);
// Focus, select all, type the text (one key event per character).
void retype(QLineEdit* entry, const QString& text);
// Return, or the keypad's Enter, pressed in the focused widget.
void press_enter_in(QWidget* widget, bool keypad = false);
// A left click where the user would click: on the indicator of a check box or radio button, in
// the middle of anything else.
void click(QWidget* widget);
// Focus on the combo box, Home, then Down until the text is chosen.
void choose_with_keys(QComboBox* combo, const QString& text);
// Opens the combo box's list, moves to the text and presses Return there: one choice, where the
// arrow keys on a closed combo box choose every entry on the way.
void choose_in_popup(QComboBox* combo, const QString& text);
// A click then a double click on the row, as a user's double click arrives.
void double_click_row(QAbstractItemView* view, int row);
// A click on the tab's caption.
void click_tab(QTabWidget* tabs, int index);
// One wheel step (delta in 120ths, negative turns down) over the middle of the widget, delivered as
// the window system delivers it: Qt may give the focus and passes an unaccepted turn to the parents.
void turn_wheel(QWidget* widget, int delta = -120, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Left button pressed at from, moved to to and released there, with the given keys held.
void drag(QWidget* widget, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace real_input
