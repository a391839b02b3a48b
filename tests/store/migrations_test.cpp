/*
 * Checks how database::init_db() brings files of different ages up to the current schema: which
 * columns appear, which copies are taken, which versions are recorded and which rows are
 * rewritten. The tests build an old state, either from OLD_SCHEMA_SQL or by dropping parts of an
 * up-to-date file over a plain connection, run a start, then open both the live file and the
 * copies in the backups folder. A copy is taken before its step, so it must still lack what that
 * step adds. Several tests start once more to show that a finished file gains no further copies or
 * versions.
 */
#include "store/backups.h"
#include "store/customers_store.h"
#include "store/defaults.h"
#include "store/schema.h"
#include "store/sql/error.h"
#include "tests/store/old_schema_file.h"
#include "tests/store/store_fixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace store_test;
using database::Row;

// Recorded at every start.
const QStringList EVERY_START_VERSIONS = {"2026_07_10_item_mockups", "2026_07_11_mockup_artwork_fit_mode",
                                          "2026_07_01_order_item_zones"};

// Returned as a set, so the order of recording does not matter, while a comparison still fails on
// an unexpected version as well as on a missing one.
QSet<QString> versions(database::sql::Connection& connection)
{
    QSet<QString> names;
    for (const Row& row : database::query_rows(connection, "SELECT version FROM schema_migrations")) {
        names.insert(row["version"].toString());
    }
    return names;
}

// Lets a test list only the versions special to it: {"2026_06_30_urgency_level"} becomes a set of
// four names, that one and the three of EVERY_START_VERSIONS.
QSet<QString> with_every_start(const QStringList& names)
{
    QSet<QString> all(names.begin(), names.end());
    for (const QString& name : EVERY_START_VERSIONS) {
        all.insert(name);
    }
    return all;
}

// Runs SQL on the database file with a plain connection (no foreign keys), as an older program would.
void run_on_file(const char* sql)
{
    // Some tests call this before any start, and SQLite creates a database file but not the folder
    // it lies in.
    QDir().mkpath(app_paths::DATA_DIR());
    database::sql::Connection raw(database::sql::ConnectionOptions::sqlite_file(app_paths::DB_PATH()));
    // The text may hold several statements separated by semicolons. The connection closes on
    // return, so it holds no lock when the next start opens the file.
    raw.exec(sql);
}

// Describes each column by name, type, NOT NULL flag and default, so a pricing_details column
// added as plain TEXT gives "pricing_details TEXT 0 " with an empty default at the end. The set
// drops the position, because ALTER TABLE ADD COLUMN puts a column last while a new file may have
// it elsewhere. Foreign keys do not show up here and need their own check.
QSet<QString> column_shapes(database::sql::Connection& connection, const QString& table)
{
    QSet<QString> shapes;
    for (const Row& column : database::query_rows(connection, QString("PRAGMA table_info(%1)").arg(table))) {
        shapes.insert(QStringList{column["name"].toString(), column["type"].toString(),
                                  column["notnull"].toString(), column["dflt_value"].toString()}
                          .join(' '));
    }
    return shapes;
}

// Opens the copy read-only, so the check cannot change it or create a missing one. A file that
// SQLite cannot read makes the function record the error text as a test failure and return false,
// instead of ending the test with an exception.
bool backup_is_whole(const QString& path)
{
    try {
        database::sql::Connection backup(
            database::sql::ConnectionOptions::sqlite_file(path, database::sql::OPEN_READONLY));
        return scalar(backup, "PRAGMA quick_check").toString() == "ok";
    } catch (const database::sql::Error& error) {
        ADD_FAILURE() << error.what();
        return false;
    }
}

class MigrationsTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Backup names carry the time to the second. A moving clock gives copies taken within one
        // start different times, which matters most where two of them share a reason.
        use_ticking_clock(QDateTime(QDate(2026, 7, 10), QTime(14, 0, 0)));
    }
};

