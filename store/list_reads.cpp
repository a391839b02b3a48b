#include "store/list_reads.h"

#include <SQLiteCpp/Column.h>
#include <atomic>
#include <sqlite3.h>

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
    // The type asked once: every question to SQLite takes its connection's lock, and a list asks
    // hundreds of thousands of them.
    const SQLite::Column cell = statement.getColumn(column);
    const int type = cell.getType();
    if (type == SQLITE_NULL) {
        return {};
    }
    if (type == SQLITE3_TEXT) {
        return QString::fromUtf8(cell.getText(), cell.getBytes());
    }
    // Numbers read as the key/value records show them, not in SQLite's own text form.
    return column_value(cell).toString();
}

double _cell_amount(const SQLite::Statement& statement, int column)
{
    const SQLite::Column cell = statement.getColumn(column);
    const int type = cell.getType();
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        return cell.getDouble();
    }
    return column_value(cell).toDouble();
}

} // namespace database
