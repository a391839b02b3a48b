/*
 * Tests the smaller stores on each backend: replacing settings, listing active employees, logging
 * order history and saving mockup rows of order and proposal items. The tests put rows in through
 * the fixture's helpers, call the store functions, and read the result back through the store or
 * with plain SQL. History and mockups are written on a connection passed in by the caller, inside
 * a transaction that the test itself commits or lets go.
 */
#include "store/history_store.h"
#include "store/item_mockups_store.h"
#include "store/settings_store.h"
#include "store/sql/transaction.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <gtest/gtest.h>

namespace {

using database::Row;
using store_ops_test::StoreOpsBackendTest;

// Adds nothing to the fixture; a class of its own gives these tests their own suite name, which
// the instantiation at the end refers to.
class SettingsHistoryMockupsTest : public StoreOpsBackendTest
{
};

// Sorted because a Row lists its keys in sorted order, while MOCKUP_COLUMNS may have any order.
QStringList mockup_keys()
{
    QStringList keys;
    for (const char* column : database::MOCKUP_COLUMNS) {
        keys.append(column);
    }
    keys.sort();
    return keys;
}

TEST_P(SettingsHistoryMockupsTest, UpdateSettingsReplacesAndAdds)
{
    run("INSERT INTO settings (key, value) VALUES ('company_name', 'Фотолаборатория'), ('currency', 'руб.')");
    const qint64 old_id = scalar("SELECT id FROM settings WHERE key = 'company_name'").toLongLong();
    // One key exists already and one is new, while "currency" is not mentioned and must keep its
    // value.
    database::update_settings({{"company_name", "УФ-Цех"}, {"brand_new_key", "1"}});

    const QMap<QString, QString> settings = database::get_settings();
    EXPECT_EQ(settings, (QMap<QString, QString>{
                            {"company_name", "УФ-Цех"}, {"currency", "руб."}, {"brand_new_key", "1"}}));
    // The changed setting gets a new row id, so the old row is replaced, not updated in place.
    // Nothing should hold on to the id of a setting.
    EXPECT_NE(scalar("SELECT id FROM settings WHERE key = 'company_name'").toLongLong(), old_id);
}

TEST_P(SettingsHistoryMockupsTest, ActiveEmployeesByName)
{
    // Борис is inactive and must be missing. The small letter in "анна" is deliberate input for
    // the sort: capitals have lower character codes than small letters, so the name comes last,
    // where an alphabetical sort would put it first.
    run("INSERT INTO employees (name, is_active) VALUES ('Ольга', 1), ('Борис', 0), ('анна', 1), ('Вера', "
        "1)");
    database::sql::Connection connection = database::connect();
    QStringList names;
    for (const Row& employee : database::list_employees(connection)) {
        names.append(employee.value("name").toString());
        EXPECT_EQ(employee.keys(), QStringList({"id", "name"}));
    }
    EXPECT_EQ(names, QStringList({"Вера", "Ольга", "анна"})); // by character code
}

TEST_P(SettingsHistoryMockupsTest, HistoryRunsInTheCallersTransaction)
{
    const qint64 order = add_order("UV-2026-0001", add_customer("Клиент"));
    {
        database::sql::Connection connection = database::connect();
        database::sql::Transaction transaction(connection);
        database::log_order_history(connection, order, "save", "Заказ сохранён, итог 100.00 руб.");
        // Without the details argument, the stored text is expected to be empty.
        database::log_order_history(connection, order, "status");
        transaction.commit();
    }
    {
        // The same steps without commit(): the transaction is destroyed at the end of the block,
        // before its connection, and takes the entry with it. So log_order_history() must not
        // commit by itself, or the count below would be 3.
        database::sql::Connection connection = database::connect();
        database::sql::Transaction transaction(connection);
        database::log_order_history(connection, order, "status", "новый -> в работе");
    } // rolled back
    const QList<Row> history = rows("SELECT action, details, changed_at FROM order_history ORDER BY id");
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.at(0).value("details").toString(), "Заказ сохранён, итог 100.00 руб.");
    EXPECT_EQ(history.at(1).value("action").toString(), "status");
    EXPECT_EQ(history.at(1).value("details").toString(), "");
    EXPECT_FALSE(history.at(0).value("changed_at").toString().isEmpty());
}

