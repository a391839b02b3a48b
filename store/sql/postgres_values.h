#pragma once

#include <QByteArray>
#include <QVariant>

#include <libpq-fe.h>

namespace database::sql {

// A parameter as libpq sends it: text, except a blob, sent as binary bytea.
struct PostgresParameter
{
    QByteArray data;
    bool is_null = true;
    bool binary = false;
};

PostgresParameter _postgres_parameter(const QVariant& value);
// A result cell (text format) read as SQLite's would be: integers and booleans as qlonglong, real
// and numeric as double, bytea as QByteArray, the rest as QString.
QVariant _postgres_value(const PGresult* result, int row, int column);
// The same cell converted as _postgres_value(...).toString(), .toLongLong() and .toDouble()
// convert it, without the QVariant for the usual types.
QString _postgres_text(const PGresult* result, int row, int column);
qint64 _postgres_int64(const PGresult* result, int row, int column);
double _postgres_double(const PGresult* result, int row, int column);

} // namespace database::sql
