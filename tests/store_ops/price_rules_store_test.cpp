#include "base/app_paths.h"
#include "store/price_import_store.h"
#include "store/price_rules_store.h"
#include "store/sql/transaction.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using database::Row;
using store_ops_test::StoreOpsBackendTest;

class PriceRulesStoreTest : public StoreOpsBackendTest
{
protected:
    void SetUp() override
    {
        StoreOpsTest::SetUp();
        add_rule("sheet_a4", 100, "за лист", 20, "Лист А4");
        add_rule("sheet_a3", 1200, QVariant(), 10, "Лист А3");
        add_rule("pen", 50, "", 10, "Ручка");
    }
    static double value_of(const QString& code)
    {
        return scalar("SELECT value FROM price_rules WHERE code = ?", {code}).toDouble();
    }
    static QVariant note_of(const QString& code)
    {
        return scalar("SELECT note FROM price_rules WHERE code = ?", {code});
    }
    static QStringList backups() { return QDir(app_paths::BACKUPS_DIR()).entryList(QDir::Files); }
};

TEST_P(PriceRulesStoreTest, ReadersOrderAndMap)
{
    EXPECT_EQ(database::list_price_rule_codes(), QStringList({"pen", "sheet_a3", "sheet_a4"}));
    QStringList names;
    for (const Row& rule : database::list_price_rules()) {
        names.append(rule.value("name").toString());
    }
    EXPECT_EQ(names, QStringList({"Лист А3", "Ручка", "Лист А4"}));
    EXPECT_EQ(database::list_price_rules().first().keys(),
              QStringList({"category", "code", "name", "note", "unit", "value", "value_type"}));
    const pricing_engine::PriceMap prices = database::get_price_rules();
    EXPECT_EQ(prices.size(), 3);
    EXPECT_DOUBLE_EQ(prices.value("sheet_a3"), 1200);
}

TEST_P(PriceRulesStoreTest, ReadersUseTheCallersConnectionAndLeaveItOpen)
{
    database::sql::Connection connection = database::connect();
    database::sql::Transaction transaction(connection);
    database::execute(connection, "UPDATE price_rules SET value = 7 WHERE code = 'pen'");
    EXPECT_DOUBLE_EQ(database::get_price_rules(&connection).value("pen"), 7); // sees the open transaction
    EXPECT_EQ(database::list_price_rules(&connection).size(), 3);
    EXPECT_EQ(database::list_price_rule_codes(&connection).size(), 3);
    database::execute(connection, "UPDATE price_rules SET value = 8 WHERE code = 'pen'"); // still usable
    transaction.commit();
    EXPECT_DOUBLE_EQ(database::get_price_rules().value("pen"), 8);
}

TEST_P(PriceRulesStoreTest, PreviewSkipsAndListsChanges)
{
    const QList<Row> rows = {
        {{"code", "sheet_a3"}, {"value", "1 200"}},       // blank as thousands separator: skipped
        {{"code", " sheet_a3 "}, {"value", " 1200,50 "}}, // comma as decimal sign
        {{"code", "sheet_a4"}, {"value", "100"}, {"note", "за лист"}}, // equal: neither listed nor skipped
        {{"code", ""}, {"value", "5"}},                                // no code: skipped
        {{"code", "unknown"}, {"value", "5"}},                         // no such rule: skipped
        {{"code", "pen"}, {"value", "дорого"}},                        // text: skipped
        {{"code", "pen"}, {"value", ""}},                              // empty value: skipped
        {{"code", "pen"}, {"value", "50"}, {"note", "новая"}},         // note only
    };
    const database::PriceRulePreview preview = database::preview_price_rule_updates(rows);
    EXPECT_EQ(preview.skipped, 5);
    ASSERT_EQ(preview.changes.size(), 2);
    const Row a3 = preview.changes.at(0);
    EXPECT_EQ(a3.value("code").toString(), "sheet_a3");
    EXPECT_EQ(a3.value("name").toString(), "Лист А3");
    EXPECT_DOUBLE_EQ(a3.value("old_value").toDouble(), 1200);
    EXPECT_DOUBLE_EQ(a3.value("new_value").toDouble(), 1200.5);
    EXPECT_EQ(a3.value("old_note").toString(), ""); // NULL note reads as empty text
    EXPECT_EQ(a3.value("new_note").toString(), ""); // no note field: the stored note stays
    EXPECT_EQ(preview.changes.at(1).value("new_note").toString(), "новая");
    EXPECT_DOUBLE_EQ(value_of("sheet_a3"), 1200); // nothing written
}