TEST_P(SettingsHistoryMockupsTest, MockupRowsRoundTripWithDefaults)
{
    const qint64 customer = add_customer("Клиент");
    const qint64 order_item = add_order_item(add_order("UV-2026-0001", customer), QVariant());
    const qint64 proposal_item = add_proposal_item(add_proposal("KP-2026-0001", customer), QVariant());

    // Every column first gets 12.5, so a column lost on the way would show; the inserts after the
    // loop overwrite those that need a value of their own. "not_a_column" checks that an unknown
    // key is passed over and does not break the insert.
    Row full;
    for (const char* column : database::MOCKUP_COLUMNS) {
        full.insert(column, 12.5);
    }
    full.insert("zone_sort_order", 2);
    full.insert("zone_name", "Спина");
    full.insert("artwork_fit_mode", "stretch");
    full.insert("is_placeholder", true);
    full.insert("not_a_column", "ignored");
    // An empty fit mode is given here on purpose: it must come back as "fit", just like a missing
    // one.
    const Row bare = {{"zone_sort_order", 2}, {"artwork_fit_mode", ""}};
    const Row first_zone = {{"zone_sort_order", 1}, {"view_name", "Лицо"}};

    database::sql::Connection connection = database::connect();
    database::sql::Transaction transaction(connection);
    // Zone 1 is written last, so the order on loading can only come from sorting: first_zone, then
    // full and bare, which share zone 2 and keep their writing order.
    database::insert_item_mockups(connection, "order", order_item, {full, bare, first_zone});
    // A list with one empty Row still writes one row, made up of defaults.
    database::insert_item_mockups(connection, "proposal", proposal_item, {Row{}});
    // An empty list adds nothing and also removes nothing: the three rows written before it are
    // still expected below.
    database::insert_item_mockups(connection, "order", order_item, {});
    transaction.commit();

    const QList<Row> loaded = database::load_item_mockups(connection, "order", order_item);
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded.at(0).value("view_name").toString(), "Лицо");  // zone 1 before zone 2
    EXPECT_EQ(loaded.at(1).value("zone_name").toString(), "Спина"); // then in writing order
    EXPECT_EQ(loaded.at(1).value("artwork_fit_mode").toString(), "stretch");
    EXPECT_EQ(loaded.at(1).value("is_placeholder").toLongLong(), 1);
    EXPECT_DOUBLE_EQ(loaded.at(1).value("rotation_deg").toDouble(), 12.5);
    EXPECT_EQ(loaded.at(2).value("artwork_fit_mode").toString(), "fit");
    for (const Row& row : loaded) {
        // Each loaded row has exactly the mockup columns, with no id or owner column among them.
        EXPECT_EQ(row.keys(), mockup_keys());
    }

    // The proposal item has its own single row. Order and proposal items are numbered separately
    // and may share an id, so the kind passed in has to keep them apart.
    const QList<Row> proposal = database::load_item_mockups(connection, "proposal", proposal_item);
    ASSERT_EQ(proposal.size(), 1);
    EXPECT_EQ(proposal.first().value("zone_sort_order").toLongLong(), 0); // absent: 0, not the column default
    EXPECT_EQ(proposal.first().value("artwork_fit_mode").toString(), "fit");
    EXPECT_EQ(proposal.first().value("is_placeholder").toLongLong(), 0);
    EXPECT_EQ(proposal.first().value("artwork_path").toString(), "");
    EXPECT_DOUBLE_EQ(proposal.first().value("print_width_mm").toDouble(), 0);
}

UV_INSTANTIATE_STORE_BACKENDS(SettingsHistoryMockupsTest);

} // namespace
