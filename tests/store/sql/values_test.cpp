/*
 * Writes values through bound parameters or selects them as literals, then checks that each cell
 * comes back with the right value, type and nullness on every backend the suite is instantiated
 * for. Data goes in through an insert into the samples table and out through a select stepped row
 * by row. The typed column reads are held to the QVariant read of the same cell, so the two ways
 * of reading cannot drift apart. Other cases cover how placeholders are recognised, how statements
 * share one connection, and how tables and columns are looked up.
 */
#include "tests/store/sql/backend_fixture.h"

#include <QByteArray>

#include <limits>
#include <vector>

namespace sql_test {

namespace {

class ValuesTest : public BackendTest
{
};

UV_INSTANTIATE_BACKENDS(ValuesTest);

// One cell to write and read back. The bound and expected values differ where storage widens the
// type: an int 42 returns as a qlonglong 42, and true returns as a qlonglong 1.
struct RoundTrip
{
    const char* name;
    const char* column;
    QVariant bound;
    QVariant expected;
};

// Holds all 256 byte values once, in order. The zero byte would cut the blob short if it were
// handled as a C string, and the bytes from 0x80 up are not valid UTF-8 in this order, so a pass
// through text would change them.
QByteArray every_byte()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

std::vector<RoundTrip> round_trips()
{
    // The 64-bit limits show any detour through double: the biggest value would round up to 2^63,
    // which no longer fits a qlonglong.
    const qlonglong biggest = std::numeric_limits<qlonglong>::max();
    const qlonglong smallest = std::numeric_limits<qlonglong>::min();
    const QString cyrillic = QString::fromUtf8("Кружка «Белая» × 2 — ёЁ, 12,5 ₽");
    // Everything here is SQL syntax outside a bound value: placeholders in three styles, both
    // kinds of quote, a backslash and two comment openers. The printer sign lies beyond the 16-bit
    // range, so it takes a surrogate pair in QString and four bytes in UTF-8.
    const QString marks = QString::fromUtf8("it's ? a \\ \"quote\" ?1 $1 -- /* 🖨");
    // A null is expected as an invalid QVariant whatever the column. The empty blob is expected as
    // a default QByteArray, which compares equal to an empty one, so that case checks the type and
    // the emptiness but not the nullness of the array.
    return {
        {"null integer", "whole", QVariant(), QVariant()},
        {"null real", "ratio", QVariant(), QVariant()},
        {"null text", "label", QVariant(), QVariant()},
        {"null blob", "data", QVariant(), QVariant()},
        {"int", "whole", QVariant(42), QVariant(qlonglong(42))},
        {"biggest integer", "whole", QVariant(biggest), QVariant(biggest)},
        {"smallest integer", "whole", QVariant(smallest), QVariant(smallest)},
        {"small integer", "small", QVariant(-32768), QVariant(qlonglong(-32768))},
        {"true", "flag", QVariant(true), QVariant(qlonglong(1))},
        {"false", "flag", QVariant(false), QVariant(qlonglong(0))},
        {"tenth", "ratio", QVariant(0.1), QVariant(0.1)},
        {"third", "ratio", QVariant(1.0 / 3.0), QVariant(1.0 / 3.0)},
        {"huge negative", "ratio", QVariant(-1.5e300), QVariant(-1.5e300)},
        {"whole double", "ratio", QVariant(12.0), QVariant(12.0)},
        {"price", "price", QVariant(12.5), QVariant(12.5)},
        {"cyrillic", "label", QVariant(cyrillic), QVariant(cyrillic)},
        {"quotes and marks", "label", QVariant(marks), QVariant(marks)},
        {"empty text", "label", QVariant(QString("")), QVariant(QString(""))},
        {"every byte", "data", QVariant(every_byte()), QVariant(every_byte())},
        {"empty blob", "data", QVariant(QByteArray("")), QVariant(QByteArray())},
    };
}

// One insert statement serves every case. Each case binds a single column, leaves the other six
// null and reads back only that column from its own row.
TEST_P(ValuesTest, BoundValuesReadBackWithTheirTypes)
{
    Connection connection = open();
    Statement insert(connection, "INSERT INTO samples (whole, small, ratio, price, label, flag, data) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)");
    const QStringList columns = {"whole", "small", "ratio", "price", "label", "flag", "data"};
    for (const RoundTrip& row : round_trips()) {
        SCOPED_TRACE(row.name);
        insert.reset();
        // Drops the value the previous case bound to its column, so that it is not written again
        // beside this one.
        insert.clear_bindings();
        // The list counts from 0 and parameters from 1: "label" is at index 4 and so is parameter
        // 5. A column missing from the list would give -1 + 1 = 0, which bind() rejects.
        insert.bind(static_cast<int>(columns.indexOf(row.column)) + 1, row.bound);
        insert.exec();
        const qint64 id = connection.last_insert_id();

        // A column name cannot be a bound parameter, so it is put into the SQL text. It comes from
        // the fixed cases above.
        Statement read(connection, QStringLiteral("SELECT %1 FROM samples WHERE id = ?").arg(row.column));
        read.bind(1, id);
        ASSERT_TRUE(read.execute_step());
        const QVariant value = read.column(0);
        // The type needs its own check, because QVariant equality converts between numeric types:
        // an int 42 equals a qlonglong 42.
        EXPECT_EQ(value.typeId(), row.expected.typeId()) << value.typeName();
        EXPECT_EQ(value, row.expected);
        EXPECT_FALSE(read.execute_step());
    }
}

TEST_P(ValuesTest, ColumnTypesReadAsOnSqlite)
{
    // The same row from each backend's own types: every integer and boolean a qlonglong, every
    // real and numeric a double.
    Connection connection = open();
    // The fractions 1.5, 2.5 and 3.25 are exact in binary, so the float4 column widens to double
    // without a rounding difference. A value such as 0.1 would not compare equal after float4.
    Statement query(connection, on_postgres()
                                    ? "SELECT 1::int2 AS a, 2::int4 AS b, 3::int8 AS c, 1.5::float4 AS d, "
                                      "2.5::float8 AS e, 3.25::numeric AS f, true AS g, 'x'::varchar AS h, "
                                      "'y'::text AS i, '\\x00ff'::bytea AS j, NULL AS k"
                                    : "SELECT 1 AS a, 2 AS b, 3 AS c, 1.5 AS d, 2.5 AS e, 3.25 AS f, 1 AS g, "
                                      "'x' AS h, 'y' AS i, x'00ff' AS j, NULL AS k");
    // The blob's length is given because its first byte is zero; without it the array would end
    // there and be empty.
    const QVariantList expected = {
        qlonglong(1), qlonglong(2), qlonglong(3), 1.5,          2.5,
        3.25,         qlonglong(1), QString("x"), QString("y"), QByteArray("\x00\xff", 2),
        QVariant()};
    // The column count is known before the first step.
    ASSERT_EQ(query.column_count(), expected.size());
    ASSERT_TRUE(query.execute_step());
    for (int index = 0; index < query.column_count(); ++index) {
        const QString name = query.column_name(index);
        SCOPED_TRACE(name.toStdString());
        // The aliases are consecutive letters, so index 0 is "a" and index 10 is "k".
        EXPECT_EQ(name, QString(QChar('a' + index)));
        EXPECT_EQ(query.column(index).typeId(), expected.at(index).typeId());
        EXPECT_EQ(query.column(index), expected.at(index));
        EXPECT_EQ(query.column(name), query.column(index));
    }
    EXPECT_THROW(query.column("missing"), Error);
    // The columns run from 0 to 10, which makes 11 the first index past the end.
    EXPECT_THROW(query.column(11), Error);
    EXPECT_FALSE(query.execute_step());
    // Once a step has returned false there is no current row, so even a valid index throws.
    EXPECT_THROW(query.column(0), Error);
}

// Every cell of the current row read both ways: the typed reads give what the QVariant gives.
void expect_typed_reads_as_variants(const Statement& query)
{
    for (int index = 0; index < query.column_count(); ++index) {
        SCOPED_TRACE(query.column_name(index).toStdString());
        const QVariant value = query.column(index);
        EXPECT_EQ(query.column_is_null(index), value.isNull());
        const QString text = query.column_text(index);
        EXPECT_EQ(text, value.toString());
        // Checked apart from the text itself, since QString treats a null and an empty string as
        // equal.
        EXPECT_EQ(text.isNull(), value.toString().isNull());
        // Text that is not a number converts to 0 in QVariant, and the typed reads must give the
        // same 0 instead of throwing.
        EXPECT_EQ(query.column_int64(index), value.toLongLong());
        EXPECT_EQ(query.column_double(index), value.toDouble());
    }
}

TEST_P(ValuesTest, TypedReadsGiveWhatTheVariantGives)
{
    Connection connection = open();
    const qlonglong biggest = std::numeric_limits<qlonglong>::max();
    const qlonglong smallest = std::numeric_limits<qlonglong>::min();
    const QString cyrillic = QString::fromUtf8("Кружка «Белая» × 2 — ёЁ, 12,5 ₽");
    Statement insert(connection, "INSERT INTO samples (label, whole, small, ratio, price, flag, data) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The values follow the insert's column order, label first. The labels cover what a
    // text-to-number conversion can meet: a whole number, a decimal point, a decimal comma,
    // surrounding spaces and plain letters.
    const QList<QVariantList> rows = {
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {cyrillic, biggest, qlonglong(-32768), 0.1, 12.5, true, QByteArray("abc")},
        {QString(""), smallest, qlonglong(7), -1.5e300, 0.25, false, QByteArray("")},
        {QString("42"), qlonglong(0), qlonglong(1), 12.0, 1234567890.12, true, QByteArray("\xd0\x96", 2)},
        {QString("2.5"), qlonglong(-1), qlonglong(0), 1.0 / 3.0, 0.0, false, QVariant()},
        {QString("12,5"), qlonglong(9007199254740993), qlonglong(2), 1e-300, -0.5, true, QVariant()},
        {QString(" 17 "), qlonglong(3), qlonglong(3), 2.5, 3.0, false, QVariant()},
        {QString("abc"), qlonglong(4), qlonglong(4), -0.0, 1.0, true, QVariant()},
    };
    for (const QVariantList& row : rows) {
        insert.reset();
        // Every row supplies all seven values, so nothing bound for the row before can remain.
        insert.bind_values(row);
        insert.exec();
    }

    Statement query(connection,
                    "SELECT id, label, whole, small, ratio, price, flag, data FROM samples ORDER BY id");
    int read = 0;
    while (query.execute_step()) {
        SCOPED_TRACE(read);
        expect_typed_reads_as_variants(query);
        ++read;
    }
    // Without this count, a query that returned no rows or stopped early would pass unnoticed.
    EXPECT_EQ(read, rows.size());

    // The values themselves, for the cells the lists read most.
    Statement one(connection, "SELECT label, whole, ratio, price FROM samples ORDER BY id");
    ASSERT_TRUE(one.execute_step());
    EXPECT_TRUE(one.column_is_null(0));
    EXPECT_TRUE(one.column_text(0).isNull());
    // A null reads as 0 here and as 0.0 below, so only column_is_null() tells it from a stored
    // zero.
    EXPECT_EQ(one.column_int64(1), 0);
    EXPECT_EQ(one.column_double(2), 0.0);
    ASSERT_TRUE(one.execute_step());
    EXPECT_FALSE(one.column_is_null(0));
    EXPECT_EQ(one.column_text(0), cyrillic);
    EXPECT_EQ(one.column_int64(1), biggest);
    EXPECT_EQ(one.column_text(1), QString("9223372036854775807"));
    EXPECT_EQ(one.column_double(2), 0.1);
    EXPECT_EQ(one.column_double(3), 12.5);
    // The text form has no padding zeros, whatever scale the column is declared with.
    EXPECT_EQ(one.column_text(3), QString("12.5"));
    ASSERT_TRUE(one.execute_step());
    // Empty text must not turn into a null on its way through the database.
    EXPECT_FALSE(one.column_is_null(0));
    EXPECT_TRUE(one.column_text(0).isEmpty());
    EXPECT_EQ(one.column_int64(1), smallest);
    EXPECT_EQ(one.column_double(2), -1.5e300);
    ASSERT_TRUE(one.execute_step());
    EXPECT_EQ(one.column_int64(0), 42);
    EXPECT_EQ(one.column_double(0), 42.0);
    EXPECT_EQ(one.column_double(3), 1234567890.12);
    ASSERT_TRUE(one.execute_step());
    EXPECT_EQ(one.column_double(0), 2.5);
    ASSERT_TRUE(one.execute_step());
    // The label is "12,5". A comma is not a decimal separator in this conversion, so the whole
    // text fails and gives 0.0, not 12.
    EXPECT_EQ(one.column_double(0), 0.0);
    // This is 2^53 + 1, the first positive integer a double cannot hold; a read through double
    // would give 9007199254740992.
    EXPECT_EQ(one.column_int64(1), 9007199254740993);
    // Steps over the " 17 " row, which only the comparison with the variants covers; the next step
    // lands on "abc".
    ASSERT_TRUE(one.execute_step());
    ASSERT_TRUE(one.execute_step());
    EXPECT_EQ(one.column_int64(0), 0);
    EXPECT_EQ(one.column_double(0), 0.0);
    EXPECT_FALSE(one.execute_step());
}

TEST_P(ValuesTest, TypedReadsOfEachBackendsOwnTypes)
{
    Connection connection = open();
    // Column i holds '7' so that a text cell can also be read as an integer, and b is negative to
    // check the sign.
    Statement query(connection,
                    on_postgres() ? "SELECT 1::int2 AS a, -2::int4 AS b, 3::int8 AS c, 1.5::float4 AS d, "
                                    "2.5::float8 AS e, 3.25::numeric AS f, true AS g, 'x'::varchar AS h, "
                                    "'7'::text AS i, '\\x00ff'::bytea AS j, NULL AS k"
                                  : "SELECT 1 AS a, -2 AS b, 3 AS c, 1.5 AS d, 2.5 AS e, 3.25 AS f, 1 AS g, "
                                    "'x' AS h, '7' AS i, x'00ff' AS j, NULL AS k");
    ASSERT_TRUE(query.execute_step());
    expect_typed_reads_as_variants(query);
    EXPECT_EQ(query.column_int64(1), -2);
    EXPECT_EQ(query.column_double(5), 3.25);
    EXPECT_EQ(query.column_int64(6), 1);
    EXPECT_EQ(query.column_text(7), QString("x"));
    EXPECT_EQ(query.column_int64(8), 7);
    EXPECT_TRUE(query.column_is_null(10));
    EXPECT_FALSE(query.column_is_null(9));
    EXPECT_THROW(query.column_text(11), Error);
    EXPECT_THROW(query.column_int64(-1), Error);
    EXPECT_FALSE(query.execute_step());
    // After the last row each typed read throws, so a caller cannot mistake the missing row for a
    // null or a zero.
    EXPECT_THROW(query.column_text(0), Error);
    EXPECT_THROW(query.column_int64(0), Error);
    EXPECT_THROW(query.column_double(0), Error);
    EXPECT_THROW(query.column_is_null(0), Error);
}

TEST_P(ValuesTest, TypedReadsOfRowsKeptWhileOtherStatementsRun)
{
    // On PostgreSQL the rows after a write on the same connection are read from kept values.
    Connection connection = open();
    const QString cyrillic = QString::fromUtf8("Печать ёЁ");
    // Produces 300 rows without a table, each with an integer, a fraction, a text and a null.
    Statement numbers(connection,
                      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) "
                      "SELECT x, x * 0.5, CAST(? AS TEXT) || x, NULL FROM n");
    numbers.bind(1, cyrillic);
    Statement insert(connection, "INSERT INTO samples (whole) VALUES (?)");
    qlonglong expected = 0;
    while (numbers.execute_step()) {
        ++expected;
        SCOPED_TRACE(expected);
        ASSERT_EQ(numbers.column_int64(0), expected);
        EXPECT_EQ(numbers.column_double(1), static_cast<double>(expected) * 0.5);
        EXPECT_EQ(numbers.column_text(2), cyrillic + QString::number(expected));
        EXPECT_TRUE(numbers.column_is_null(3));
        expect_typed_reads_as_variants(numbers);
        // The write comes after row 10 has been checked, so rows 1 to 10 are read before it and 11
        // to 300 after it, all by the same checks. The next row must be 11, with none lost or
        // repeated.
        if (expected == 10) {
            insert.bind(1, expected);
            EXPECT_EQ(insert.exec(), 1);
        }
    }
    EXPECT_EQ(expected, 300);
}

TEST_P(ValuesTest, PlaceholdersInsideQuotesAndCommentsStayText)
{
    Connection connection = open();
    // Only three of the question marks are placeholders. The first is parameter 1, ?2 names
    // parameter 2, and the last plain one takes the next number, 3. The others sit in a string, a
    // quoted alias or the trailing comment.
    Statement query(connection,
                    "SELECT '?' AS \"a?\", ? AS b, 'it''s ? /* ? */' AS c, ?2 AS d, ? AS e -- ?\n");
    ASSERT_EQ(query.parameter_count(), 3);
    query.bind(1, QString("one"));
    query.bind(2, QString("two"));
    query.bind(3, QString("three"));
    EXPECT_THROW(query.bind(4, QString("four")), Error);
    EXPECT_THROW(query.bind(0, QString("none")), Error);
    ASSERT_TRUE(query.execute_step());
    EXPECT_EQ(query.column_name(0), QString("a?"));
    const QStringList expected = {"?", "one", "it's ? /* ? */", "two", "three"};
    for (int index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(query.column(index).toString(), expected.at(index)) << "column " << index;
    }
}

TEST_P(ValuesTest, RowsReadOneByOneWhileOtherStatementsRun)
{
    const char* const COUNT_TO_2000 =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) SELECT x FROM n";
    Connection connection = open();
    {
        Statement numbers(connection, COUNT_TO_2000);
        qlonglong expected = 0;
        while (numbers.execute_step()) {
            // The assertion ends the test at the first wrong row instead of reporting up to 2000
            // failures.
            ASSERT_EQ(numbers.column(0), QVariant(++expected));
        }
        EXPECT_EQ(expected, 2000);
    }
    {
        // Writing on the same connection halfway through a read, as the migrations do.
        Statement numbers(connection, COUNT_TO_2000);
        Statement insert(connection, "INSERT INTO samples (whole) VALUES (?)");
        qlonglong expected = 0;
        while (numbers.execute_step()) {
            ASSERT_EQ(numbers.column("x"), QVariant(++expected));
            if (expected % 100 == 0) {
                // The statement has already run for an earlier hundred, so it is reset before it
                // is bound and run again.
                insert.reset();
                insert.bind(1, expected);
                EXPECT_EQ(insert.exec(), 1);
            }
        }
        EXPECT_EQ(expected, 2000);
        // Rows 100, 200 and so on up to 2000 were written: 100 * (1 + ... + 20) = 21000.
        EXPECT_EQ(scalar(connection, "SELECT sum(whole) FROM samples").toLongLong(), 100 * (20 * 21 / 2));
    }
    {
        // A read left halfway, reset, or dropped, leaves the connection free.
        Statement numbers(connection, COUNT_TO_2000);
        ASSERT_TRUE(numbers.execute_step());
        ASSERT_TRUE(numbers.execute_step());
        numbers.reset();
        ASSERT_TRUE(numbers.execute_step());
        // Two rows had been read before the reset, so a read that merely carried on would give 3
        // here.
        EXPECT_EQ(numbers.column(0), QVariant(qlonglong(1)));
        // Starts while the first statement still stands on a row; both are then destroyed with
        // most of their rows unread.
        Statement other(connection, COUNT_TO_2000);
        ASSERT_TRUE(other.execute_step());
    }
    // The 20 rows are those of the halfway writes, and the delete also shows that the two dropped
    // reads do not block the connection.
    EXPECT_EQ(connection.exec("DELETE FROM samples"), 20);
}

TEST_P(ValuesTest, TablesAndColumnsAreFound)
{
    Connection connection = open();
    connection.exec("CREATE VIEW sample_labels AS SELECT label FROM samples");
    EXPECT_TRUE(connection.table_exists("samples"));
    EXPECT_FALSE(connection.table_exists("sample_labels"));
    EXPECT_FALSE(connection.table_exists("missing"));
    EXPECT_TRUE(connection.column_exists("samples", "price"));
    EXPECT_FALSE(connection.column_exists("samples", "missing"));
    // A missing table gives a plain false, not an error.
    EXPECT_FALSE(connection.column_exists("missing", "price"));
}

} // namespace

} // namespace sql_test
