/*
 * Copies table rows from one database into another, SQLite or PostgreSQL on either side, and
 * prepares and finishes the target around the copy. _shared_tables chooses the tables and puts
 * referenced ones first; _clear_tables walks that list backwards on SQLite and _copy_rows walks it
 * forwards, so both need the same list. _continue_identities belongs after the copy, because it
 * reads the highest ids found there. Nothing here begins or commits a transaction: the caller
 * holds one around the steps if they are to succeed or fail together.
 */
#include "store/table_copy.h"

#include "store/change_tracking.h"
#include "store/sql/statement.h"
#include "store/sql_values.h"
#include "store/stored_files_store.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace database {

namespace {

bool on_sqlite(const sql::Connection& connection)
{
    return connection.backend() == sql::Backend::SQLite;
}

// Names come from the databases' own catalogues, never from the user, and are quoted all the same.
QString quoted(QString name)
{
    // A quote inside a name is doubled, as SQL asks: a"b becomes "a""b".
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QStringList quoted_list(const QStringList& names)
{
    QStringList result;
    for (const QString& name : names) {
        result.append(quoted(name));
    }
    return result;
}

QStringList first_column(sql::Connection& connection, const QString& sql, const QVariantList& values = {})
{
    sql::Statement query(connection, sql);
    query.bind_values(values);
    QStringList result;
    while (query.execute_step()) {
        result.append(query.column_text(0));
    }
    return result;
}

// Generated columns take no value of their own.
QStringList table_columns(sql::Connection& connection, const QString& table)
{
    return on_sqlite(connection)
               ? first_column(connection, "SELECT name FROM pragma_table_info(?) ORDER BY cid", {table})
               : first_column(connection,
                              "SELECT column_name FROM information_schema.columns WHERE table_schema = "
                              "current_schema() AND table_name = ? AND is_generated = 'NEVER' ORDER BY "
                              "ordinal_position",
                              {table});
}

// One column pair of a foreign key; a key over two columns gives two of these.
struct Reference
{
    QString column;
    QString referenced_table;
    QString referenced_column;
};

QList<Reference> table_references(sql::Connection& connection, const QString& table)
{
    // unnest walks conkey and confkey side by side, so a key (a, b) that refers to (x, y) gives
    // the rows a-x and b-y. The aliases are the same in both queries, as the loop below reads the
    // columns by these names.
    const QList<Row> rows =
        on_sqlite(connection)
            ? query_rows(connection,
                         "SELECT \"from\" AS column_name, \"table\" AS referenced_table, \"to\" AS "
                         "referenced_column FROM pragma_foreign_key_list(?)",
                         {table})
            : query_rows(
                  connection,
                  "SELECT a.attname::text AS column_name, dst.relname::text AS referenced_table, "
                  "af.attname::text AS referenced_column FROM pg_constraint c "
                  "JOIN pg_class src ON src.oid = c.conrelid JOIN pg_class dst ON dst.oid = c.confrelid "
                  "JOIN pg_namespace n ON n.oid = src.relnamespace "
                  "CROSS JOIN LATERAL unnest(c.conkey, c.confkey) AS k(attnum, fattnum) "
                  "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = k.attnum "
                  "JOIN pg_attribute af ON af.attrelid = c.confrelid AND af.attnum = k.fattnum "
                  "WHERE c.contype = 'f' AND n.nspname = current_schema() AND src.relname = ?",
                  {table});
    QList<Reference> references;
    for (const Row& row : rows) {
        // SQLite leaves the column out when the reference names only the table: its primary key.
        QString referenced_column = row.value("referenced_column").toString();
        // NULL reads as empty text here. Taking `id` for it holds only while a table referred to
        // in this short form has `id` as its primary key.
        if (referenced_column.isEmpty()) {
            referenced_column = QStringLiteral("id");
        }
        references.append({row.value("column_name").toString(), row.value("referenced_table").toString(),
                           referenced_column});
    }
    return references;
}

// A row that points at another row of its own table (a folder of the catalog) has to follow it,
// as the target checks the reference at once.
std::vector<QVariantList> parents_first(std::vector<QVariantList> rows, int child_column, int key_column)
{
    // Keys are compared as text, so an integer 7 and the text "7" count as the same key.
    QSet<QString> keys;
    for (const QVariantList& row : rows) {
        keys.insert(row[key_column].toString());
    }
    QSet<QString> placed;
    std::vector<QVariantList> ordered;
    ordered.reserve(rows.size());
    std::vector<bool> done(rows.size(), false);
    bool progress = true;
    // Each pass places the rows whose parent is null, not among these rows, or already placed, and
    // the loop ends after a pass that places nothing. Rows 3 (parent 2), 2 (parent 1), 1 (no
    // parent) take three passes, placing 1, then 2, then 3; rows already in parent order take one.
    while (ordered.size() < rows.size() && progress) {
        progress = false;
        for (size_t index = 0; index < rows.size(); ++index) {
            if (done[index]) {
                continue;
            }
            const QVariant& parent = rows[index][child_column];
            const QString parent_key = parent.toString();
            if (parent.isNull() || !keys.contains(parent_key) || placed.contains(parent_key)) {
                ordered.push_back(rows[index]);
                placed.insert(rows[index][key_column].toString());
                done[index] = true;
                progress = true;
            }
        }
    }
    // A cycle: the target refuses it and says so.
    for (size_t index = 0; index < rows.size(); ++index) {
        // Rows that hang below a cycle are left over too, and follow in the order they were read.
        // None is dropped here.
        if (!done[index]) {
            ordered.push_back(rows[index]);
        }
    }
    return ordered;
}

// Two columns and two rows on PostgreSQL give INSERT INTO "t" ("a", "b") OVERRIDING SYSTEM VALUE
// VALUES (?, ?), (?, ?).
QString insert_sql(const sql::Connection& target, const QString& table, const QStringList& columns, int rows)
{
    QStringList marks;
    for (int index = 0; index < columns.size(); ++index) {
        marks.append(QStringLiteral("?"));
    }
    const QString one_row = QLatin1Char('(') + marks.join(", ") + QLatin1Char(')');
    QStringList values;
    for (int index = 0; index < rows; ++index) {
        values.append(one_row);
    }
    // The ids are the source's: an identity column that would rather make its own takes them too.
    const QString overriding = on_sqlite(target) ? QString() : QStringLiteral(" OVERRIDING SYSTEM VALUE");
    // One arg() call fills all four places at once, so a %1 inside a name is not taken for a
    // placeholder.
    return QStringLiteral("INSERT INTO %1 (%2)%3 VALUES %4")
        .arg(quoted(table), quoted_list(columns).join(", "), overriding, values.join(", "));
}

// Writes rows in statements of several rows each: on a server every statement is a round trip.
class RowWriter
{
public:
    // On PostgreSQL a batch has at most 500 rows and about 30000 parameters: 10 columns give 500
    // rows, 100 columns give 300. columns must not be empty, as its size is the divisor.
    RowWriter(sql::Connection& target, const QString& table, const QStringList& columns)
        : m_target(target), m_table(table), m_columns(columns)
    {
        // PostgreSQL takes at most 65535 parameters a statement.
        m_batch_rows = on_sqlite(target) ? 1 : std::max<int>(1, std::min<int>(500, 30000 / columns.size()));
    }

    void add(QVariantList row)
    {
        m_pending.push_back(std::move(row));
        // Sends a batch as soon as it is full, so no more than one batch of rows waits in memory.
        if (static_cast<int>(m_pending.size()) == m_batch_rows) {
            flush();
        }
    }

    // Must be called once more after the last add(), since the destructor sends nothing. 1200 rows
    // in batches of 500 go out as 500 and 500 from add(), and 200 from that last call.
    void flush()
    {
        if (m_pending.empty()) {
            return;
        }
        const int rows = static_cast<int>(m_pending.size());
        // The number of rows is part of the SQL text. The statement for a full batch is prepared
        // once and used again; a shorter rest needs one of its own.
        std::unique_ptr<sql::Statement>& statement = rows == m_batch_rows ? m_full : m_partial;
        if (statement == nullptr) {
            statement =
                std::make_unique<sql::Statement>(m_target, insert_sql(m_target, m_table, m_columns, rows));
        }
        // SQLite refuses new values on a statement that has been stepped and not reset.
        statement->reset();
        // Parameters count from 1 and run on across the rows: with 3 columns, the second row takes
        // 4 to 6. Each row must hold exactly one value per column, or all later values shift.
        int index = 1;
        for (const QVariantList& row : m_pending) {
            for (const QVariant& value : row) {
                statement->bind(index++, value);
            }
        }
        statement->exec();
        m_pending.clear();
        // The next rest may have another number of rows, which this statement's SQL would not fit.
        m_partial.reset();
    }

private:
    // Must outlive the writer, whose prepared statements belong to this connection.
    sql::Connection& m_target;
    QString m_table;
    QStringList m_columns;
    int m_batch_rows = 1;
    std::vector<QVariantList> m_pending;
    std::unique_ptr<sql::Statement> m_full;
    std::unique_ptr<sql::Statement> m_partial;
};

// Copies the columns both tables have, in the target's order. A column only the source has is left
// behind; one only the target has is not named in the INSERT, so it gets its default.
void copy_table(sql::Connection& source, sql::Connection& target, const QString& table)
{
    const QStringList source_columns = table_columns(source, table);
    QStringList columns;
    for (const QString& column : table_columns(target, table)) {
        if (source_columns.contains(column)) {
            columns.append(column);
        }
    }
    if (columns.isEmpty()) {
        return;
    }
    int child_column = -1;
    int key_column = -1;
    // Looks only for a reference from the table to itself. References to other tables are met by
    // the order of the tables, not of the rows. Should there be several, the last one found
    // decides the order.
    for (const Reference& reference : table_references(target, table)) {
        if (reference.referenced_table == table && columns.contains(reference.column) &&
            columns.contains(reference.referenced_column)) {
            child_column = static_cast<int>(columns.indexOf(reference.column));
            key_column = static_cast<int>(columns.indexOf(reference.referenced_column));
        }
    }

    sql::Statement read(
        source, QStringLiteral("SELECT %1 FROM %2").arg(quoted_list(columns).join(", "), quoted(table)));
    RowWriter writer(target, table, columns);
    std::vector<QVariantList> held;
    while (read.execute_step()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int index = 0; index < columns.size(); ++index) {
            row.append(read.column(index));
        }
        // Rows that refer to their own table are all held in memory, as parents_first needs the
        // whole set to order them; other rows go straight to the writer.
        if (child_column >= 0) {
            held.push_back(std::move(row));
        } else {
            writer.add(std::move(row));
        }
    }
    if (child_column >= 0) {
        for (QVariantList& row : parents_first(std::move(held), child_column, key_column)) {
            writer.add(std::move(row));
        }
    }
    writer.flush();
}

} // namespace

