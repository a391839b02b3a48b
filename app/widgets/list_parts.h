#pragma once

#include <QString>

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

} // namespace app
