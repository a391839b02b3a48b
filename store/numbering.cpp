#include "store/numbering.h"

#include "base/clock.h"
#include "store/dialect.h"
#include "store/sql/advisory_lock.h"
#include "store/sql/statement.h"
#include "store/sql_values.h"
#include "store/store_helpers.h"

namespace database {

namespace {

// Keys no other lock of the program takes ("uv_num" and a kind letter).
constexpr qint64 ORDER_NUMBERS_LOCK_KEY = 0x75765f6e756d6f;
constexpr qint64 PROPOSAL_NUMBERS_LOCK_KEY = 0x75765f6e756d70;

QString sequence_text(qint64 sequence)
{
    return QStringLiteral("%1").arg(sequence, 4, 10, QChar('0'));
}

// `table` and `column` are fixed names from this file, never outside input.
QString next_number(sql::Connection* connection, const QString& kind_prefix, const char* table,
                    const char* column)
{
    const QString prefix = kind_prefix + QString::number(app_clock::today().year()) + '-';
    return _with_connection(connection, [&](sql::Connection& db) {
        // LIKE lets the prefix's Latin letters match in either case, so hand-typed lower-case
        // numbers of the year take part; MAX compares them as text.
        const QList<Row> rows =
            query_rows(db,
                       QStringLiteral("SELECT MAX(%1) AS greatest FROM %2 WHERE %3")
                           .arg(column, table, _like(db, QString::fromLatin1(column), QStringLiteral("?"))),
                       {prefix + '%'});
        const QVariant greatest = rows.isEmpty() ? QVariant() : rows.first().value("greatest");
        qint64 sequence = 1;
        if (!greatest.isNull()) {
            const QString text = greatest.toString();
            bool ok = false;
            const qint64 last = text.mid(text.lastIndexOf('-') + 1).toLongLong(&ok);
            if (ok) {
                sequence = last + 1;
            }
        }
        // Past 9999, or with hand-typed numbers, the text maximum can point at a taken number.
        sql::Statement taken(
            db, QStringLiteral("SELECT 1 FROM %2 WHERE %1 = ?").arg(column, table).toStdString());
        while (true) {
            const QString candidate = prefix + sequence_text(sequence);
            taken.reset();
            taken.bind(1, candidate);
            if (!taken.execute_step()) {
                return candidate;
            }
            ++sequence;
        }
    });
}

} // namespace

QString generate_order_number(sql::Connection* connection)
{
    return next_number(connection, QStringLiteral("UV-"), "orders", "order_number");
}

QString generate_proposal_number(sql::Connection* connection)
{
    return next_number(connection, QStringLiteral("KP-"), "proposals", "proposal_number");
}

void _lock_document_numbers(sql::Connection& connection, const QString& kind)
{
    sql::AdvisoryLock lock(connection, kind == QLatin1String("proposal") ? PROPOSAL_NUMBERS_LOCK_KEY
                                                                         : ORDER_NUMBERS_LOCK_KEY);
}

} // namespace database