TEST_F(MigrationsTest, OldFileReachesTheCurrentSchemaWithItsBackupsAndVersions)
{
    // The old file has to be there before the first start, or init_db() would create a new one and
    // there would be nothing to migrate.
    run_on_file(OLD_SCHEMA_SQL);
    database::init_db();

    // Each copy is a whole database taken before its step changed anything.
    struct Guard
    {
        const char* reason;
        const char* table;
        const char* column; // nullptr: the table itself is missing in the copy
    };
    // Listed in the order the copies are expected: backup_reasons() is compared as a list, and the
    // copy at each position is then checked against the guard at the same position.
    const Guard guards[] = {
        {"before_migration_order_item_zones", "order_item_zones", nullptr},
        {"before_migration_product_cost", "order_items", "product_cost"},
        {"before_migration_customer_discounts", "customers", "discount_percent"},
        {"before_migration_catalog_item_id", "order_items", "catalog_item_id"},
        {"before_migration_catalog_zones", "catalog_items", "allow_multiple_zones"},
        {"before_migration_item_mockups", "catalog_items", "allow_mockup"},
        {"before_migration_catalog_tree", "catalog_items", "parent_id"},
        {"before_migration_manual_adjustment_reason", "order_items", "manual_adjustment_reason"},
        {"before_migration_customer_phone_key", "customers", "phone_key"},
    };
    QStringList expected_reasons;
    for (const Guard& guard : guards) {
        expected_reasons.append(guard.reason);
    }
    // This has to stop the test on a mismatch, because the loop below uses file positions as
    // indexes into guards and a surplus file would read past its end.
    ASSERT_EQ(backup_reasons(), expected_reasons);
    const QStringList files = backup_files();
    for (qsizetype index = 0; index < files.size(); ++index) {
        const Guard& guard = guards[index];
        SCOPED_TRACE(guard.reason);
        const QString path = QDir(app_paths::BACKUPS_DIR()).filePath(files[index]);
        ASSERT_TRUE(backup_is_whole(path));
        database::sql::Connection backup(
            database::sql::ConnectionOptions::sqlite_file(path, database::sql::OPEN_READONLY));
        // The first guard expects order_item_zones to be missing as a whole; the second expects
        // order_items to be there without product_cost.
        if (guard.column == nullptr) {
            EXPECT_FALSE(database::_table_exists(backup, guard.table));
        } else {
            EXPECT_FALSE(database::_column_exists(backup, guard.table, guard.column));
        }
        // The old file's order must be in each copy, which shows that the copy holds the user's
        // data and not just a valid empty database.
        EXPECT_EQ(scalar(backup, "SELECT total FROM orders").toDouble(), 1500);
    }

    database::sql::Connection db = database::connect();
    // A step that finds its column already there leaves no record. The calc_method step of the
    // next test, for example, is neither in this set nor among the copies above.
    EXPECT_EQ(versions(db),
              with_every_start({"2026_08_18_order_item_product_cost", "2026_07_09_customer_discounts",
                                "2026_07_09_order_customer_discount_snapshot", "2026_06_27_catalog_item_id",
                                "2026_06_27_pricing_details", "2026_07_10_catalog_allow_multiple_zones",
                                "2026_07_10_catalog_allow_mockup", "2026_07_14_catalog_parent_id",
                                "2026_07_14_catalog_is_folder", "2026_06_30_manual_adjustment_reason",
                                "2026_06_30_urgency_level", "2026_09_01_customer_phone_key",
                                "2027_01_03_order_row_version", "2027_01_03_order_change_seq",
                                "2027_01_03_customer_change_seq"}));

    // Same columns as a new file, in whatever order.
    database::sql::Connection fresh(database::sql::ConnectionOptions::sqlite_file(
        QStringLiteral(":memory:"), database::sql::OPEN_READWRITE));
    fresh.exec(database::SCHEMA_SQL);
    // SCHEMA_SQL does not contain these two columns; even a new file gets them from a migration
    // step. They are added by hand so that the comparison is with what a finished new file has.
    fresh.exec("ALTER TABLE order_items ADD COLUMN catalog_item_id INTEGER REFERENCES catalog_items(id)");
    fresh.exec("ALTER TABLE order_items ADD COLUMN pricing_details TEXT");
    for (const Row& table :
         database::query_rows(fresh, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                     "name NOT LIKE 'sqlite_%'")) {
        const QString name = table["name"].toString();
        SCOPED_TRACE(name.toStdString());
        // The loop walks the tables of the new schema. One that the migrated file lacks yields an
        // empty set there and fails the comparison.
        EXPECT_EQ(column_shapes(db, name), column_shapes(fresh, name));
    }
    const QString references =
        "SELECT \"table\", on_delete FROM pragma_foreign_key_list(?) WHERE \"from\" = ?";
    // value(0) gives an empty row when there is no such foreign key, so a lost reference fails as
    // an empty string and not as an index out of range.
    EXPECT_EQ(
        database::query_rows(db, references, {"order_items", "catalog_item_id"}).value(0)["table"].toString(),
        "catalog_items");
    EXPECT_EQ(
        database::query_rows(db, references, {"catalog_items", "parent_id"}).value(0)["on_delete"].toString(),
        "SET NULL");

    // Data rewrites.
    const QString item = "SELECT * FROM catalog_items WHERE name = ?";
    struct CatalogCase
    {
        const char* name;
        int zones;
        QVariant method;
        QVariant fixed_price;
    };
    // The first four rows cover the zone fill, which tells Cyrillic case apart: the lower-case
    // words for pricing by area give 0, the same words in capitals give 1. The last four cover
    // prices: 300 is kept with the fixed-price method, while the zero, missing and negative ones
    // end with the individual method and no price.
    const CatalogCase catalog[] = {
        {"Прямая УФ - кружка", 1, QVariant(), QVariant()},
        {"UV DTF лист А3 стандарт", 0, QVariant(), QVariant()},
        {"Табличка по площади", 0, QVariant(), QVariant()},
        {"Табличка ПО ПЛОЩАДИ", 1, QVariant(), QVariant()},
        {"Значок 300", 1, QString("Фиксированная цена"), 300.0},
        {"Значок 0", 1, QString("Индивидуальный расчёт"), QVariant()},
        {"Значок без цены", 1, QString("Индивидуальный расчёт"), QVariant()},
        {"Значок -5", 1, QString("Индивидуальный расчёт"), QVariant()},
    };
    for (const CatalogCase& expected : catalog) {
        SCOPED_TRACE(expected.name);
        const Row row = database::query_rows(db, item, {QString::fromUtf8(expected.name)}).value(0);
        EXPECT_EQ(row["allow_multiple_zones"].toInt(), expected.zones);
        // Method and price are compared as QVariant, without conversion, so that NULL does not
        // pass for an empty string or for 0.
        EXPECT_EQ(row["calc_method"], expected.method);
        EXPECT_EQ(row["fixed_price"], expected.fixed_price);
    }
    // The seeding rule lower-cases every script, so it keeps the capitals to one zone.
    EXPECT_EQ(database::_default_catalog_allow_multiple_zones(
                  database::query_rows(db, item, {"Табличка ПО ПЛОЩАДИ"}).value(0)),
              0);

    // The start itself added urgency_level to these old rows, so both values below were filled in
    // by it. Ordering by id ties each expectation to a fixed row.
    const QList<Row> items =
        database::query_rows(db, "SELECT urgency, urgency_level FROM order_items ORDER BY id");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]["urgency_level"].toString(), "сегодня");
    EXPECT_EQ(items[1]["urgency_level"].toString(), "нет");

    // What the user had stays; migration copies are not recorded backups.
    EXPECT_DOUBLE_EQ(scalar(db, "SELECT value FROM price_rules WHERE code = 'min_uv_dtf'").toDouble(), 650);
    EXPECT_EQ(setting(db, "company_name"), "Старая лаборатория");
    EXPECT_EQ(setting(db, "last_backup_at"), "01-01-2026 10:00:00");
    EXPECT_EQ(scalar(db, "SELECT discount_percent FROM customers").toDouble(), 0);
    // The phone stays as it was typed; its key lets the customer be found however it is written.
    EXPECT_EQ(scalar(db, "SELECT phone FROM customers").toString(), "+7 900 000-00-01");
    // The key keeps the digits alone: "+7 900 000-00-01" becomes 79000000001.
    EXPECT_EQ(scalar(db, "SELECT phone_key FROM customers").toString(), "79000000001");
    // The search text begins with 8 where the stored key begins with 7, yet it must lead to the
    // same customer. If nobody is found, value_or() supplies an empty row and the name comparison
    // fails.
    EXPECT_EQ(database::find_customer_by_phone("8 (900) 000-00-01", &db).value_or(Row{})["name"].toString(),
              "Анна");
    EXPECT_EQ(scalar(db, "SELECT customer_discount_amount FROM orders").toDouble(), 0);

    // Later starts add nothing: no copies, no versions, and after the start that files the freshly seeded
    // items into folders, no changes at all.
    database::init_db();
    const QStringList after_second = dump_database(db);
    database::init_db();
    // The whole dump is compared, so a row rewritten by the third start would show even if no
    // version or copy were added.
    EXPECT_EQ(dump_database(db), after_second);
    EXPECT_EQ(backup_reasons(), expected_reasons);
}

