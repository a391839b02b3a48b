#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <SQLiteCpp/Statement.h>

// Conversions between SQLite values and the key/value records the rest of the program passes around.
namespace database {

using Row = QVariantMap;

// Column value as QVariant: NULL -> null QVariant, INTEGER -> qlonglong, REAL -> double, TEXT -> QString.
QVariant column_value(const SQLite::Column& column);
// The current result row addressed by column name.
Row row_from_statement(const SQLite::Statement& statement);
// Runs the query (values bound 1..n) and returns all rows.
QList<Row> query_rows(SQLite::Database& connection, const QString& sql, const QVariantList& values = {});
// Binds a value (null QVariant -> NULL) at the 1-based index.
void bind_value(SQLite::Statement& statement, int index, const QVariant& value);
void bind_values(SQLite::Statement& statement, const QVariantList& values);
// Runs a statement with bound values and returns the number of changed rows.
int execute(SQLite::Database& connection, const QString& sql, const QVariantList& values = {});

} // namespace database
