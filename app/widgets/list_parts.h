#pragma once

#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QTreeView;
class QWidget;

// Parts the list screens build alike.
namespace app {

// The bold line under a list that counts its rows ("Найдено: ..."), with its objectName set.
QLabel* _list_count_label(const QString& name, QWidget* parent);

// A right press on a row of the view selects that row, gives the view the focus and pops the
// menu up where pressed; beside the rows it does nothing. The press goes no further either way.
void _popup_menu_on_right_press(QTreeView* view, QMenu* menu);

// Return or the keypad's Enter in the view, with a row current, runs the action (the row's
// double-click action, as a rule); the key goes no further. Without a current row it passes on.
void _on_enter_in_view(QTreeView* view, std::function<void()> action);

} // namespace app
