/*
 * Holds the database schema to a written list of tables and columns, and checks how init_db
 * behaves on a new database, on one from a newer program and when two starts run at once.
 * expected_tables gives the wanted columns, table_columns reads the real ones and puts
 * PostgreSQL's answers into SQLite's words, and the tests compare the two by position. SchemaTest
 * is instantiated over the store backends at the end, while SqliteSchemaTest covers what exists
 * only in a file. The foreign key rules are tested by deleting rows, as the column lists do not
 * show them.
 */
#include "base/app_paths.h"
#include "store/database.h"
#include "store/defaults.h"
#include "store/schema.h"
#include "store/sql/error.h"
#include "store/sql/statement.h"
#include "store/sql_values.h"
#include "tests/store/store_fixture.h"
#include "tests/test_support/data_root.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

using test_support::DataRootTest;

// What only a SQLite file shows.
class SqliteSchemaTest : public store_test::StoreTest
{
};

// One expected column. The lists below fill the fields by position, so their order must not change
// without changing each entry.
struct ColumnSpec
{
    const char* name;
    const char* type;
    bool not_null;
    // The text of the SQL expression, so a string default keeps its quotes, as in "'fit'".
    const char* default_value; // as PRAGMA table_info shows it; nullptr for none
    bool primary_key;
};

// One expected table, its columns in the order the database must list them.
struct TableSpec
{
    const char* table;
    // Compared index by index, so a column added to the schema must be entered here at the same
    // place.
    std::vector<ColumnSpec> columns;
};

// The mockup tables of orders and proposals differ only in the column that points to the item, and
// its name is passed as owner. The pointer is kept in the result, so it must outlive the list; the
// callers pass literals.
std::vector<ColumnSpec> mockup_columns(const char* owner)
{
    return {
        {"id", "INTEGER", false, nullptr, true},
        {owner, "INTEGER", true, nullptr, false},
        {"zone_sort_order", "INTEGER", true, "1", false},
        {"zone_name", "TEXT", true, nullptr, false},
        {"view_name", "TEXT", true, nullptr, false},
        {"product_image_path", "TEXT", true, nullptr, false},
        {"artwork_path", "TEXT", true, nullptr, false},
        {"rendered_image_path", "TEXT", true, nullptr, false},
        {"product_width_mm", "REAL", true, nullptr, false},
        {"product_height_mm", "REAL", true, nullptr, false},
        {"area_x_mm", "REAL", true, nullptr, false},
        {"area_y_mm", "REAL", true, nullptr, false},
        {"area_width_mm", "REAL", true, nullptr, false},
        {"area_height_mm", "REAL", true, nullptr, false},
        {"print_x_mm", "REAL", true, nullptr, false},
        {"print_y_mm", "REAL", true, nullptr, false},
        {"print_width_mm", "REAL", true, nullptr, false},
        {"print_height_mm", "REAL", true, nullptr, false},
        {"rotation_deg", "REAL", true, "0", false},
        {"artwork_fit_mode", "TEXT", true, "'fit'", false},
        {"is_placeholder", "INTEGER", true, "0", false},
    };
}

// The item tables of orders and proposals have the same 24 columns, but catalog_item_id sits at
// different places. In proposal_items it is the third column, and in order_items it is the last
// but one, just before pricing_details. The comparison goes by position, so one fixed list could
// not serve both.
std::vector<ColumnSpec> item_columns(const char* owner, bool proposal)
{
    std::vector<ColumnSpec> columns = {{"id", "INTEGER", false, nullptr, true},
                                       {owner, "INTEGER", true, nullptr, false}};
    if (proposal) {
        columns.push_back({"catalog_item_id", "INTEGER", false, nullptr, false});
    }
    // The twenty columns that both tables have in the same order.
    const std::vector<ColumnSpec> common = {
        {"print_type", "TEXT", true, nullptr, false},
        {"product_source", "TEXT", true, nullptr, false},
        {"product_cost", "REAL", true, "0", false},
        {"material", "TEXT", false, nullptr, false},
        {"surface_type", "TEXT", false, nullptr, false},
        {"width_mm", "REAL", true, "0", false},
        {"height_mm", "REAL", true, "0", false},
        {"quantity", "INTEGER", true, "1", false},
        {"layout_count", "INTEGER", true, "1", false},
        {"white_underbase", "TEXT", true, "'нет'", false},
        {"varnish", "TEXT", true, "'нет'", false},
        {"urgency", "INTEGER", true, "0", false},
        {"artwork_prep", "INTEGER", true, "0", false},
        {"test_print", "INTEGER", true, "0", false},
        {"manual_discount", "REAL", true, "0", false},
        {"manual_markup", "REAL", true, "0", false},
        {"manual_adjustment_reason", "TEXT", false, nullptr, false},
        {"urgency_level", "TEXT", false, nullptr, false},
        {"comment", "TEXT", false, nullptr, false},
        {"price", "REAL", true, "0", false},
    };
    columns.insert(columns.end(), common.begin(), common.end());
    // Here catalog_item_id follows price, so it is added after the common block.
    if (!proposal) {
        columns.push_back({"catalog_item_id", "INTEGER", false, nullptr, false});
    }
    columns.push_back({"pricing_details", "TEXT", false, nullptr, false});
    return columns;
}