// In LIKE a bare _ matches any character, so it is escaped to leave out just the names that begin
// with sqlite_. COLLATE "C" sorts by bytes, as SQLite does by default, so the order does not
// depend on the server's locale.
QStringList _database_tables(sql::Connection& connection)
{
    return on_sqlite(connection)
               ? first_column(connection, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                          "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")
               : first_column(
                     connection,
                     "SELECT table_name FROM information_schema.tables WHERE table_schema = "
                     "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name COLLATE \"C\"");
}

bool _kept_by_each_database(const QString& table)
{
    // The files' bytes stay with the server (and each data folder): a backup would otherwise carry
    // every photo, and a restore would wipe the files of every counter. The change numbers are the
    // database's own: a list that read the old rows learns of the new ones from a fresh number.
    for (const char* own : {STORED_FILES_TABLE, DELETED_ROWS_TABLE, CHANGE_COUNTER_TABLE}) {
        if (table == QLatin1String(own)) {
            return true;
        }
    }
    return false;
}

QStringList _shared_tables(sql::Connection& source, sql::Connection& target)
{
    const QStringList source_tables = _database_tables(source);
    QStringList shared;
    for (const QString& table : _database_tables(target)) {
        if (source_tables.contains(table) && !_kept_by_each_database(table)) {
            shared.append(table);
        }
    }
    // For each table, the shared tables that must come before it. A reference to itself is left
    // out, or the table would wait for itself; so is one to a table that is not shared, which
    // would never be placed.
    QHash<QString, QSet<QString>> needs;
    for (const QString& table : shared) {
        for (const Reference& reference : table_references(target, table)) {
            if (reference.referenced_table != table && shared.contains(reference.referenced_table)) {
                needs[table].insert(reference.referenced_table);
            }
        }
    }
    QStringList ordered;
    // Each pass appends the tables whose needs are all placed. With a, b and c, where b needs c
    // and c needs a, the first pass gives a, c and the second adds b.
    while (ordered.size() < shared.size()) {
        bool progress = false;
        for (const QString& table : shared) {
            if (ordered.contains(table)) {
                continue;
            }
            bool ready = true;
            for (const QString& needed : needs.value(table)) {
                ready = ready && ordered.contains(needed);
            }
            if (ready) {
                ordered.append(table);
                progress = true;
            }
        }
        // Tables that refer to each other in a circle never become ready. They and those that
        // depend on them are appended in name order, which also ends the loop.
        if (!progress) {
            for (const QString& table : shared) {
                if (!ordered.contains(table)) {
                    ordered.append(table);
                }
            }
        }
    }
    return ordered;
}

