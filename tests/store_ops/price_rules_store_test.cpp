/*
 * Checks reading the price rules and the two ways of changing them. An import goes through a
 * preview, which lists the differences without writing, and then an apply, which backs up the
 * database and writes only the rules still as previewed. A direct update writes rows at once, with
 * neither step. Several tests play a second counter that changes rules between preview and apply,
 * one of them with a real thread and an open transaction.
 */
#include "base/app_paths.h"
#include "store/price_import_store.h"
#include "store/price_rules_store.h"
#include "store/sql/transaction.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <QDir>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using database::Row;
using store_ops_test::StoreOpsBackendTest;

// Starts each test with three rules whose notes differ on purpose: sheet_a4 has a text, sheet_a3
// has NULL and pen has empty text.
class PriceRulesStoreTest : public StoreOpsBackendTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the fixture must have its database ready before rules can be added.
        StoreOpsTest::SetUp();
        add_rule("sheet_a4", 100, "за лист", 20, "Лист А4");
        add_rule("sheet_a3", 1200, QVariant(), 10, "Лист А3");
        add_rule("pen", 50, "", 10, "Ручка");
    }
    static double value_of(const QString& code)
    {
        return scalar("SELECT value FROM price_rules WHERE code = ?", {code}).toDouble();
    }
    // Returns the QVariant itself so that a test can tell a NULL note from an empty one; as a
    // string both look the same.
    static QVariant note_of(const QString& code)
    {
        return scalar("SELECT note FROM price_rules WHERE code = ?", {code});
    }
    static QStringList backups() { return QDir(app_paths::BACKUPS_DIR()).entryList(QDir::Files); }
    // Until another connection waits for a lock on the server, or `done`. SQLite shows no waiter:
    // there a short pause lets the other thread reach the file's write lock.
    void wait_until_blocked(const std::atomic<bool>& done) const
    {
        // The pause is only a guess at how long the other thread needs, as nothing can be asked of
        // SQLite here.
        if (!on_postgres()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return;
        }
        // Checking `done` keeps the loop from running forever when the other thread finishes
        // without ever waiting for a lock.
        while (!done && scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND wait_event_type = 'Lock'")
                                .toInt() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_P(PriceRulesStoreTest, ReadersOrderAndMap)
{
    EXPECT_EQ(database::list_price_rule_codes(), QStringList({"pen", "sheet_a3", "sheet_a4"}));
    QStringList names;
    for (const Row& rule : database::list_price_rules()) {
        names.append(rule.value("name").toString());
    }
    // The rules come by their sort number first and by name within it: the two with 10 stand
    // before Лист А4 with 20. The codes above are simply alphabetical.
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
    // The 7 is not committed yet, so only readers working on this same connection can see it. A
    // reader that opened its own would still return 50.
    database::execute(connection, "UPDATE price_rules SET value = 7 WHERE code = 'pen'");
    EXPECT_DOUBLE_EQ(database::get_price_rules(&connection).value("pen"), 7); // sees the open transaction
    EXPECT_EQ(database::list_price_rules(&connection).size(), 3);
    EXPECT_EQ(database::list_price_rule_codes(&connection).size(), 3);
    database::execute(connection, "UPDATE price_rules SET value = 8 WHERE code = 'pen'"); // still usable
    transaction.commit();
    // Without an argument the reader uses a connection of its own, which sees the 8 now that it is
    // committed.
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
    // Of the eight rows five are skipped, two are changes, and the one equal to its stored rule
    // counts as neither.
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
    // An empty note that is present means "clear it", unlike a missing note field, which keeps the
    // stored one. So sheet_a4 is a change although its value stays at 100.
    const QList<Row> rows = {{{"code", "sheet_a4"}, {"value", "100"}, {"note", ""}},
                             {{"code", "sheet_a3"}, {"value", "1300"}, {"note", ""}},
                             {{"code", "pen"}, {"value", "50"}, {"note", ""}}};
    const database::PriceRulePreview preview = database::preview_price_rule_updates(rows);
    EXPECT_EQ(preview.skipped, 0);
    ASSERT_EQ(preview.changes.size(), 2); // pen's note is already empty and its value unchanged
    EXPECT_EQ(preview.changes.at(0).value("code").toString(), "sheet_a4");
    EXPECT_EQ(preview.changes.at(0).value("old_note").toString(), "за лист");
    EXPECT_EQ(preview.changes.at(1).value("code").toString(), "sheet_a3");

    // The previewed changes are handed over as they are, with the old values in them, which is how
    // apply can tell whether a rule has moved since.
    EXPECT_EQ(database::apply_price_rule_changes(preview.changes).updated, 2);
    EXPECT_EQ(note_of("sheet_a4").toString(), "");
    EXPECT_DOUBLE_EQ(value_of("sheet_a3"), 1300);
}

TEST_P(PriceRulesStoreTest, ApplyCountsOnlyRulesThatExist)
{
    // These rows are built by hand and carry no old value or note. The unknown code is neither
    // counted as updated nor reported as changed since the preview.
    const QList<Row> changes = {{{"code", "pen"}, {"new_value", 55.5}, {"new_note", "шт"}},
                                {{"code", "sheet_a3"}, {"new_value", 1250}},
                                {{"code", "gone"}, {"new_value", 1}}};
    const database::PriceRuleApplyResult result = database::apply_price_rule_changes(changes);
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.changed_since_preview, 0); // without previewed values nothing is compared
    EXPECT_DOUBLE_EQ(value_of("pen"), 55.5);
    EXPECT_EQ(note_of("pen").toString(), "шт");
    EXPECT_EQ(note_of("sheet_a3").toString(), ""); // absent new note is written as empty text
    EXPECT_FALSE(note_of("sheet_a3").isNull());
}

// The import as previewed: a new value for sheet_a4, a new value for sheet_a3 (NULL note), a new
// note for pen.
QList<Row> previewed_changes()
{
    // Only previews, so the table stays as it was and a test can alter it before applying the
    // result. Each returned row remembers the value and note it was compared with.
    return database::preview_price_rule_updates({{{"code", "sheet_a4"}, {"value", "150"}},
                                                 {{"code", "sheet_a3"}, {"value", "1300"}},
                                                 {{"code", "pen"}, {"value", "50"}, {"note", "шт"}}})
        .changes;
}

TEST_P(PriceRulesStoreTest, RulesChangedByAnotherCounterSincePreviewAreSkippedAndCounted)
{
    // What a rule should hold after the apply. A negative value means that the rule should no
    // longer exist.
    struct Rule
    {
        double value;
        const char* note;
    };
    // Each case gives the other counter's statement, the two counts expected from the apply and
    // the final state of the three rules. The two counts add up to the three previewed changes,
    // and a deleted rule counts as changed.
    const struct
    {
        const char* name;
        const char* other_counter;
        int updated;
        int changed;
        Rule a4, a3, pen;
    } cases[] = {
        {"value changed",
         "UPDATE price_rules SET value = 110 WHERE code = 'sheet_a4'",
         2,
         1,
         {110, "за лист"},
         {1300, ""},
         {50, "шт"}},
        {"note changed",
         "UPDATE price_rules SET note = 'опт' WHERE code = 'pen'",
         2,
         1,
         {150, "за лист"},
         {1300, ""},
         {50, "опт"}},
        {"value and note of two rules",
         "UPDATE price_rules SET value = value + 1, note = 'x' WHERE code <> 'sheet_a4'",
         1,
         2,
         {150, "за лист"},
         {1201, "x"},
         {51, "x"}},
        {"rule deleted",
         "DELETE FROM price_rules WHERE code = 'sheet_a3'",
         2,
         1,
         {150, "за лист"},
         {-1, ""},
         {50, "шт"}},
        // The preview reads a NULL note as empty text, so this is no change to the import.
        {"NULL note made empty",
         "UPDATE price_rules SET note = '' WHERE code = 'sheet_a3'",
         3,
         0,
         {150, "за лист"},
         {1300, ""},
         {50, "шт"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The cases share one database, so the rules are put back to their starting values before
        // each preview.
        run("DELETE FROM price_rules");
        add_rule("sheet_a4", 100, "за лист", 20, "Лист А4");
        add_rule("sheet_a3", 1200, QVariant(), 10, "Лист А3");
        add_rule("pen", 50, "", 10, "Ручка");
        const QList<Row> changes = previewed_changes();
        ASSERT_EQ(changes.size(), 3);
        {
            // The block ends the other counter's connection before the apply begins, so its change
            // is complete by then and no lock is involved.
            database::sql::Connection other = database::connect();
            database::execute(other, row.other_counter);
        }

        const database::PriceRuleApplyResult result = database::apply_price_rule_changes(changes);

        EXPECT_EQ(result.updated, row.updated);
        EXPECT_EQ(result.changed_since_preview, row.changed);
        const std::pair<const char*, Rule> expected[] = {
            {"sheet_a4", row.a4}, {"sheet_a3", row.a3}, {"pen", row.pen}};
        for (const auto& [code, rule] : expected) {
            SCOPED_TRACE(code);
            if (rule.value < 0) {
                EXPECT_EQ(scalar("SELECT count(*) FROM price_rules WHERE code = ?", {code}).toInt(), 0);
                continue;
            }
            EXPECT_DOUBLE_EQ(value_of(code), rule.value);
            // Compared as text, so a NULL note and an empty one both satisfy an expected "".
            EXPECT_EQ(note_of(code).toString(), rule.note);
        }
    }
}

TEST_P(PriceRulesStoreTest, ACodeTwiceInTheSheetIsNoChangeSincePreview)
{
    // Both rows are previewed against the stored 50. Once the first has written 60, the second
    // still names 50 as its old value. That difference is the import's own doing and must not be
    // counted as another counter's change.
    const QList<Row> changes = database::preview_price_rule_updates(
                                   {{{"code", "pen"}, {"value", "60"}}, {{"code", "pen"}, {"value", "70"}}})
                                   .changes;
    ASSERT_EQ(changes.size(), 2);

    const database::PriceRuleApplyResult result = database::apply_price_rule_changes(changes);

    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.changed_since_preview, 0);
    EXPECT_DOUBLE_EQ(value_of("pen"), 70); // the later row wins, as without the check
}

// The other counter's change is still open when the apply begins: the apply must wait for it and
// then see it, not check the old values and write over the change once it is committed.
TEST_P(PriceRulesStoreTest, ApplyWaitsForAnOpenChangeOfAnotherCounterAndSkipsIt)
{
    const QList<Row> changes = previewed_changes();
    database::sql::Connection other = database::connect();
    // Immediate takes SQLite's write lock when the transaction begins, so the change is already
    // blocking other writers before the second thread starts.
    database::sql::Transaction open_change(other, database::sql::TransactionBehavior::Immediate);
    database::execute(other, "UPDATE price_rules SET value = 170 WHERE code = 'sheet_a4'");

    std::atomic<bool> applied{false};
    // Written by the second thread and read here only after the join, so it needs no lock. The
    // flag is atomic because it is read while that thread is still running.
    database::PriceRuleApplyResult result;
    std::thread counter([&] {
        result = database::apply_price_rule_changes(changes);
        applied = true;
    });
    wait_until_blocked(applied);
    // An EXPECT on purpose: an ASSERT would leave the function with the thread not yet joined, and
    // destroying such a thread ends the program.
    EXPECT_FALSE(applied) << "the apply went ahead of an open change";
    // The commit must come before the join. The apply is waiting for this transaction, so joining
    // first would leave each side waiting for the other.
    open_change.commit();
    counter.join();

    // The new price of sheet_a3 and the new note of pen go through. The 150 planned for sheet_a4
    // is dropped because the other counter has set 170.
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.changed_since_preview, 1);
    EXPECT_DOUBLE_EQ(value_of("sheet_a4"), 170);
    EXPECT_DOUBLE_EQ(value_of("sheet_a3"), 1300);
}

TEST_P(PriceRulesStoreTest, EmptyChangeListTakesNoBackup)
{
    // The file names are compared with those from before the call, so backups already present do
    // not disturb the check.
    const QStringList before = backups();
    EXPECT_EQ(database::apply_price_rule_changes({}).updated, 0);
    EXPECT_EQ(backups(), before);
}

TEST_P(PriceRulesStoreTest, ApplyTakesBackupBeforeWriting)
{
    const QStringList before = backups();
    const database::PriceRuleApplyResult result =
        database::apply_price_rule_changes({{{"code", "pen"}, {"new_value", 60}}});
    EXPECT_EQ(result.updated, 1);
    EXPECT_TRUE(result.backup_made);
    // Taking away the names seen earlier leaves only what this apply created, which must be a
    // single file marked as made before a price import.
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
    // The first two rows are written; the other four are skipped, each for the reason beside it. A
    // code that matches no rule counts as skipped here too.
    EXPECT_EQ(counts.updated, 2);
    EXPECT_EQ(counts.skipped, 4);
    EXPECT_DOUBLE_EQ(value_of("sheet_a4"), 110.5);
    EXPECT_EQ(note_of("sheet_a4").toString(), "за лист");
    EXPECT_EQ(note_of("pen").toString(), "опт");
    EXPECT_DOUBLE_EQ(value_of("sheet_a3"), 1200);
    // Unlike the apply, the direct update leaves no backup behind.
    EXPECT_EQ(backups(), before);
}

// Runs the tests above on the store backends; without it their bodies would be defined but not
// run.
UV_INSTANTIATE_STORE_BACKENDS(PriceRulesStoreTest);

} // namespace
