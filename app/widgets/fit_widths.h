#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QComboBox;
class QTableView;

namespace app {

// Fits the columns of a table to its visible width: the kept columns (amounts, counts, short
// values) always keep the width of their widest text and heading; the other columns share what
// is left: first their headings, then a column with a sample text (a long work name) room to
// show it whole, then each its rows' texts, eliding their text when that is too little. Room
// beyond that widens the first sampled text column. A kept column's sample only counts in the
// width asked for below (a usual value the table keeps room for before it has any row).
void _fit_text_columns_around(QTableView* view, const QList<int>& preferred, const QList<int>& kept,
                              const QHash<int, QString>& samples = {});
// The width of a table fitted so at which the headings are whole, and at which the samples are too.
int _table_width_for_headings(const QTableView* view);
int _table_width_for_samples(const QTableView* view);

// The width at which the combo box shows the text, or its longest item, in full.
int _combo_width_for_text(const QComboBox* combo, const QString& text);
int _combo_width_for_items(const QComboBox* combo);

// The combo box prefers the width of its longest item and never gets narrower than its current
// text (call again after refilling it).
void _fit_combo_to_items(QComboBox* combo);

} // namespace app
