/*
 * Checks that a start of the program turns absolute file paths in the database into paths relative
 * to the program's root, and that readers still hand out absolute ones. One table of PathCase rows
 * drives the test: write_path puts the old texts in, a second init_db rewrites them, and read_path
 * compares first the backup and then the live database with the expected texts. The order matters,
 * since the first init_db creates the tables and the document rows must exist before write_path
 * can update them.
 */
#include "store/catalog_views_store.h"
#include "store/item_mockups_store.h"
#include "store/settings_store.h"
#include "tests/store/store_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace store_test;
using database::Row;

// Looked up in schema_migrations at the end of the test. The backup reason expected there carries
// the same name without the date in front.
const char* const VERSION = "2026_09_15_relative_file_paths";

// One document of the kind ("order" or "proposal") with one item and its mockup row, the paths to be set
// by the test.
QString document_sql(const QString& kind, const QString& number, const QString& status)
{
    // %1 builds the table and column names, so "order" gives orders, order_number and
    // order_item_mockups. The ids are written as 1, which fits only when the document and item
    // tables are empty and customer 1 already exists.
    return QString(R"SQL(
INSERT INTO %1s (%1_number, %1_date, status, customer_id) VALUES ('%2', '01-07-2026', '%3', 1);
INSERT INTO %1_items (%1_id, print_type, product_source) VALUES (1, 'прямая УФ', 'изделие клиента');
INSERT INTO %1_item_mockups (%1_item_id, zone_name, view_name, product_image_path, artwork_path,
    rendered_image_path, product_width_mm, product_height_mm, area_x_mm, area_y_mm, area_width_mm, area_height_mm,
    print_x_mm, print_y_mm, print_width_mm, print_height_mm) VALUES (1, 'Зона 1', 'Лицевая сторона', '', '', '',
    95, 95, 10, 20, 60, 55, 10, 20, 60, 55);
)SQL")
        .arg(kind, number, status);
}

// One stored path: where it lies, its text before the rewrite and its text after.
struct PathCase
{
    // Shown by SCOPED_TRACE, so that a failure names its case.
    const char* name;
    QString table;
    // Not read for a settings row, where the key alone finds the value.
    QString column;
    QString key; // the settings key; empty: the row with id 1
    // Also what the backup must still hold.
    QString written;
    QString stored;
};

// Reads from whichever connection it is given, so the same cases check both the backup and the
// live database.
QString read_path(database::sql::Connection& connection, const PathCase& row)
{
    if (!row.key.isEmpty()) {
        return setting(connection, row.key);
    }
    return scalar(connection, QString("SELECT %1 FROM %2 WHERE id = 1").arg(row.column, row.table))
        .toString();
}

void write_path(database::sql::Connection& connection, const PathCase& row)
{
    if (!row.key.isEmpty()) {
        // An upsert, because a plain UPDATE would silently change nothing for a key that has no
        // row yet.
        database::execute(connection,
                          "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = ?2",
                          {row.key, row.written});
        return;
    }
    // Table and column names cannot be bound as values, so they go into the text. A missing row 1
    // would raise no error here and show only in the comparisons.
    database::execute(connection, QString("UPDATE %1 SET %2 = ? WHERE id = 1").arg(row.table, row.column),
                      {row.written});
}

class PathMigrationTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        use_ticking_clock(QDateTime(QDate(2026, 9, 15), QTime(9, 0, 0)));
    }
};

