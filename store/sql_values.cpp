#include "store/sql_values.h"

#include <stdexcept>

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

qint64 insert_returning_id(sql::Connection& connection, const QString& sql, const QVariantList& values)
{
    // Read with the insert itself: PostgreSQL would need another round trip for lastval().
    sql::Statement statement(connection, sql + QStringLiteral(" RETURNING id"));
    statement.bind_values(values);
    if (!statement.execute_step()) {
        throw std::runtime_error("INSERT ... RETURNING id gave no row");
    }
    const qint64 id = statement.column(0).toLongLong();
    // Stepped to its end, so the insert completes before the statement goes.
    statement.exec();
    return id;
}

} // namespace database
