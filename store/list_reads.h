#pragma once

#include "store/sql/statement.h"

#include <QString>

// What the list readers share: reading cells of a result row into typed fields.
namespace database {

// How many times a list screen's rows were read from the file since the start.
quint64 _list_reads();
void _count_list_read();

// Text of a cell; NULL is empty text.
QString _cell_text(const sql::Statement& statement, int column);
// A cell read as the record readers read it (a NULL or a text that is no number gives 0).
double _cell_amount(const sql::Statement& statement, int column);

} // namespace database
