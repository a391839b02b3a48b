#pragma once

#include <QList>

class QComboBox;
class QTableView;

namespace app {

// Fits the columns of a table to its visible width: the listed columns (amounts, counts) always
// keep the width of their widest text and heading, the other columns share what is left in
// proportion to their preferred widths and elide their text when that is too little.
void _fit_text_columns_around(QTableView* view, const QList<int>& preferred, const QList<int>& kept);

// The width at which the combo box shows its longest item in full.
int _combo_width_for_items(const QComboBox* combo);

// Makes the combo box at least that wide (call again after refilling it).
void _fit_combo_to_items(QComboBox* combo);

} // namespace app
