#include "store/list_reads.h"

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

QString _cell_text(const sql::Statement& statement, int column)
{
    // Numbers read as the key/value records show them; NULL converts to empty text.
    return statement.column_text(column);
}

double _cell_amount(const sql::Statement& statement, int column)
{
    return statement.column_double(column);
}

} // namespace database
