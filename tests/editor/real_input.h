#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;

// The user's own gestures, sent as key and mouse events to the widgets.
namespace editor_test {

// Shows the window and waits until it is the active one, so that focus moves as for a user.
void show_active(QWidget* window);
// A left click in the middle of the widget.
void click_on(QWidget* widget);
// Into the field, select all, type the new text.
void retype(QLineEdit* entry, const QString& text);
// Focus on the combo box, Home, then Down until the text is chosen.
void choose_with_keys(QComboBox* combo, const QString& text);
void double_click_row(QAbstractItemView* view, int row);
// A click on the tab's caption.
void click_tab(QTabWidget* tabs, int index);

} // namespace editor_test