TEST_F(MigrationsTest, EachAddingStepRunsOnceWithItsBackupAndVersion)
{
    struct Case
    {
        const char* label;
        const char* make_old; // run on an up-to-date file
        // Expected reasons in order; empty for a step that adds its column without taking a copy
        // first.
        QStringList backups;
        // Versions expected beyond the every-start ones; empty where the step has no further name
        // of its own, as with the mockup fit cases.
        QStringList recorded;
        const char* table;
        const char* column; // must exist again afterwards
    };
    // Each case takes something away from a current file, and the next start must put it back.
    // SQLite refuses to drop a column that an index or a trigger still uses, so the phone key and
    // change sequence cases drop those first, and the start has to cope with their absence as
    // well.
    const Case cases[] = {
        {"order item cost",
         "ALTER TABLE order_items DROP COLUMN product_cost",
         {"before_migration_product_cost"},
         {"2026_08_18_order_item_product_cost"},
         "order_items",
         "product_cost"},
        {"proposal item cost",
         "ALTER TABLE proposal_items DROP COLUMN product_cost",
         {},
         {"2026_08_18_proposal_item_product_cost"},
         "proposal_items",
         "product_cost"},
        {"customer discounts",
         "ALTER TABLE customers DROP COLUMN discount_percent; ALTER TABLE customers DROP COLUMN "
         "discount_note; "
         "ALTER TABLE customers DROP COLUMN discount_can_reduce_minimum",
         {"before_migration_customer_discounts"},
         {"2026_07_09_customer_discounts"},
         "customers",
         "discount_can_reduce_minimum"},
        {"order discount snapshot",
         "ALTER TABLE orders DROP COLUMN customer_discount_percent; ALTER TABLE orders DROP COLUMN "
         "customer_discount_amount; ALTER TABLE orders DROP COLUMN customer_discount_can_reduce_minimum",
         {},
         {"2026_07_09_order_customer_discount_snapshot"},
         "orders",
         "customer_discount_amount"},
        {"catalog link",
         "ALTER TABLE order_items DROP COLUMN catalog_item_id",
         {"before_migration_catalog_item_id"},
         {"2026_06_27_catalog_item_id"},
         "order_items",
         "catalog_item_id"},
        {"pricing details",
         "ALTER TABLE order_items DROP COLUMN pricing_details",
         {},
         {"2026_06_27_pricing_details"},
         "order_items",
         "pricing_details"},
        {"catalog method",
         "ALTER TABLE catalog_items DROP COLUMN calc_method",
         {"before_migration_catalog_calc_method"},
         {"2026_06_27_catalog_calc_method"},
         "catalog_items",
         "calc_method"},
        {"catalog fixed price",
         "ALTER TABLE catalog_items DROP COLUMN fixed_price",
         {},
         {"2026_06_27_catalog_fixed_price"},
         "catalog_items",
         "fixed_price"},
        {"catalog zones",
         "ALTER TABLE catalog_items DROP COLUMN allow_multiple_zones",
         {"before_migration_catalog_zones"},
         {"2026_07_10_catalog_allow_multiple_zones"},
         "catalog_items",
         "allow_multiple_zones"},
        {"catalog mockups",
         "ALTER TABLE catalog_items DROP COLUMN allow_mockup",
         {"before_migration_item_mockups"},
         {"2026_07_10_catalog_allow_mockup"},
         "catalog_items",
         "allow_mockup"},
        {"catalog parent",
         "ALTER TABLE catalog_items DROP COLUMN parent_id",
         {"before_migration_catalog_tree"},
         {"2026_07_14_catalog_parent_id"},
         "catalog_items",
         "parent_id"},
        {"catalog folders",
         "ALTER TABLE catalog_items DROP COLUMN is_folder",
         {},
         {"2026_07_14_catalog_is_folder"},
         "catalog_items",
         "is_folder"},
        {"order mockup fit",
         "ALTER TABLE order_item_mockups DROP COLUMN artwork_fit_mode",
         {"before_migration_mockup_artwork_fit_mode"},
         {},
         "order_item_mockups",
         "artwork_fit_mode"},
        {"both mockup fits",
         "ALTER TABLE order_item_mockups DROP COLUMN artwork_fit_mode; "
         "ALTER TABLE proposal_item_mockups DROP COLUMN artwork_fit_mode",
         {"before_migration_mockup_artwork_fit_mode", "before_migration_mockup_artwork_fit_mode"},
         {},
         "proposal_item_mockups",
         "artwork_fit_mode"},
        {"adjustment reason",
         "ALTER TABLE order_items DROP COLUMN manual_adjustment_reason",
         {"before_migration_manual_adjustment_reason"},
         {"2026_06_30_manual_adjustment_reason"},
         "order_items",
         "manual_adjustment_reason"},
        {"urgency level",
         "ALTER TABLE order_items DROP COLUMN urgency_level",
         {},
         {"2026_06_30_urgency_level"},
         "order_items",
         "urgency_level"},
        {"customer phone key",
         "DROP INDEX idx_customers_phone_key; ALTER TABLE customers DROP COLUMN phone_key",
         {"before_migration_customer_phone_key"},
         {"2026_09_01_customer_phone_key"},
         "customers",
         "phone_key"},
        {"order row version",
         "ALTER TABLE orders DROP COLUMN row_version",
         {},
         {"2027_01_03_order_row_version"},
         "orders",
         "row_version"},
        {"proposal row version",
         "ALTER TABLE proposals DROP COLUMN row_version",
         {},
         {"2027_01_03_proposal_row_version"},
         "proposals",
         "row_version"},
        {"order change sequence",
         "DROP TRIGGER orders_change_insert; DROP TRIGGER orders_change_update; DROP TRIGGER "
         "orders_change_delete; DROP TRIGGER customers_change_insert; DROP TRIGGER customers_change_update; "
         "DROP TRIGGER customers_change_delete; DROP TABLE change_counter; DROP TABLE deleted_rows; "
         "DROP INDEX idx_orders_change_seq; ALTER TABLE orders DROP COLUMN change_seq",
         {},
         {"2027_01_03_order_change_seq"},
         "orders",
         "change_seq"},
        {"customer change sequence",
         "DROP TRIGGER customers_change_insert; DROP TRIGGER customers_change_update; "
         "DROP INDEX idx_customers_change_seq; ALTER TABLE customers DROP COLUMN change_seq",
         {},
         {"2027_01_03_customer_change_seq"},
         "customers",
         "change_seq"},
        {"zones table",
         "DROP TABLE order_item_zones",
         {"before_migration_order_item_zones"},
         {},
         "order_item_zones",
         "sort_order"},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.label);
        // Each case begins with a newly created file, so nothing an earlier case dropped or
        // recorded carries over. The connections of the previous round are closed by now.
        QFile::remove(app_paths::DB_PATH());
        database::init_db();
        run_on_file(step.make_old);
        // With the record emptied and the rest of the schema in place, the next start may record
        // only the step under test and the every-start names. This shows that steps are chosen by
        // what the file contains, not by what was recorded before.
        run_on_file("DELETE FROM schema_migrations");
        // Creating the file left a catalog_item_id copy, and the previous case left its own. Both
        // must go, or backup_reasons() would report them for this case.
        remove_backups();

        database::init_db();
        EXPECT_EQ(backup_reasons(), step.backups);
        for (const QString& file : backup_files()) {
            const QString path = QDir(app_paths::BACKUPS_DIR()).filePath(file);
            EXPECT_TRUE(backup_is_whole(path));
            database::sql::Connection backup(
                database::sql::ConnectionOptions::sqlite_file(path, database::sql::OPEN_READONLY));
            // This case takes two copies, one for each table, while a case names only one table
            // and column, so the check of what a copy lacks is left out for it.
            if (std::string(step.label) != "both mockup fits") {
                // For the dropped zones table this relies on _column_exists() answering false when
                // the table itself is missing.
                EXPECT_FALSE(database::_column_exists(backup, step.table, step.column));
            }
        }
        {
            // The inner scope closes this connection before the next start opens the file.
            database::sql::Connection db = database::connect();
            EXPECT_TRUE(database::_column_exists(db, step.table, step.column));
            EXPECT_EQ(versions(db), with_every_start(step.recorded));
        }

        const QStringList copies = backup_files();
        database::init_db();
        // Full file names are compared, not just reasons, so a copy replaced by a later one with a
        // new time would be noticed too.
        EXPECT_EQ(backup_files(), copies);
        database::sql::Connection db = database::connect();
        EXPECT_EQ(versions(db), with_every_start(step.recorded));
    }
}