// The zones of an order item and of a proposal item, which differ only in the owner's column name.
std::vector<ColumnSpec> zone_columns(const char* owner)
{
    return {{"id", "INTEGER", false, nullptr, true}, {owner, "INTEGER", true, nullptr, false},
            {"name", "TEXT", true, nullptr, false},  {"width_mm", "REAL", true, "0", false},
            {"height_mm", "REAL", true, "0", false}, {"sort_order", "INTEGER", true, "0", false}};
}

// Lists the tables that both backends share. The column test walks this list and so would not
// notice a new table missing from it; NewFileHasNoOtherTable does, by the count. change_counter is
// left out because only SQLite has it as a table.
std::vector<TableSpec> expected_tables()
{
    // Two tables have a text key, schema_migrations and stored_files. Their key columns are
    // expected to be NOT NULL, unlike the integer ids. deleted_rows has no primary key at all.
    return {
        {"customers",
         {{"id", "INTEGER", false, nullptr, true},
          {"name", "TEXT", true, nullptr, false},
          {"phone", "TEXT", false, nullptr, false},
          {"phone_key", "TEXT", false, nullptr, false},
          {"messenger", "TEXT", false, nullptr, false},
          {"organization", "TEXT", false, nullptr, false},
          {"comment", "TEXT", false, nullptr, false},
          {"discount_percent", "REAL", true, "0", false},
          {"discount_note", "TEXT", false, nullptr, false},
          {"discount_can_reduce_minimum", "INTEGER", true, "0", false},
          {"created_at", "TEXT", true, "CURRENT_TIMESTAMP", false},
          {"change_seq", "INTEGER", true, "0", false}}},
        {"employees",
         {{"id", "INTEGER", false, nullptr, true},
          {"name", "TEXT", true, nullptr, false},
          {"is_active", "INTEGER", true, "1", false}}},
        {"orders",
         {{"id", "INTEGER", false, nullptr, true},
          {"order_number", "TEXT", true, nullptr, false},
          {"order_date", "TEXT", true, nullptr, false},
          {"due_date", "TEXT", false, nullptr, false},
          {"status", "TEXT", true, nullptr, false},
          {"employee_id", "INTEGER", false, nullptr, false},
          {"customer_id", "INTEGER", true, nullptr, false},
          {"prepayment", "REAL", true, "0", false},
          {"total", "REAL", true, "0", false},
          {"customer_discount_percent", "REAL", true, "0", false},
          {"customer_discount_amount", "REAL", true, "0", false},
          {"customer_discount_can_reduce_minimum", "INTEGER", true, "0", false},
          {"comment", "TEXT", false, nullptr, false},
          {"created_at", "TEXT", true, "CURRENT_TIMESTAMP", false},
          {"row_version", "INTEGER", true, "1", false},
          {"change_seq", "INTEGER", true, "0", false}}},
        {"order_items", item_columns("order_id", false)},
        {"order_item_zones", zone_columns("order_item_id")},
        {"proposals",
         {{"id", "INTEGER", false, nullptr, true},
          {"proposal_number", "TEXT", true, nullptr, false},
          {"proposal_date", "TEXT", true, nullptr, false},
          {"valid_until", "TEXT", false, nullptr, false},
          {"status", "TEXT", true, nullptr, false},
          {"employee_id", "INTEGER", false, nullptr, false},
          {"customer_id", "INTEGER", true, nullptr, false},
          {"total", "REAL", true, "0", false},
          {"customer_discount_percent", "REAL", true, "0", false},
          {"customer_discount_amount", "REAL", true, "0", false},
          {"customer_discount_can_reduce_minimum", "INTEGER", true, "0", false},
          {"comment", "TEXT", false, nullptr, false},
          {"converted_order_id", "INTEGER", false, nullptr, false},
          {"created_at", "TEXT", true, "CURRENT_TIMESTAMP", false},
          {"row_version", "INTEGER", true, "1", false}}},
        {"proposal_items", item_columns("proposal_id", true)},
        {"proposal_item_zones", zone_columns("proposal_item_id")},
        {"price_rules",
         {{"id", "INTEGER", false, nullptr, true},
          {"code", "TEXT", true, nullptr, false},
          {"name", "TEXT", true, nullptr, false},
          {"category", "TEXT", true, nullptr, false},
          {"value", "REAL", true, nullptr, false},
          {"value_type", "TEXT", true, nullptr, false},
          {"unit", "TEXT", false, nullptr, false},
          {"note", "TEXT", false, nullptr, false},
          {"sort_order", "INTEGER", true, "0", false}}},
        {"settings",
         {{"id", "INTEGER", false, nullptr, true},
          {"key", "TEXT", true, nullptr, false},
          {"value", "TEXT", true, nullptr, false}}},
        {"schema_migrations",
         {{"version", "TEXT", true, nullptr, true},
          {"applied_at", "TEXT", true, "CURRENT_TIMESTAMP", false}}},
        {"stored_files",
         {{"path", "TEXT", true, nullptr, true},
          {"sha256", "TEXT", true, nullptr, false},
          {"size", "INTEGER", true, nullptr, false},
          {"bytes", "BLOB", true, nullptr, false},
          {"stored_at", "TEXT", true, "CURRENT_TIMESTAMP", false}}},
        {"schema_info",
         {{"id", "INTEGER", false, nullptr, true}, {"version", "INTEGER", true, nullptr, false}}},
        {"deleted_rows",
         {{"seq", "INTEGER", true, nullptr, false},
          {"table_name", "TEXT", true, nullptr, false},
          {"row_id", "INTEGER", true, nullptr, false}}},
        {"catalog_items",
         {{"id", "INTEGER", false, nullptr, true},
          {"name", "TEXT", true, nullptr, false},
          {"parent_id", "INTEGER", false, nullptr, false},
          {"is_folder", "INTEGER", true, "0", false},
          {"print_type", "TEXT", true, nullptr, false},
          {"price_rule_code", "TEXT", false, nullptr, false},
          {"calc_method", "TEXT", false, nullptr, false},
          {"fixed_price", "REAL", false, nullptr, false},
          {"default_surface_type", "TEXT", false, nullptr, false},
          {"is_active", "INTEGER", true, "1", false},
          {"allow_multiple_zones", "INTEGER", true, "0", false},
          {"allow_mockup", "INTEGER", true, "0", false},
          {"sort_order", "INTEGER", true, "0", false},
          {"note", "TEXT", false, nullptr, false}}},
        {"catalog_mockup_views",
         {{"id", "INTEGER", false, nullptr, true},
          {"catalog_item_id", "INTEGER", true, nullptr, false},
          {"name", "TEXT", true, nullptr, false},
          {"image_path", "TEXT", true, nullptr, false},
          {"product_width_mm", "REAL", true, "100", false},
          {"product_height_mm", "REAL", true, "100", false},
          {"area_x_mm", "REAL", true, "0", false},
          {"area_y_mm", "REAL", true, "0", false},
          {"area_width_mm", "REAL", true, "100", false},
          {"area_height_mm", "REAL", true, "100", false},
          {"sort_order", "INTEGER", true, "0", false}}},
        {"order_item_mockups", mockup_columns("order_item_id")},
        {"proposal_item_mockups", mockup_columns("proposal_item_id")},
        {"order_history",
         {{"id", "INTEGER", false, nullptr, true},
          {"order_id", "INTEGER", true, nullptr, false},
          {"changed_at", "TEXT", true, "CURRENT_TIMESTAMP", false},
          {"action", "TEXT", true, nullptr, false},
          {"details", "TEXT", false, nullptr, false}}},
    };
}

