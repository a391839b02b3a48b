#include "base/app_paths.h"
#include "store/catalog_views_store.h"
#include "store/item_mockups_store.h"
#include "store/settings_store.h"
#include "store/sql/transaction.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <QDir>

#include <functional>
#include <gtest/gtest.h>

namespace {

using database::Row;
using store_ops_test::StoreOpsTest;

class StoredPathsTest : public StoreOpsTest
{
};

// One writer of a stored path with its reader.
struct Road
{
    std::string name;
    std::function<void(const QString& path)> write;
    QString stored_sql; // the value as written, of the newest row
    std::function<QString()> read;
};

TEST_F(StoredPathsTest, EveryWriterKeepsFilesOfTheDataRootRelativeAndEveryReaderGivesThemBackWhole)
{
    const qint64 customer = add_customer("Анна");
    const qint64 order_item = add_order_item(add_order("UV-2026-0001", customer), QVariant());
    const qint64 proposal_item = add_proposal_item(add_proposal("KP-2026-0001", customer), QVariant());
    run("INSERT INTO catalog_items (name, print_type) VALUES ('Кружка', 'прямая УФ')");
    const qint64 mug = scalar("SELECT id FROM catalog_items").toLongLong();

    std::vector<Road> roads;
    struct MockupTable
    {
        const char* kind;
        qint64 item;
        const char* table;
    };
    for (const MockupTable& target : {MockupTable{"order", order_item, "order_item_mockups"},
                                      MockupTable{"proposal", proposal_item, "proposal_item_mockups"}}) {
        const char* kind = target.kind;
        const qint64 item = target.item;
        const char* table = target.table;
        for (const char* column : database::MOCKUP_PATH_COLUMNS) {
            roads.push_back({std::string(kind) + " mockup " + column,
                             [kind, item, column](const QString& path) {
                                 database::sql::Connection connection = database::connect();
                                 database::sql::Transaction transaction(connection);
                                 database::insert_item_mockups(connection, kind, item, {Row{{column, path}}});
                                 transaction.commit();
                             },
                             QString("SELECT %1 FROM %2 ORDER BY id DESC LIMIT 1").arg(column, table),
                             [kind, item, column] {
                                 database::sql::Connection connection = database::connect();
                                 return database::load_item_mockups(connection, kind, item)
                                     .last()
                                     .value(column)
                                     .toString();
                             }});
        }
    }
    roads.push_back(
        {"catalog view",
         [mug](const QString& path) {
             database::save_catalog_mockup_view({{"catalog_item_id", mug}, {"image_path", path}});
         },
         "SELECT image_path FROM catalog_mockup_views ORDER BY id DESC LIMIT 1",
         [mug] { return database::list_catalog_mockup_views(mug).last().value("image_path").toString(); }});
    roads.push_back({"company logo",
                     [](const QString& path) {
                         database::update_settings({{"company_logo_path", path}});
                     },
                     "SELECT value FROM settings WHERE key = 'company_logo_path'",
                     [] { return database::get_settings().value("company_logo_path"); }});

    struct PathCase
    {
        const char* name;
        QString path;
        QString stored;
    };
    const QString rendered = QDir(app_paths::MOCKUP_RENDERED_DIR()).filePath("mockup_1.png");
    const PathCase paths[] = {
        {"under the data root", rendered, "assets/mockups/rendered/mockup_1.png"},
        {"outside it", "/home/shop/logo.png", "/home/shop/logo.png"},
        {"none", "", ""},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        for (const PathCase& row : paths) {
            SCOPED_TRACE(row.name);
            road.write(row.path);
            EXPECT_EQ(scalar(road.stored_sql).toString(), row.stored);
            EXPECT_EQ(road.read(), row.path);
        }
    }
}

} // namespace