TEST_P(PriceRulesStoreTest, EmptyNoteColumnClearsEveryStoredNote)
{
    const QList<Row> rows = {{{"code", "sheet_a4"}, {"value", "100"}, {"note", ""}},
                             {{"code", "sheet_a3"}, {"value", "1300"}, {"note", ""}},
                             {{"code", "pen"}, {"value", "50"}, {"note", ""}}};
    const database::PriceRulePreview preview = database::preview_price_rule_updates(rows);
    EXPECT_EQ(preview.skipped, 0);
    ASSERT_EQ(preview.changes.size(), 2); // pen's note is already empty and its value unchanged
    EXPECT_EQ(preview.changes.at(0).value("code").toString(), "sheet_a4");
    EXPECT_EQ(preview.changes.at(0).value("old_note").toString(), "за лист");
    EXPECT_EQ(preview.changes.at(1).value("code").toString(), "sheet_a3");

    EXPECT_EQ(database::apply_price_rule_changes(preview.changes), 2);
    EXPECT_EQ(note_of("sheet_a4").toString(), "");
    EXPECT_DOUBLE_EQ(value_of("sheet_a3"), 1300);
}

TEST_P(PriceRulesStoreTest, ApplyCountsOnlyRulesThatExist)
{
    const QList<Row> changes = {{{"code", "pen"}, {"new_value", 55.5}, {"new_note", "шт"}},
                                {{"code", "sheet_a3"}, {"new_value", 1250}},
                                {{"code", "gone"}, {"new_value", 1}}};
    EXPECT_EQ(database::apply_price_rule_changes(changes), 2);
    EXPECT_DOUBLE_EQ(value_of("pen"), 55.5);
    EXPECT_EQ(note_of("pen").toString(), "шт");
    EXPECT_EQ(note_of("sheet_a3").toString(), ""); // absent new note is written as empty text
    EXPECT_FALSE(note_of("sheet_a3").isNull());
}

TEST_P(PriceRulesStoreTest, EmptyChangeListTakesNoBackup)
{
    const QStringList before = backups();
    EXPECT_EQ(database::apply_price_rule_changes({}), 0);
    EXPECT_EQ(backups(), before);
}

TEST_P(PriceRulesStoreTest, ApplyTakesBackupBeforeWriting)
{
    const QStringList before = backups();
    bool backup_made = false;
    EXPECT_EQ(database::apply_price_rule_changes({{{"code", "pen"}, {"new_value", 60}}}, &backup_made), 1);
    EXPECT_TRUE(backup_made);
    QStringList taken = backups();
    for (const QString& name : before) {
        taken.removeAll(name);
    }
    ASSERT_EQ(taken.size(), 1);
    EXPECT_TRUE(taken.first().contains("before_price_import"));
}

TEST_P(PriceRulesStoreTest, DirectUpdateWritesNoteOnlyWhenGiven)
{
    const QStringList before = backups();
    const database::PriceRuleUpdateCounts counts = database::update_price_rules_from_rows({
        {{"code", "sheet_a4"}, {"value", "110,5"}},          // note kept
        {{"code", "pen"}, {"value", "45"}, {"note", "опт"}}, // note written
        {{"code", "sheet_a3"}, {"value", "1 300"}},          // not a number
        {{"code", ""}, {"value", "1"}},                      // no code
        {{"code", "unknown"}, {"value", "1"}},               // matched no rule
        {{"code", "sheet_a3"}, {"value", ""}},               // no value
    });
    EXPECT_EQ(counts.updated, 2);
    EXPECT_EQ(counts.skipped, 4);
    EXPECT_DOUBLE_EQ(value_of("sheet_a4"), 110.5);
    EXPECT_EQ(note_of("sheet_a4").toString(), "за лист");
    EXPECT_EQ(note_of("pen").toString(), "опт");
    EXPECT_DOUBLE_EQ(value_of("sheet_a3"), 1200);
    EXPECT_EQ(backups(), before);
}

UV_INSTANTIATE_STORE_BACKENDS(PriceRulesStoreTest);

} // namespace
