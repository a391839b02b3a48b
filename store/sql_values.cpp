#include "store/sql_values.h"

namespace database {

Row row_from_statement(const sql::Statement& statement)
{
    Row row;
    const int count = statement.column_count();
    for (int index = 0; index < count; ++index) {
        row.insert(statement.column_name(index), statement.column(index));
    }
    return row;
}

QList<Row> query_rows(sql::Connection& connection, const QString& sql, const QVariantList& values)
{
    sql::Statement statement(connection, sql);
    statement.bind_values(values);
    QList<Row> rows;
    while (statement.execute_step()) {
        rows.append(row_from_statement(statement));
    }
    return rows;
}

int execute(sql::Connection& connection, const QString& sql, const QVariantList& values)
{
    sql::Statement statement(connection, sql);
    statement.bind_values(values);
    return statement.exec();
}

} // namespace database
