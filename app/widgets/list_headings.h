#pragma once

#include "app/widgets/list_sort.h"

#include <QStringList>

#include <span>

namespace app {

// One column of a list screen; a screen keeps its columns in a table in display order.
struct ListColumn
{
    // The name sorting and the tests know the column by.
    const char* key;
    const char* heading;
    // The width while the view has room (see _fit_list_columns).
    int width;
    // An amount column is never cut (see _fit_list_columns).
    bool amount = false;
};

using ListColumns = std::span<const ListColumn>;

QStringList _list_column_keys(ListColumns columns);
// The headings in display order; with a sort, the sort column's heading ends in " ▼" when
// descending and " ▲" when ascending.
QStringList _list_headings(ListColumns columns);
QStringList _list_headings(ListColumns columns, const ListSort& sort);

} // namespace app