TEST_F(MigrationsTest, NewFileTakesOneBackupAndRecordsFiveVersions)
{
    // Replaces the ticking clock of SetUp(), because the exact file name is checked: 14:03:22 on
    // 10 July 2026 must appear as 2026-07-10_14-03-22, followed by the reason.
    use_fixed_clock(QDateTime(QDate(2026, 7, 10), QTime(14, 3, 22)));
    database::init_db();
    EXPECT_EQ(backup_files(),
              QStringList{"uv_vestra_2026-07-10_14-03-22_before_migration_catalog_item_id.sqlite3"});
    const QString copy = QDir(app_paths::BACKUPS_DIR()).filePath(backup_files().value(0));
    ASSERT_TRUE(backup_is_whole(copy));
    {
        database::sql::Connection backup(
            database::sql::ConnectionOptions::sqlite_file(copy, database::sql::OPEN_READONLY));
        // The tables are created without catalog_item_id and the copy is taken before the column
        // is added, so even a new file passes through this step.
        EXPECT_FALSE(database::_column_exists(backup, "order_items", "catalog_item_id"));
    }
    database::sql::Connection db = database::connect();
    // Two names here and the three recorded at every start make the five versions.
    EXPECT_EQ(versions(db), with_every_start({"2026_06_27_catalog_item_id", "2026_06_27_pricing_details"}));
    EXPECT_FALSE(has_setting(db, "last_backup_at"));
}

