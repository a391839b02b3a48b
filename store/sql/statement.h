#pragma once

#include "store/sql/connection.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <string_view>

namespace database::sql {

class ConnectionDriver;
class StatementDriver;

// One prepared statement with '?' or '?N' placeholders (translated once to $N for PostgreSQL).
//
// Bound values: null QVariant -> NULL, bool and integers -> integer, double -> real,
// QByteArray -> blob (bytea), anything else -> its text. Unbound parameters are NULL.
// Read values: NULL -> null QVariant, integers and booleans -> qlonglong, real and numeric ->
// double, blob (bytea) -> QByteArray, anything else -> QString, the same on both backends. On
// PostgreSQL a bare parameter whose type the statement does not fix (SELECT ?) reads back as text.
class Statement
{
public:
    Statement(Connection& connection, const char* sql);
    Statement(Connection& connection, std::string_view sql);
    Statement(Connection& connection, const QString& sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    int parameter_count() const;
    // index is 1-based.
    void bind(int index, const QVariant& value);
    void bind_values(const QVariantList& values);

    // Runs the statement or moves to its next row; true while a row is there.
    bool execute_step();
    // Runs the statement to its end; returns the connection's changes().
    int exec();
    bool has_row() const;

    // The current row's value; index is 0-based.
    QVariant column(int index) const;
    QVariant column(const char* name) const;
    QVariant column(const QString& name) const;
    // The same as column(index).isNull(), .toString(), .toLongLong() and .toDouble(), for long
    // reads: most cells are read straight from the backend without a QVariant.
    bool column_is_null(int index) const;
    QString column_text(int index) const;
    qint64 column_int64(int index) const;
    double column_double(int index) const;
    int column_count() const;
    QString column_name(int index) const;
    // -1 when there is no such column.
    int column_index(const QString& name) const;

    // Back to before the first step; the bound values stay.
    void reset();
    // Every parameter back to NULL.
    void clear_bindings();

private:
    void check_cell(int index) const;

    Backend m_backend;
    ConnectionDriver* m_connection;
    std::unique_ptr<StatementDriver> m_driver;
    mutable QHash<QString, int> m_column_indexes;
    // The current row's column count, -1 without a row: asked once a row rather than once a cell.
    int m_row_columns = -1;
};

} // namespace database::sql
