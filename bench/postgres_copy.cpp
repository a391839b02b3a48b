/*
 * Rebuilds a SQLite database on a PostgreSQL server, schema first and rows second. copy_database()
 * recreates the target, lets init_db() make the tables there, and then, inside one transaction,
 * empties them, copies them one by one and moves the id sequences on. Tables go in foreign key
 * order, parents first, and only columns that both sides have are carried over. The sequences can
 * be set only once the rows are in, and the final vacuum has to wait for the commit.
 */
#include "bench/postgres_copy.h"

#include "store/database.h"
#include "store/sql/connection.h"
#include "store/sql/error.h"
#include "store/sql/statement.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace bench_postgres {

namespace {

using database::sql::Connection;
using database::sql::ConnectionOptions;
using database::sql::Statement;

// Keeps just the first value of each row, as text, so it is meant for queries that select one
// column.
QStringList column_values(Connection& connection, const QString& sql, const QVariantList& values = {})
{
    QStringList result;
    for (const database::Row& row : database::query_rows(connection, sql, values)) {
        result.append(row.first().toString());
    }
    return result;
}

// The server's tables, each after the tables its foreign keys point to (a table's references to
// itself aside), so the copy also holds where the server checks the keys as rows arrive.
QStringList tables_in_key_order(Connection& target)
{
    const QStringList tables =
        column_values(target, "SELECT table_name FROM information_schema.tables "
                              "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                              "ORDER BY table_name");
    // Maps each table to the tables that must be filled before it.
    QHash<QString, QSet<QString>> needs;
    for (const database::Row& key : database::query_rows(
             target, "SELECT conrelid::regclass::text AS child, confrelid::regclass::text AS "
                     "parent FROM pg_constraint WHERE contype = 'f'")) {
        if (key.value("child") != key.value("parent")) {
            needs[key.value("child").toString()].insert(key.value("parent").toString());
        }
    }
    QStringList ordered;
    QSet<QString> placed;
    // Each pass places the tables whose parents are all placed. If a points to b, the first pass
    // skips a and places b, and the second places a. A table without foreign keys has an empty set
    // and goes in on the first pass.
    while (ordered.size() < tables.size()) {
        const qsizetype before = ordered.size();
        for (const QString& table : tables) {
            if (!placed.contains(table) &&
                std::all_of(needs[table].cbegin(), needs[table].cend(),
                            [&](const QString& parent) { return placed.contains(parent); })) {
                ordered.append(table);
                placed.insert(table);
            }
        }
        // A pass that places nothing means the remaining tables wait for one another; without this
        // check the loop would never end.
        if (ordered.size() == before) {
            throw std::runtime_error("the tables' foreign keys go round in a circle");
        }
    }
    return ordered;
}

// For table t, columns a and b and 2 rows this gives INSERT INTO t (a,b) VALUES (?,?),(?,?).
// Values must therefore be bound row by row, in column order.
QString insert_sql(const QString& table, const QStringList& columns, int rows)
{
    const QString one = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(',') + ')';
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table, columns.join(','), QStringList(rows, one).join(','));
}

// Multi-row INSERTs of some thousands of values each: one round trip per batch, not per row.
qint64 copy_table(Connection& source, Connection& target, const QString& table)
{
    const QStringList server_columns = column_values(
        target,
        "SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
        "AND table_name = ? ORDER BY ordinal_position",
        {table});
    QSet<QString> file_columns;
    for (const database::Row& column : database::query_rows(source, "PRAGMA table_info(" + table + ")")) {
        file_columns.insert(column.value("name").toString());
    }
    // Columns found on one side only are left out, and the server fills its own extra ones with
    // their defaults. A table the file lacks has no columns in common and copies nothing.
    QStringList columns;
    for (const QString& column : server_columns) {
        if (file_columns.contains(column)) {
            columns.append(column);
        }
    }
    if (columns.isEmpty()) {
        return 0;
    }
    // Holds a statement to 30,000 values, below the 65,535 parameters PostgreSQL takes, and to
    // 1000 rows. With 12 columns, 2500 is cut to 1000; with 60 columns it is 500.
    const int batch = std::clamp(30000 / static_cast<int>(columns.size()), 1, 1000);
    // Prepared once and used again for every full batch.
    Statement full(target, insert_sql(table, columns, batch));
    Statement read(source, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(','), table));
    QVariantList values;
    values.reserve(batch * columns.size());
    qint64 copied = 0;
    int pending = 0;
    while (read.execute_step()) {
        for (int index = 0; index < columns.size(); ++index) {
            values.append(read.column(index));
        }
        if (++pending == batch) {
            full.reset();
            full.bind_values(values);
            full.exec();
            values.clear();
            copied += pending;
            pending = 0;
        }
    }
    // The rows left over need a statement of their own length: 2500 rows in batches of 1000 make
    // two full inserts and one of 500.
    if (pending > 0) {
        Statement rest(target, insert_sql(table, columns, pending));
        rest.bind_values(values);
        rest.exec();
        copied += pending;
    }
    return copied;
}

