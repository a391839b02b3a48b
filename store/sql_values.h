#pragma once

#include "store/sql/connection.h"
#include "store/sql/statement.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Conversions between result rows and the key/value records the rest of the program passes around.
namespace database {

using Row = QVariantMap;

// The current result row addressed by column name: NULL -> null QVariant, integers -> qlonglong,
// reals -> double, text -> QString.
Row row_from_statement(const sql::Statement& statement);
// Runs the query (values bound 1..n) and returns all rows.
QList<Row> query_rows(sql::Connection& connection, const QString& sql, const QVariantList& values = {});
// Runs a statement with bound values and returns the number of changed rows.
int execute(sql::Connection& connection, const QString& sql, const QVariantList& values = {});
// Runs an INSERT of one row into a table with an `id` and returns the new row's id.
qint64 insert_returning_id(sql::Connection& connection, const QString& sql, const QVariantList& values = {});

} // namespace database
