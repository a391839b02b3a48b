/*
 * Turns a screen's column table into lists of its keys or headings, one entry per column in table
 * order, so a position in a list is also the column's index in the table.
 */
#include "app/widgets/list_headings.h"

namespace app {

namespace {

QStringList texts_of(ListColumns columns, const char* ListColumn::*field)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(columns.size()));
    for (const ListColumn& column : columns) {
        texts.append(QString::fromUtf8(column.*field));
    }
    return texts;
}

} // namespace

QStringList _list_column_keys(ListColumns columns)
{
    return texts_of(columns, &ListColumn::key);
}

QStringList _list_headings(ListColumns columns)
{
    return texts_of(columns, &ListColumn::heading);
}

QStringList _list_headings(ListColumns columns, const ListSort& sort)
{
    QStringList headings = _list_headings(columns);
    for (size_t index = 0; index < columns.size(); ++index) {
        // Headings are matched by key, not by their visible text; a sort column that equals no key
        // leaves them all unmarked.
        if (sort.column == QLatin1String(columns[index].key)) {
            headings[static_cast<qsizetype>(index)] += sort.descending ? " ▼" : " ▲";
        }
    }
    return headings;
}

} // namespace app
