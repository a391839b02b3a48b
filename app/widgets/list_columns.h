#pragma once

#include "app/widgets/list_headings.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QtCore/qnamespace.h>

class QTreeView;

namespace app {

// Space a cell or heading needs beside its text (both sides together) for Qt to draw it whole.
inline constexpr int LIST_CELL_PADDING = 12;

// A model may answer headerData(column, Qt::Horizontal, COLUMN_TEXT_SAMPLES_ROLE) with a QStringList
// of its column's texts that holds the widest of them: the column is then measured by those
// instead of by every row, which on a long list is most of a refresh.
inline constexpr int COLUMN_TEXT_SAMPLES_ROLE = Qt::UserRole + 100;

// Sizes the columns of a list view and keeps them sized as the view, its rows or its headings
// change. While the view is wide enough every column has its given width (an amount column at
// least as wide as its widest amount and heading), and the space left over goes to stretch_column
// (none when -1). When the view is narrower the text columns give way in proportion, down to the
// width of their heading, and their text is elided; amount columns always keep the width of their
// widest amount, so money is never cut. Where the view has room, a text column listed in
// whole_texts is widened to show each of those texts whole (a status column its longest status),
// and one listed in whole_rows to show every row's text whole; when narrow they give way too.
void _fit_list_columns(QTreeView* view, const QList<int>& widths, const QList<int>& amount_columns,
                       int stretch_column = -1, const QHash<int, QStringList>& whole_texts = {},
                       const QList<int>& whole_rows = {});

// The same with the widths and the amount columns of a screen's column table.
void _fit_list_columns(QTreeView* view, ListColumns columns, int stretch_column = -1,
                       const QHash<int, QStringList>& whole_texts = {}, const QList<int>& whole_rows = {});

// The width the column needs to show its heading and every row's text whole.
int _list_column_content_width(const QTreeView* view, int column);

} // namespace app