TEST_F(MigrationsTest, UpToDateFileOnlyGetsTheEveryStartRewrites)
{
    database::init_db();
    // The second start still files the seeded items into folders, so two starts are needed before
    // the file is settled. The copy made on creation is then removed, and one found later can only
    // come from the third start.
    database::init_db();
    remove_backups();
    database::sql::Connection db = database::connect();
    // Whole rows are kept, not just version names, so recording a version again with other values
    // would also count as a change.
    const QList<Row> recorded = database::query_rows(db, "SELECT * FROM schema_migrations ORDER BY version");
    // Added once the file is settled, these rows hold the old manual method with a price of 250
    // and of 0, one for each outcome of the rewrite.
    database::execute(db, "INSERT INTO catalog_items (name, print_type, calc_method, fixed_price) VALUES "
                          "('Старый фикс', 'сувенир', 'Ручной расчёт', 250), "
                          "('Старый ручной', 'сувенир', 'Ручной расчёт', 0)");

    database::init_db();
    EXPECT_TRUE(backup_files().isEmpty());
    EXPECT_EQ(database::query_rows(db, "SELECT * FROM schema_migrations ORDER BY version"), recorded);
    const QList<Row> rewritten = database::query_rows(
        db, "SELECT calc_method, fixed_price FROM catalog_items WHERE name LIKE 'Старый%' ORDER BY id");
    ASSERT_EQ(rewritten.size(), 2);
    // The price decides: 250 is above zero, so the row gets the fixed-price method and keeps 250.
    // With 0 the row gets the individual method and its price becomes NULL.
    EXPECT_EQ(rewritten[0]["calc_method"].toString(), "Фиксированная цена");
    EXPECT_DOUBLE_EQ(rewritten[0]["fixed_price"].toDouble(), 250);
    EXPECT_EQ(rewritten[1]["calc_method"].toString(), "Индивидуальный расчёт");
    EXPECT_TRUE(rewritten[1]["fixed_price"].isNull());
}

