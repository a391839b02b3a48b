/*
 * Carries values between QVariant and SQLite in both directions and runs statements on top of
 * that. Parameters are bound from a list, then the statement is either stepped through to collect
 * rows by column name or executed for its change count. Errors from SQLite leave as exceptions.
 */
#include "store/sql_values.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace database {

QVariant column_value(const SQLite::Column& column)
{
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(column.getInt64()));
    case SQLITE_FLOAT:
        return QVariant(column.getDouble());
    case SQLITE_TEXT:
        // The byte length is passed along, so text with an embedded zero character is not cut
        // short.
        return QVariant(QString::fromUtf8(column.getText(), column.getBytes()));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(column.getBlob()), column.getBytes()));
    default:
        return QVariant();
    }
}

Row row_from_statement(const SQLite::Statement& statement)
{
    Row row;
    const int count = statement.getColumnCount();
    for (int index = 0; index < count; ++index) {
        // Two result columns with the same name share one key, and the later one wins; joins need
        // aliases to keep both.
        row.insert(QString::fromUtf8(statement.getColumnName(index)), column_value(statement.getColumn(index)));
    }
    return row;
}

void bind_value(SQLite::Statement& statement, int index, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        statement.bind(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // SQLite has no boolean type, so true and false are stored as 1 and 0.
        statement.bind(index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        statement.bind(index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        statement.bind(index, bytes.constData(), static_cast<int>(bytes.size()));
        break;
    }
    // QString values take this branch too, as does every type not listed above, in its text form.
    default:
        statement.bind(index, value.toString().toStdString());
        break;
    }
}

void bind_values(SQLite::Statement& statement, const QVariantList& values)
{
    for (int index = 0; index < values.size(); ++index) {
        // SQLite numbers parameters from 1, so the value at list position 0 goes to parameter 1.
        // Parameters left without a value stay NULL.
        bind_value(statement, index + 1, values.at(index));
    }
}

QList<Row> query_rows(SQLite::Database& connection, const QString& sql, const QVariantList& values)
{
    SQLite::Statement statement(connection, sql.toStdString());
    bind_values(statement, values);
    QList<Row> rows;
    while (statement.executeStep()) {
        rows.append(row_from_statement(statement));
    }
    return rows;
}

int execute(SQLite::Database& connection, const QString& sql, const QVariantList& values)
{
    SQLite::Statement statement(connection, sql.toStdString());
    bind_values(statement, values);
    // exec() raises when the statement returns a row, so a SELECT belongs in query_rows.
    return statement.exec();
}

} // namespace database
