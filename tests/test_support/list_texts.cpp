/*
 * Measures a column's longest text in pixels, taking the larger of heading and cells. Icons and
 * cell margins are not added.
 */
#include "tests/test_support/list_texts.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace test_support {

int widest_text(const QTreeView* view, int column)
{
    int widest = view->header()->fontMetrics().horizontalAdvance(
        view->model()->headerData(column, Qt::Horizontal).toString());
    // Without a parent index only top-level rows count; children are not measured.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(
                                      view->model()->index(row, column).data().toString()));
    }
    return widest;
}

} // namespace test_support