TEST_F(MigrationsTest, FailedBackupStopsTheStartAndTheNextStartCompletes)
{
    // A file where the backups folder should be makes every copy fail.
    test_support::write_file(app_paths::BACKUPS_DIR(), "not a folder");
    EXPECT_THROW(database::init_db(), std::runtime_error);
    {
        // The failed start leaves a file that opens and has its tables, but neither the new column
        // nor a single price rule: the copy comes before the change, and seeding comes after both.
        database::sql::Connection db = database::connect();
        EXPECT_FALSE(database::_column_exists(db, "order_items", "catalog_item_id"));
        EXPECT_EQ(count_rows(db, "price_rules"), 0);
    }
    // The obstacle is a plain file, so QFile::remove() is enough; once it is gone, the backups
    // folder can be created under that name.
    ASSERT_TRUE(QFile::remove(app_paths::BACKUPS_DIR()));
    database::init_db();
    EXPECT_EQ(backup_reasons(), QStringList{"before_migration_catalog_item_id"});
    database::sql::Connection db = database::connect();
    EXPECT_TRUE(database::_column_exists(db, "order_items", "catalog_item_id"));
    // The full set of 92 rules shows that the second start finished the seeding and did not stop
    // at the migration.
    EXPECT_EQ(count_rows(db, "price_rules"), 92);
}