void _clear_tables(sql::Connection& target, const QStringList& tables)
{
    if (tables.isEmpty()) {
        return;
    }
    if (!on_sqlite(target)) {
        // One statement for all of them, so references between them are no obstacle; a table of the
        // server's alone that refers to one of them makes it fail rather than lose its rows.
        target.exec(QStringLiteral("TRUNCATE %1").arg(quoted_list(tables).join(", ")));
        return;
    }
    // Backwards through the list, so rows that refer to others go before the rows they refer to
    // and a checked reference does not stop the DELETE.
    for (auto table = tables.crbegin(); table != tables.crend(); ++table) {
        target.exec(QStringLiteral("DELETE FROM %1").arg(quoted(*table)));
    }
    // The table exists only once some table was created with AUTOINCREMENT. With its rows gone,
    // the old numbering does not carry over; inserts with given ids then raise the counters again.
    if (target.table_exists(QStringLiteral("sqlite_sequence"))) {
        target.exec("DELETE FROM sqlite_sequence");
    }
}

// Expects the order of _shared_tables and tables already cleared: ids are copied as they are, so a
// row left in the target with the same id would clash.
void _copy_rows(sql::Connection& source, sql::Connection& target, const QStringList& tables)
{
    for (const QString& table : tables) {
        copy_table(source, target, table);
    }
}

