#include "store/list_reads.h"

#include <SQLiteCpp/Column.h>
#include <atomic>

namespace database {

namespace {

std::atomic<quint64> g_list_reads{0};

} // namespace

quint64 _list_reads()
{
    return g_list_reads.load(std::memory_order_relaxed);
}

void _count_list_read()
{
    g_list_reads.fetch_add(1, std::memory_order_relaxed);
}

QString _cell_text(const SQLite::Statement& statement, int column)
{
    const SQLite::Column cell = statement.getColumn(column);
    if (cell.isNull()) {
        return {};
    }
    if (cell.isText()) {
        return QString::fromUtf8(cell.getText(), cell.getBytes());
    }
    // Numbers read as the key/value records show them, not in SQLite's own text form.
    return column_value(cell).toString();
}

double _cell_amount(const SQLite::Statement& statement, int column)
{
    const SQLite::Column cell = statement.getColumn(column);
    if (cell.isInteger() || cell.isFloat()) {
        return cell.getDouble();
    }
    return column_value(cell).toDouble();
}

} // namespace database