TEST_F(MigrationsTest, CopyAfterALargeRewriteIsAWholeDatabase)
{
    // The zone fill rewrites every catalog row; with this many rows SQLite writes pages of the open
    // transaction into the file before the commit, so the copy that follows must not be taken from it.
    run_on_file(OLD_SCHEMA_SQL);
    // The recursion yields i from 1 to 25000, and printf('%.80c', 'x') repeats the letter 80
    // times. The notes alone come to 25000 * 80 = 2,000,000 bytes, about the size of SQLite's
    // default page cache, with names and the other columns on top.
    run_on_file("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000) "
                "INSERT INTO catalog_items (name, print_type, price_rule_code, note) "
                "SELECT 'Изделие ' || i, 'сувенир', '', printf('%.80c', 'x') FROM n");
    database::init_db();
    // In the guard order of the first test this reason comes right after the catalog zones step,
    // so it is the copy that follows the large rewrite. Without this line the loop could pass
    // although that copy was never taken.
    ASSERT_TRUE(backup_reasons().contains("before_migration_item_mockups"));
    for (const QString& file : backup_files()) {
        SCOPED_TRACE(file.toStdString());
        const QString path = QDir(app_paths::BACKUPS_DIR()).filePath(file);
        ASSERT_TRUE(backup_is_whole(path));
        database::sql::Connection backup(
            database::sql::ConnectionOptions::sqlite_file(path, database::sql::OPEN_READONLY));
        // A copy has to be complete as well as readable: each one, including those taken before
        // the rewrite, must hold the 25000 rows inserted above.
        EXPECT_EQ(scalar(backup, "SELECT COUNT(*) FROM catalog_items WHERE name LIKE 'Изделие %'").toInt(),
                  25000);
    }
}

} // namespace