// The columns as PRAGMA table_info names them, on either backend: PostgreSQL's types and defaults
// in SQLite's words, so that one table of expectations holds for both.
QList<database::Row> table_columns(database::sql::Connection& connection, const QString& table)
{
    if (connection.backend() == database::sql::Backend::SQLite) {
        return database::query_rows(connection, QString("PRAGMA table_info(%1)").arg(table));
    }
    QList<database::Row> columns = database::query_rows(
        connection,
        "SELECT c.column_name AS name, c.data_type, c.collation_name, "
        "CASE c.is_nullable WHEN 'NO' THEN 1 ELSE 0 END AS notnull, c.column_default AS dflt_value, "
        "c.is_identity, EXISTS (SELECT 1 FROM information_schema.table_constraints t JOIN "
        "information_schema.key_column_usage k ON k.constraint_name = t.constraint_name AND k.table_name = "
        "t.table_name WHERE t.table_name = c.table_name AND t.constraint_type = 'PRIMARY KEY' AND "
        "k.column_name = c.column_name)::int AS pk FROM information_schema.columns c WHERE c.table_schema = "
        "current_schema() AND c.table_name = ? ORDER BY c.ordinal_position",
        {table});
    // By reference, since the rows are rewritten in place.
    for (database::Row& column : columns) {
        const QString type = column["data_type"].toString();
        // Both integer widths count as INTEGER. A text column counts as TEXT only with the
        // collation "C"; with another one the raw name "text" stays and the comparison fails.
        // Other types also keep their own name, so a failure shows what the server really has.
        column["type"] = type == "bigint" || type == "integer"                          ? "INTEGER"
                         : type == "double precision"                                   ? "REAL"
                         : type == "bytea"                                              ? "BLOB"
                         : type == "text" && column["collation_name"].toString() == "C" ? "TEXT"
                                                                                        : type;
        QString fallback = column["dflt_value"].toString();
        // PostgreSQL writes the type after a text default: "'fit'::text" becomes "'fit'", as
        // SQLite shows it.
        fallback.remove("::text");
        // The stamp is a text column, so on PostgreSQL its default formats the time with to_char.
        // Only the start of the expression is looked at here; the test checks the format itself on
        // a real row.
        if (fallback.startsWith("to_char(")) {
            fallback = "CURRENT_TIMESTAMP";
        }
        // An identity fills the id as SQLite's own key does; the primary key itself is NOT NULL there.
        if (column["pk"].toInt() == 1 && column["type"] == "INTEGER") {
            // Text keys are left alone, because they are expected to be NOT NULL on both backends.
            column["notnull"] = 0;
        }
        // A missing default must stay null. Its toString() is an empty string, which would no
        // longer pass the test's isNull() check.
        column["dflt_value"] = column["dflt_value"].isNull() ? QVariant() : QVariant(fallback);
    }
    return columns;
}

