#pragma once

// Private to the editor, as new_order_widgets_p.h.

#include <QList>

class QTreeWidget;
class QWidget;
class VerticalScrollArea;
struct NewOrderWidgets;

namespace new_order {

// How the editor's boxes follow the width: rows of fields that break into lines in a narrow pane,
// parts that stand beside each other in a wide one, and the divider between the form and the
// items. The arrangements belong to the editor's widgets.
void _fit_parts(QWidget* editor, NewOrderWidgets& w, bool proposal_mode, QWidget* content, QWidget* left,
                VerticalScrollArea* left_scroll, QWidget* right);

// The customer history's columns: a whole document number, date and amount, the longest status.
QList<int> _history_widths(const QTreeWidget* tree, bool proposal_mode);

} // namespace new_order