// A file as the program wrote it before paths were kept relative: every path absolute.
TEST_F(PathMigrationTest, AbsolutePathsUnderTheRootBecomeRelativeAndTheOthersStay)
{
    database::init_db();
    const QString root = app_paths::APP_DIR();
    // The root followed by "2" shares the root's characters but is another folder, so comparing
    // bare prefixes would wrongly shorten it. The uncleaned path must lose its double slash and
    // its "/./" as well. company_address holds a text that looks like a path under the root and
    // must stay, so settings are chosen by key.
    const PathCase cases[] = {
        {"starter photo", "catalog_mockup_views", "image_path", "", root + "/assets/mockups/products/pen.jpg",
         "assets/mockups/products/pen.jpg"},
        {"order mockup photo", "order_item_mockups", "product_image_path", "",
         root + "/assets/mockups/products/product_1.jpg", "assets/mockups/products/product_1.jpg"},
        {"order mockup artwork outside the root", "order_item_mockups", "artwork_path", "",
         "/home/shop/Рабочий стол/logo.png", "/home/shop/Рабочий стол/logo.png"},
        {"order mockup render, uncleaned", "order_item_mockups", "rendered_image_path", "",
         root + "//assets/mockups/rendered/./mockup_1.png", "assets/mockups/rendered/mockup_1.png"},
        {"proposal mockup photo in a folder named like the root", "proposal_item_mockups",
         "product_image_path", "", root + "2/assets/mockups/products/p.jpg",
         root + "2/assets/mockups/products/p.jpg"},
        {"proposal mockup artwork already relative", "proposal_item_mockups", "artwork_path", "",
         "assets/mockups/your-logo.png", "assets/mockups/your-logo.png"},
        {"proposal mockup not rendered", "proposal_item_mockups", "rendered_image_path", "", "", ""},
        {"logo", "settings", "value", "company_logo_path", root + "/assets/logo.png", "assets/logo.png"},
        {"last backup", "settings", "value", "last_backup_path", root + "/backups/uv_vestra_manual.sqlite3",
         "backups/uv_vestra_manual.sqlite3"},
        {"restored from outside the root", "settings", "value", "last_restore_path",
         "/media/usb/uv_vestra.sqlite3", "/media/usb/uv_vestra.sqlite3"},
        {"a setting that is no path", "settings", "value", "company_address", root + "/assets/logo.png",
         root + "/assets/logo.png"},
    };
    {
        database::sql::Connection db = database::connect();
        // Gets id 1, to which both documents refer.
        db.exec("INSERT INTO customers (name) VALUES ('Анна')");
        db.exec(document_sql("order", "UV-2026-0001", "новый").toStdString());
        db.exec(document_sql("proposal", "KP-2026-0001", "черновик").toStdString());
        for (const PathCase& row : cases) {
            write_path(db, row);
        }
    }
    // Leaves only the copies made by the next init_db for the checks below.
    remove_backups();

    database::init_db();
    // Asserted, because the backup is opened by the first name in the list.
    ASSERT_EQ(backup_reasons(), QStringList{"before_migration_relative_file_paths"});
    {
        // The copy is the file before the rewrite.
        database::sql::Connection backup(database::sql::ConnectionOptions::sqlite_file(
            QDir(app_paths::BACKUPS_DIR()).filePath(backup_files().first()), database::sql::OPEN_READONLY));
        for (const PathCase& row : cases) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(read_path(backup, row), row.written);
        }
    }
    database::sql::Connection db = database::connect();
    for (const PathCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(read_path(db, row), row.stored);
    }
    // One record, although init_db has run twice by now.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM schema_migrations WHERE version = ?", {VERSION}).toInt(), 1);

    // The readers give every path absolute again.
    const Row mockup = database::load_item_mockups(db, "order", 1).value(0);
    EXPECT_EQ(mockup.value("product_image_path"), root + "/assets/mockups/products/product_1.jpg");
    // A path outside the root comes back as stored, without the root put in front.
    EXPECT_EQ(mockup.value("artwork_path"), "/home/shop/Рабочий стол/logo.png");
    EXPECT_EQ(mockup.value("rendered_image_path"), root + "/assets/mockups/rendered/mockup_1.png");
    const Row proposal_mockup = database::load_item_mockups(db, "proposal", 1).value(0);
    EXPECT_EQ(proposal_mockup.value("artwork_path"), root + "/assets/mockups/your-logo.png");
    // An empty path must stay empty and not become the root folder.
    EXPECT_EQ(proposal_mockup.value("rendered_image_path"), "");
    const QMap<QString, QString> settings = database::get_settings(&db);
    EXPECT_EQ(settings.value("company_logo_path"), root + "/assets/logo.png");
    EXPECT_EQ(settings.value("last_restore_path"), "/media/usb/uv_vestra.sqlite3");
    // The views are listed by catalog item, so the owner of view 1 is looked up first.
    const qint64 pen =
        scalar(db, "SELECT catalog_item_id FROM catalog_mockup_views WHERE id = 1").toLongLong();
    EXPECT_EQ(database::list_catalog_mockup_views(pen).value(0).value("image_path"),
              product_photo("pen.jpg"));

    // Nothing left to rewrite: the next start takes no copy and changes nothing.
    const QStringList after = dump_database(db);
    database::init_db();
    EXPECT_EQ(backup_reasons(), QStringList{"before_migration_relative_file_paths"});
    EXPECT_EQ(dump_database(db), after);
}

} // namespace