// Its tests are written with TEST_P and take the backend as their parameter.
class SchemaTest : public store_test::StoreBackendTest
{
};

// Compares name, type, NOT NULL, key and default of each listed column, then inserts one row to
// see the time stamp the database writes by itself.
TEST_P(SchemaTest, NewDatabaseHasItsTablesColumnByColumn)
{
    database::init_db();
    database::sql::Connection connection = database::connect();
    for (const TableSpec& table : expected_tables()) {
        SCOPED_TRACE(table.table);
        EXPECT_TRUE(database::_table_exists(connection, table.table));
        const auto columns = table_columns(connection, table.table);
        // Asserted, because the loop below indexes the real columns by the expected count.
        ASSERT_EQ(columns.size(), static_cast<qsizetype>(table.columns.size()));
        for (size_t index = 0; index < table.columns.size(); ++index) {
            const ColumnSpec& wanted = table.columns[index];
            const database::Row& actual = columns[static_cast<qsizetype>(index)];
            SCOPED_TRACE(wanted.name);
            EXPECT_EQ(actual["name"].toString(), QString::fromUtf8(wanted.name));
            EXPECT_EQ(actual["type"].toString(), QString::fromUtf8(wanted.type));
            EXPECT_EQ(actual["notnull"].toInt() == 1, wanted.not_null);
            EXPECT_EQ(actual["pk"].toInt() == 1, wanted.primary_key);
            // No default means null, which is not the same as an empty text.
            if (wanted.default_value == nullptr) {
                EXPECT_TRUE(actual["dflt_value"].isNull());
            } else {
                EXPECT_EQ(actual["dflt_value"].toString(), QString::fromUtf8(wanted.default_value));
            }
        }
    }
    EXPECT_TRUE(database::_column_exists(connection, "orders", "order_number"));
    // The opposite case, so that a check answering true for any name would fail.
    EXPECT_FALSE(database::_column_exists(connection, "orders", "missing"));
    // What the database stamps: UTC, year-month-day hours:minutes:seconds.
    database::execute(connection, "INSERT INTO customers (name) VALUES ('Анна')");
    const QString stamp = database::query_rows(connection, "SELECT created_at FROM customers")
                              .value(0)
                              .value("created_at")
                              .toString();
    QDateTime stamped = QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(stamped.isValid()) << stamp.toStdString();
    // fromString reads the stamp as local time. setTimeZone keeps the date and the clock reading
    // and changes only the zone they are read in; a conversion to UTC would shift them by the
    // local offset.
    stamped.setTimeZone(QTimeZone::utc());
    // Two minutes either way leave room for a slow run, yet a stamp in local time would still fail
    // in a zone whose offset is longer than that.
    EXPECT_LE(std::abs(stamped.secsTo(QDateTime::currentDateTimeUtc())), 120);
}

