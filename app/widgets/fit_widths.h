#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QTableView;

namespace app {

// Fits the columns of a table to its visible width: the listed columns (amounts, counts) always
// keep the width of their widest text and heading, the other columns share what is left in
// proportion to their preferred widths and elide their text when that is too little.
void _fit_text_columns_around(QTableView* view, const QList<int>& preferred, const QList<int>& kept);
// The width of the table at which those columns show every heading whole.
int _width_for_whole_headings(const QTableView* view, const QList<int>& preferred, const QList<int>& kept);

// The width at which the combo box shows the text, or its longest item, in full.
int _combo_width_for_text(const QComboBox* combo, const QString& text);
int _combo_width_for_items(const QComboBox* combo);

// The combo box prefers the width of its longest item and never gets narrower than its current
// text (call again after refilling it).
void _fit_combo_to_items(QComboBox* combo);

} // namespace app