void _continue_identities(sql::Connection& target, const QStringList& tables)
{
    // SQLite follows the highest id by itself, also when ids are given in the INSERT.
    if (on_sqlite(target)) {
        return;
    }
    for (const QString& table : tables) {
        // pg_get_serial_sequence reads its first argument as an SQL identifier, hence quote_ident,
        // but takes the column name literally. It gives NULL for a column without a sequence, and
        // attnum > 0 leaves out the system columns.
        const QList<Row> sequences = query_rows(
            target,
            "SELECT a.attname::text AS column_name, pg_get_serial_sequence(quote_ident(c.relname), "
            "a.attname) "
            "AS sequence_name FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n "
            "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relname = ? AND a.attnum > 0 "
            "AND NOT a.attisdropped AND pg_get_serial_sequence(quote_ident(c.relname), a.attname) IS NOT "
            "NULL",
            {table});
        // Rows inserted with given ids do not move the sequence, so the next insert could draw an
        // id already used. A highest id of 41 sets 42; an empty table has no MAX, so COALESCE
        // gives 0 and 1 is set.
        for (const Row& sequence : sequences) {
            // is_called false: the next value taken is exactly this one.
            execute(
                target,
                QStringLiteral("SELECT setval(?::regclass, COALESCE((SELECT MAX(%1) FROM %2), 0) + 1, false)")
                    .arg(quoted(sequence.value("column_name").toString()), quoted(table)),
                {sequence.value("sequence_name")});
        }
    }
}

// PostgreSQL accepts LOCK TABLE only inside a transaction and holds the lock until that ends. This
// mode keeps out readers as well as writers, so no other connection reads the tables half filled.
void _lock_tables(sql::Connection& connection, const QStringList& tables)
{
    if (on_sqlite(connection) || tables.isEmpty()) {
        return;
    }
    connection.exec(
        QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(quoted_list(tables).join(", ")));
}

} // namespace database
