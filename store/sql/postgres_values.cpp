/*
 * Turns QVariants into the parameters libpq sends and result cells back into values. The reading
 * functions first test for NULL, then choose a conversion by the column's type number. The text,
 * integer and double readers parse the usual types straight from libpq's buffer and hand the rest
 * to _postgres_value, so both ways must agree on how each type is read.
 */
#include "store/sql/postgres_values.h"

#include "store/sql/value_kind.h"

#include <QString>

#include <charconv>

namespace database::sql {

namespace {

// Catalogue numbers of the built-in types, fixed across PostgreSQL releases.
constexpr Oid BOOL_OID = 16;
constexpr Oid BYTEA_OID = 17;
constexpr Oid INT8_OID = 20;
constexpr Oid INT2_OID = 21;
constexpr Oid INT4_OID = 23;
constexpr Oid OID_OID = 26;
constexpr Oid FLOAT4_OID = 700;
constexpr Oid FLOAT8_OID = 701;
constexpr Oid NUMERIC_OID = 1700;

// from_chars also reads NaN and Infinity, and ignores the locale that strtod would follow.
template <typename Number> Number parse_number(const char* text, int length)
{
    // A text that does not parse, or is out of range, leaves this at zero, because from_chars
    // writes only on success. Trailing characters are ignored: "12x" gives 12.
    Number number{};
    std::from_chars(text, text + length, number);
    return number;
}

template <typename Number> QVariant number_from(const char* text, int length)
{
    return QVariant(parse_number<Number>(text, length));
}

bool is_whole_number(Oid type)
{
    return type == INT2_OID || type == INT4_OID || type == INT8_OID || type == OID_OID;
}

bool is_real_number(Oid type)
{
    return type == FLOAT4_OID || type == FLOAT8_OID || type == NUMERIC_OID;
}

// The types that _postgres_value reads as text.
bool is_text(Oid type)
{
    // Must exclude every type with its own case in _postgres_value; otherwise _postgres_text would
    // return that type's raw server text.
    return !is_whole_number(type) && !is_real_number(type) && type != BOOL_OID && type != BYTEA_OID;
}

} // namespace

PostgresParameter _postgres_parameter(const QVariant& value)
{
    PostgresParameter parameter;
    // The struct starts out as NULL, so this must be cleared for the other kinds to send their
    // data.
    parameter.is_null = false;
    switch (_value_kind(value)) {
    case ValueKind::Null:
        parameter.is_null = true;
        break;
    case ValueKind::Integer:
        parameter.data = QByteArray::number(value.toLongLong());
        break;
    case ValueKind::Real: {
        // Shortest text that reads back to the same double, whatever the locale.
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value.toDouble());
        // to_chars writes no terminating zero, so the length comes from the end pointer. The
        // longest double, such as -2.2250738585072014e-308, takes 24 characters and fits.
        parameter.data = QByteArray(buffer, static_cast<qsizetype>(written.ptr - buffer));
        break;
    }
    case ValueKind::Text:
        parameter.data = value.toString().toUtf8();
        break;
    case ValueKind::Blob:
        parameter.data = value.toByteArray();
        parameter.binary = true;
        break;
    }
    return parameter;
}

QVariant _postgres_value(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column) != 0) {
        return {};
    }
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case INT2_OID:
    case INT4_OID:
    case INT8_OID:
    case OID_OID:
        return number_from<qlonglong>(text, length);
    case FLOAT4_OID:
    case FLOAT8_OID:
    case NUMERIC_OID:
        return number_from<double>(text, length);
    case BOOL_OID:
        // The server writes t or f; the number matches SQLite, which has no boolean type.
        return QVariant(static_cast<qlonglong>(text[0] == 't' ? 1 : 0));
    case BYTEA_OID: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        // Copies the decoded bytes, so libpq's buffer can be freed next. The cell text \x6869
        // becomes the two bytes "hi".
        QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return QVariant(data);
    }
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

QString _postgres_text(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column) != 0) {
        return {};
    }
    if (is_text(PQftype(result, column))) {
        return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }
    // Going through the value gives a boolean as "1" or "0" rather than the server's "t" or "f".
    return _postgres_value(result, row, column).toString();
}

qint64 _postgres_int64(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column) != 0) {
        return 0;
    }
    if (is_whole_number(PQftype(result, column))) {
        return parse_number<qlonglong>(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }
    // Reals, booleans and text follow QVariant's conversion rules here, not those of a plain cast.
    return _postgres_value(result, row, column).toLongLong();
}

double _postgres_double(const PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column) != 0) {
        return 0.0;
    }
    const Oid type = PQftype(result, column);
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    if (is_real_number(type)) {
        return parse_number<double>(text, length);
    }
    if (is_whole_number(type)) {
        // Whole numbers beyond 2^53 may lose their last digits in a double.
        return static_cast<double>(parse_number<qlonglong>(text, length));
    }
    return _postgres_value(result, row, column).toDouble();
}

} // namespace database::sql