// Closes the gap the column test leaves: a table in the file that nobody listed.
TEST_F(SqliteSchemaTest, NewFileHasNoOtherTable)
{
    database::init_db();
    ASSERT_TRUE(QFileInfo::exists(app_paths::DB_PATH()));
    database::sql::Connection connection = database::connect();
    // Names beginning with sqlite_ belong to SQLite itself, for example the table behind
    // AUTOINCREMENT, and are not part of the schema.
    const auto tables = database::query_rows(
        connection, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
    // And the counter that numbers the changes, which PostgreSQL keeps as a sequence.
    EXPECT_TRUE(database::_table_exists(connection, "change_counter"));
    // The list has 19 tables, so with change_counter the file must hold 20.
    EXPECT_EQ(tables.size(), static_cast<qsizetype>(expected_tables().size()) + 1);
}

// A start on a database with a higher schema version must fail and leave the version as it found
// it.
TEST_P(SchemaTest, ADatabaseOfANewerProgramIsRefused)
{
    database::init_db();
    {
        database::sql::Connection connection = database::connect();
        // One above the program's own version is the smallest step that must be refused. The block
        // closes this connection before the next start.
        database::execute(connection, "UPDATE schema_info SET version = ?", {database::SCHEMA_VERSION + 1});
    }
    EXPECT_THROW(database::init_db(), std::runtime_error);
    database::sql::Connection connection = database::connect();
    // The refused start must not have written its own lower version over the newer one.
    EXPECT_EQ(store_test::scalar(connection, "SELECT version FROM schema_info").toInt(),
              database::SCHEMA_VERSION + 1);
}

TEST_P(SchemaTest, TwoCountersStartingAtOnceOnAnEmptyServerSeedItOnce)
{
    // The race needs a server that lets two connections work at the same time.
    if (!on_postgres()) {
        GTEST_SKIP() << "a SQLite file has one writer at a time by its own lock";
    }
    {
        // Emptier than the test template: not even the tables.
        database::sql::Connection connection = database::connect();
        // Removes all tables of the schema with what is in them, so both starts find nothing and
        // each would have to create and seed it.
        connection.exec("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    }
    // Atomic, because both threads may count a failure at the same moment.
    std::atomic<int> failures{0};
    // The exception has to be caught inside the thread: one that leaves a std::thread's function
    // ends the whole test program. Only the count is carried out and checked after the joins.
    const auto start = [&failures] {
        try {
            database::init_db();
        } catch (const std::exception&) {
            ++failures;
        }
    };
    std::thread first(start);
    std::thread second(start);
    // Both starts must be over before the counter and the tables are read.
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    database::sql::Connection connection = database::connect();
    // Views have no unique key, so a second seeding would show here.
    qsizetype views = 0;
    // One view for each starter and one more for a back side: three starters, one of them with a
    // back, would make four views.
    for (const database::StarterMockup& starter : database::starter_mockups()) {
        views += starter.has_back_view ? 2 : 1;
    }
    EXPECT_EQ(store_test::count_rows(connection, "catalog_mockup_views"), views);
    EXPECT_EQ(store_test::count_rows(connection, "price_rules"),
              static_cast<qlonglong>(database::default_price_rules().size()));
    // The seeding adds one employee, so a second pass that inserted again would show as two.
    EXPECT_EQ(store_test::count_rows(connection, "employees"), 1);
    EXPECT_EQ(store_test::count_rows(connection, "schema_info"), 1);
}

// Builds one order with rows in each table that hangs on it, and a proposal made from it, then
// deletes from both ends. The ids are written as 1, because these tables are empty after init_db
// and each gets its first row here.
TEST_P(SchemaTest, ForeignKeysCascadeSetNullAndBlock)
{
    database::init_db();
    database::sql::Connection db = database::connect();
    using database::execute;
    execute(db, "INSERT INTO customers (name) VALUES ('Анна')");
    execute(db, "INSERT INTO orders (order_number, order_date, status, customer_id) VALUES ('UV-2026-0001', "
                "'01-01-2026', 'новый', 1)");
    execute(db, "INSERT INTO order_items (order_id, print_type, product_source) VALUES (1, 'прямая УФ', "
                "'изделие клиента')");
    // Hangs on the item and not on the order, so deleting the order has to cascade through two
    // levels to reach it.
    execute(db, "INSERT INTO order_item_zones (order_item_id, name) VALUES (1, 'Зона 1')");
    execute(db,
            "INSERT INTO order_item_mockups (order_item_id, zone_name, view_name, product_image_path, "
            "artwork_path, rendered_image_path, product_width_mm, product_height_mm, area_x_mm, area_y_mm, "
            "area_width_mm, area_height_mm, print_x_mm, print_y_mm, print_width_mm, print_height_mm) VALUES "
            "(1, 'Зона 1', 'Лицевая', 'a', 'b', 'c', 1, 1, 0, 0, 1, 1, 0, 0, 1, 1)");
    // Hangs on the order directly.
    execute(db, "INSERT INTO order_history (order_id, action) VALUES (1, 'save')");
    // Points to the customer and, by converted_order_id, to the order, which gives the blocked
    // deletes below their reason.
    execute(db,
            "INSERT INTO proposals (proposal_number, proposal_date, status, customer_id, converted_order_id) "
            "VALUES ('KP-2026-0001', '01-01-2026', 'принято', 1, 1)");

    // Blocked while referenced.
    EXPECT_THROW(execute(db, "DELETE FROM orders WHERE id = 1"), database::sql::Error);
    // Both the order and the proposal refer to this customer.
    EXPECT_THROW(execute(db, "DELETE FROM customers WHERE id = 1"), database::sql::Error);

    // Lifts the only reference that blocked the order, so the same delete now goes through.
    execute(db, "UPDATE proposals SET converted_order_id = NULL");
    execute(db, "DELETE FROM orders WHERE id = 1");
    // The one delete must have emptied all four. The mockups and zones go with the item, the item
    // and the history with the order.
    for (const char* table : {"order_items", "order_item_zones", "order_item_mockups", "order_history"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(database::query_rows(db, QString("SELECT * FROM %1").arg(table)).size(), 0);
    }

    execute(db, "INSERT INTO catalog_items (name, is_folder, print_type) VALUES ('Папка', 1, '')");
    // Read before the next insert, which would replace it. The id is not written as a number,
    // since init_db has already filled the catalogue with starter items.
    const qlonglong folder = db.last_insert_id();
    execute(db,
            "INSERT INTO catalog_items (name, parent_id, print_type) VALUES ('Кружка-тест', ?, 'прямая УФ')",
            {folder});
    // Deleting a folder must not take its contents along.
    execute(db, "DELETE FROM catalog_items WHERE id = ?", {folder});
    const auto child =
        database::query_rows(db, "SELECT parent_id FROM catalog_items WHERE name = 'Кружка-тест'");
    // The item itself is still there, and the assertion also guards the index below.
    ASSERT_EQ(child.size(), 1);
    // With the folder gone the item has no parent, so it moves to the top level of the catalogue.
    EXPECT_TRUE(child[0]["parent_id"].isNull());

    // Names are unique over folders and items together.
    EXPECT_THROW(
        execute(db, "INSERT INTO catalog_items (name, is_folder, print_type) VALUES ('Кружка-тест', 1, '')"),
        database::sql::Error);
}

// TEST_P only defines the tests; this line gives them the backends to run on.
UV_INSTANTIATE_STORE_BACKENDS(SchemaTest);

} // namespace
