/*
 * Checks two promises of the store: a start puts missing indexes back without touching table
 * definitions or customer rows, and database::data_version() tells a committed write from a read
 * or a rollback. The index test reads the index shapes out of SQLite's catalogue, compares them
 * with a sorted expected list, drops the indexes, starts again and compares once more. The version
 * test runs a list of small steps in order on one database, reading the version before and after
 * each, and is instantiated for the store's backends.
 */
#include "base/app_paths.h"
#include "store/backups.h"
#include "store/data_version.h"
#include "store/database.h"
#include "store/phone_key.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"
#include "tests/store/store_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace store_test;

// The tables' definitions and the customers' rows: what an index must never change.
QStringList schema_and_customers(database::sql::Connection& connection)
{
    QStringList kept;
    for (const QString& line : dump_database(connection)) {
        // Rows of other tables are left out, so what a start writes there does not count as a
        // change.
        if (line.startsWith("schema ") || line.startsWith("customers: ")) {
            kept.append(line);
        }
    }
    return kept;
}

// "table(column, ...)" of every index that is not SQLite's own.
QStringList index_shapes(database::sql::Connection& connection)
{
    QStringList shapes;
    // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have a NULL sql column, which is
    // how they are told apart here.
    for (const database::Row& index : database::query_rows(
             connection,
             "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")) {
        QStringList columns;
        for (const database::Row& column : database::query_rows(
                 connection, QString("PRAGMA index_info(%1)").arg(index["name"].toString()))) {
            columns.append(column["name"].toString());
        }
        shapes.append(index["tbl_name"].toString() + "(" + columns.join(", ") + ")");
    }
    shapes.sort();
    return shapes;
}

// The first columns of an index decide which look-ups and orderings it serves.
const QStringList EXPECTED_SHAPES = [] {
    QStringList shapes{
        "catalog_mockup_views(catalog_item_id)",
        "customers(change_seq)",
        "customers(created_at, name)",
        "customers(name, id)",
        "customers(phone)",
        "customers(phone_key, id)",
        "order_history(order_id)",
        "order_item_mockups(order_item_id)",
        "order_item_zones(order_item_id)",
        "order_items(order_id)",
        "order_items(order_id, print_type, price)",
        "deleted_rows(seq)",
        "orders(change_seq)",
        "orders(created_at, id)",
        "orders(customer_id, created_at, id)",
        "orders(customer_id, order_date, status, total, prepayment)",
        "proposal_item_mockups(proposal_item_id)",
        "proposal_item_zones(proposal_item_id)",
        "proposal_items(proposal_id)",
        "proposals(converted_order_id)",
        "proposals(created_at, id)",
        "proposals(customer_id, created_at, id)",
    };
    // Sorted like the result of index_shapes(), so creation order does not matter. Being lists,
    // the two also differ when an index is doubled; index names are not compared.
    shapes.sort();
    return shapes;
}();

class IndexesTest : public StoreTest
{
};

TEST_F(IndexesTest, EveryStartCreatesTheMissingIndexesWithoutChangingARow)
{
    database::init_db();
    {
        database::sql::Connection connection = database::connect();
        EXPECT_EQ(index_shapes(connection), EXPECTED_SHAPES);
        // A file written by a program that knew no indexes.
        for (const database::Row& index : database::query_rows(
                 connection, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")) {
            connection.exec(("DROP INDEX " + index["name"].toString()).toStdString());
        }
        // Inserted after the drop, so the next start has to build its indexes over an existing
        // row.
        database::execute(connection, "INSERT INTO customers (name, phone, phone_key) VALUES (?, ?, ?)",
                          {"Ёлкина", "+7 900", database::phone_key("+7 900")});
        ASSERT_TRUE(index_shapes(connection).isEmpty());
    }
    QStringList before;
    {
        database::sql::Connection connection = database::connect();
        before = schema_and_customers(connection);
    }
    database::init_db();
    database::sql::Connection connection = database::connect();
    EXPECT_EQ(index_shapes(connection), EXPECTED_SHAPES);
    EXPECT_EQ(schema_and_customers(connection), before);
    // A program that does not know them still reads and writes the file.
    database::sql::Connection plain(
        database::sql::ConnectionOptions::sqlite_file(app_paths::DB_PATH(), database::sql::OPEN_READWRITE));
    // This insert leaves out phone_key, as a program that does not know the column would.
    plain.exec("INSERT INTO customers (name, phone) VALUES ('Пётр', '+7 901')");
    // integrity_check also compares index entries with table rows, so it would report an index
    // that the plain insert had not kept up to date.
    EXPECT_EQ(scalar(plain, "PRAGMA integrity_check").toString(), "ok");
}

class DataVersionTest : public StoreBackendTest
{
};

TEST_P(DataVersionTest, GrowsWithCommittedWritesOnly)
{
    database::init_db();
    struct Step
    {
        const char* name;
        std::function<void()> run;
        bool changes;
    };
    std::vector<Step> steps = {
        {"a read",
         [] {
             database::sql::Connection connection = database::connect();
             database::query_rows(connection, "SELECT * FROM customers");
         },
         false},
        {"a write on its own",
         [] {
             database::sql::Connection connection = database::connect();
             database::execute(connection, "INSERT INTO customers (name) VALUES ('А')");
         },
         true},
        {"a transaction rolled back",
         [] {
             database::sql::Connection connection = database::connect();
             // Leaving the scope without commit() rolls the insert back; declared after the
             // connection, the transaction is destroyed first, while the connection is still open.
             database::sql::Transaction transaction(connection);
             database::execute(connection, "INSERT INTO customers (name) VALUES ('Б')");
         },
         false},
        {"a transaction committed",
         [] {
             database::sql::Connection connection = database::connect();
             database::sql::Transaction transaction(connection);
             // There is a row to update because the second step committed one, so the order of the
             // steps matters.
             database::execute(connection, "UPDATE customers SET name = 'В'");
             transaction.commit();
         },
         true},
    };
    if (!on_postgres()) {
        // A file put in place of the database.
        steps.push_back(
            {"a restore", [] { database::restore_backup_file(database::create_backup("test")); }, true});
    }
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const quint64 before = database::data_version();
        step.run();
        // Only a difference is checked, not its size or direction.
        EXPECT_EQ(database::data_version() != before, step.changes);
    }
}

UV_INSTANTIATE_STORE_BACKENDS(DataVersionTest);

} // namespace