// Rows inserted with their ids do not advance the sequence behind an identity column, so the next
// ordinary insert would repeat an id. The false makes the given number itself the next one handed
// out: 50001 after a largest id of 50000, and 1 for an empty table.
void follow_largest_ids(Connection& target)
{
    for (const database::Row& identity :
         database::query_rows(target, "SELECT table_name, column_name FROM information_schema.columns "
                                      "WHERE table_schema = current_schema() AND is_identity = 'YES'")) {
        const QString table = identity.value("table_name").toString();
        const QString column = identity.value("column_name").toString();
        target.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                   "COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)")
                        .arg(table, column));
    }
}

} // namespace

QString copy_database(const Server& server, const QString& sqlite_path, const QString& database)
{
    {
        Connection admin(ConnectionOptions::postgres_server(server.url()));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        // Binary collation, as SQLite orders text.
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                                  "LC_CTYPE 'C'")
                       .arg(database));
    }
    const QString url = server.url(database);
    // init_db() finds its database through this variable, so it points at the new one just for
    // that call. Whether it was set is remembered separately, because qgetenv() returns an empty
    // value both for an unset variable and for an empty one.
    const bool had_url = qEnvironmentVariableIsSet(database::DATABASE_URL_VARIABLE);
    const QByteArray previous = qgetenv(database::DATABASE_URL_VARIABLE);
    qputenv(database::DATABASE_URL_VARIABLE, url.toUtf8());
    database::init_db();
    if (had_url) {
        qputenv(database::DATABASE_URL_VARIABLE, previous);
    } else {
        qunsetenv(database::DATABASE_URL_VARIABLE);
    }

    Connection source(ConnectionOptions::sqlite_file(sqlite_path, database::sql::OPEN_READONLY));
    Connection target(ConnectionOptions::postgres_server(url));
    const QStringList tables = tables_in_key_order(target);
    // Tried before the transaction starts: in PostgreSQL a refused statement inside one would make
    // every later statement fail until a rollback.
    try {
        // A superuser may switch the keys' and triggers' checks off for the load; the key order
        // above covers everyone else.
        target.exec("SET session_replication_role = replica");
    } catch (const database::sql::Error&) {
    }
    database::sql::Transaction transaction(target);
    // init_db's default rows give way to the file's own.
    target.exec(QStringLiteral("TRUNCATE %1 CASCADE").arg(tables.join(',')));
    for (const QString& table : tables) {
        copy_table(source, target, table);
    }
    follow_largest_ids(target);
    // Must come before the VACUUM below, which PostgreSQL refuses to run inside a transaction.
    transaction.commit();
    target.exec("RESET session_replication_role");
    // A shop's database has long been vacuumed by the time it holds ten years: the visibility map
    // lets index-only scans skip the table, and the statistics are there.
    target.exec("VACUUM (ANALYZE)");
    return url;
}

} // namespace bench_postgres
