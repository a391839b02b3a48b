/*
 * Checks how catalog items and folders are saved, listed, traced to documents and deleted,
 * together with the price rules and product views attached to them. Cases write through the store
 * functions and fixture helpers, then read the tables directly to see what was stored. An item
 * with the fixed-price method gets a price rule whose code joins a slug of the item's name with a
 * stamp of the clock, so expected codes depend on the fixture's clock. The slug and the stamp are
 * also tested alone, without the fixture.
 */
#include "base/app_paths.h"
#include "store/catalog_store.h"
#include "store/catalog_views_store.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using database::Row;
using store_ops_test::StoreOpsBackendTest;

const QString FIXED = QStringLiteral("Фиксированная цена");
// Reads as 2026-12-20 14:03:05.123, followed by three digits that start at 000 and leave room to
// step on when a code is already taken.
const QString STAMP = QStringLiteral("20261220140305123000"); // the fixture's clock

class CatalogStoreTest : public StoreOpsBackendTest
{
protected:
    // value(0) of an empty list is an empty Row, so a deleted or unknown id shows up as isEmpty()
    // instead of reading past the end.
    static Row item_row(qint64 id) { return rows("SELECT * FROM catalog_items WHERE id = ?", {id}).value(0); }
    static Row rule_row(const QString& code)
    {
        return rows("SELECT * FROM price_rules WHERE code = ?", {code}).value(0);
    }
    // In LIKE an underscore matches any one character, so it is escaped to match only itself. The
    // C++ literal doubles each backslash, so SQL sees a single one.
    static qint64 custom_rule_count()
    {
        return scalar("SELECT COUNT(*) FROM price_rules WHERE code LIKE 'catalog\\_custom\\_%' ESCAPE '\\'")
            .toLongLong();
    }
    // Id, price and code go to the store as given, so a case can pass text, padded or null values.
    // A null id creates an item, and an existing id updates it.
    static qint64 save_item(const QString& name, const QString& method, const QVariant& price = QVariant(),
                            const QString& code = QString(), const QVariant& id = QVariant())
    {
        return database::save_catalog_item({{"id", id},
                                            {"name", name},
                                            {"is_folder", 0},
                                            {"print_type", "прямая УФ"},
                                            {"price_rule_code", code},
                                            {"calc_method", method},
                                            {"fixed_price", price}});
    }
    static qint64 save_folder(const QString& name, const QVariant& parent = QVariant())
    {
        return database::save_catalog_item({{"name", name}, {"is_folder", 1}, {"parent_id", parent}});
    }
};

TEST(CustomRuleCode, SlugKeepsLettersAndDigitsOfAnyScript)
{
    struct Case
    {
        const char* name;
        QString input;
        QString slug;
    };
    // 39 letters, a space and four more letters make 44 characters. The slug is cut at 40, which
    // leaves the 39 letters and the underscore from the space. End underscores are dropped before
    // the cut, so this one stays.
    const QString long_name = QString(39, 'a') + " bbbb";
    // A run of other characters becomes one underscore: the ") / " between XL and белая gives a
    // single one. A name with no letters or digits falls back to "item", so the rule code still
    // has a middle part.
    const Case cases[] = {
        {"cyrillic with digits", "Кружка 330 мл", "кружка_330_мл"},
        {"separators collapse and ends drop", "  Футболка (XL) / белая! ", "футболка_xl_белая"},
        {"other scripts lower-cased", "ÆØ Straße ΣΟΦΙΑ", "æø_straße_σοφια"},
        {"punctuation only", "!!! --- ...", "item"},
        {"empty", "", "item"},
        {"cut after 40 may end in underscore", long_name, QString(39, 'a') + "_"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(database::_custom_rule_slug(row.input), row.slug);
    }
}

// Fourteen digits of date and time, three of milliseconds (6 becomes 006) and three zeros, since
// the clock value has nothing finer than a millisecond.
TEST(CustomRuleCode, StampHasTwentyDigits)
{
    EXPECT_EQ(database::_custom_rule_stamp(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))),
              "20260102030405006000");
}

TEST_P(CatalogStoreTest, FixedPriceItemGetsItsOwnRuleAndResaveUpdatesIt)
{
    const qint64 id = save_item("  Кружка 330 мл ", FIXED, 450);
    const QString code = "catalog_custom_кружка_330_мл_" + STAMP;
    Row item = item_row(id);
    EXPECT_EQ(item.value("name").toString(), "Кружка 330 мл");
    EXPECT_EQ(item.value("price_rule_code").toString(), code);
    EXPECT_DOUBLE_EQ(item.value("fixed_price").toDouble(), 450);

    Row rule = rule_row(code);
    EXPECT_EQ(rule.value("name").toString(), "Типовое изделие: Кружка 330 мл");
    EXPECT_EQ(rule.value("category").toString(), "Типовые изделия");
    EXPECT_DOUBLE_EQ(rule.value("value").toDouble(), 450);
    EXPECT_EQ(rule.value("value_type").toString(), "money");
    EXPECT_EQ(rule.value("unit").toString(), "руб");
    EXPECT_EQ(rule.value("note").toString(), "Создано из справочника изделий");
    EXPECT_EQ(rule.value("sort_order").toLongLong(), 1210); // empty price list counts as 1200

    // The user edits the rule's note and place in the price list; a re-save keeps both.
    run("UPDATE price_rules SET note = 'своя заметка', sort_order = 7 WHERE code = ?", {code});
    // The clock moves on by most of a day. A re-save that built a new code would now get another
    // stamp, so the unchanged code proves that the rule was reused.
    set_clock(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    EXPECT_EQ(save_item("Кружка 330 мл", FIXED, "500", code, id), id);
    rule = rule_row(code);
    EXPECT_DOUBLE_EQ(rule.value("value").toDouble(), 500);
    EXPECT_EQ(rule.value("note").toString(), "своя заметка");
    EXPECT_EQ(rule.value("sort_order").toLongLong(), 7);
    EXPECT_EQ(item_row(id).value("price_rule_code").toString(), code);
    EXPECT_DOUBLE_EQ(item_row(id).value("fixed_price").toDouble(), 500);
    EXPECT_EQ(custom_rule_count(), 1);
}

TEST_P(CatalogStoreTest, SwitchingDefaultItemToFixedPriceLeavesTheDefaultRule)
{
    add_rule("direct_product_pen", 120, "за шт.", 300, "Ручка");
    const qint64 id = save_item("Прямая УФ - ручка", QString(), QVariant(), "direct_product_pen");
    EXPECT_EQ(item_row(id).value("price_rule_code").toString(), "direct_product_pen");

    // The code passed in names a default rule, not one made for this item, so the save creates a
    // new rule and leaves the shared price alone. The comma in "150,5" is read as a decimal point.
    save_item("Прямая УФ - ручка", FIXED, "150,5", "direct_product_pen", id);
    const QString code = item_row(id).value("price_rule_code").toString();
    EXPECT_EQ(code, "catalog_custom_прямая_уф_ручка_" + STAMP);
    EXPECT_DOUBLE_EQ(rule_row(code).value("value").toDouble(), 150.5);
    // Ten after the pen rule's 300, which puts the new rule behind it in the price list.
    EXPECT_EQ(rule_row(code).value("sort_order").toLongLong(), 310);
    const Row pen = rule_row("direct_product_pen");
    EXPECT_DOUBLE_EQ(pen.value("value").toDouble(), 120);
    EXPECT_EQ(pen.value("name").toString(), "Ручка");
}

TEST_P(CatalogStoreTest, StaleCustomCodeAndSameMillisecondSavesGetFreshRules)
{
    const qint64 first = save_item("Брелок", FIXED, 90);
    const QString first_code = item_row(first).value("price_rule_code").toString();
    // Removes the rule behind the item's back, so the code passed to the next save names nothing.
    // That save has to create a rule again, not just update zero rows.
    run("DELETE FROM price_rules WHERE code = ?", {first_code});
    save_item("Брелок", FIXED, 95, first_code, first);
    EXPECT_EQ(item_row(first).value("price_rule_code").toString(), first_code); // same clock, freed code
    EXPECT_DOUBLE_EQ(rule_row(first_code).value("value").toDouble(), 95);

    // Same name pattern, same clock reading: the stamp steps on instead of failing on the code.
    const qint64 second = save_item("брелок", FIXED, 80);
    // The two names differ only in case, so they are distinct items with the same slug. With the
    // stamp ending in 123000 taken by the first rule, the number goes up by one to 123001.
    EXPECT_EQ(item_row(second).value("price_rule_code").toString(),
              "catalog_custom_брелок_20261220140305123001");
}

TEST_P(CatalogStoreTest, MethodDecidesCodeAndPrice)
{
    add_rule("direct_product_mug", 300);
    struct Case
    {
        const char* name;
        QString method;
        QString stored_method;
        QString stored_code;
    };
    // The first five rows drop the rule code, and the old manual name is also stored as the
    // individual method. An empty or unknown method keeps the code, trimmed of its spaces.
    const Case cases[] = {
        {"area", "Расчёт по площади", "Расчёт по площади", ""},
        {"sticker grid", "Размерная сетка UV DTF", "Размерная сетка UV DTF", ""},
        {"transfer", " Перенос UV DTF по изделию ", "Перенос UV DTF по изделию", ""},
        {"individual", "Индивидуальный расчёт", "Индивидуальный расчёт", ""},
        {"legacy manual name", "Ручной расчёт", "Индивидуальный расчёт", ""},
        {"no method keeps code", "", "", "direct_product_mug"},
        {"unknown method keeps code", "Своя формула", "Своя формула", "direct_product_mug"},
    };
    // A repeated item name is refused, so each pass numbers its own.
    int index = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const qint64 id =
            save_item(QString("Изделие %1").arg(++index), row.method, 300, " direct_product_mug ");
        const Row item = item_row(id);
        EXPECT_EQ(item.value("calc_method").toString(), row.stored_method);
        EXPECT_EQ(item.value("price_rule_code").toString(), row.stored_code);
        // A price of 300 is passed in each pass, yet none of these methods stores it.
        EXPECT_TRUE(item.value("fixed_price").isNull());
    }
    EXPECT_EQ(custom_rule_count(), 0);
}

// Saves a folder with the item fields filled in, even a fixed price, and expects them cleared. The
// sort order and note remain, and no price rule is made. Flags and numbers may arrive as text,
// such as "1" and "5".
TEST_P(CatalogStoreTest, FolderSaveClearsItemFields)
{
    const qint64 id = database::save_catalog_item({{"name", "Кружки"},
                                                   {"is_folder", "1"},
                                                   {"print_type", "прямая УФ"},
                                                   {"price_rule_code", "direct_product_mug"},
                                                   {"calc_method", FIXED},
                                                   {"fixed_price", 100},
                                                   {"default_surface_type", "цилиндр"},
                                                   {"allow_multiple_zones", 1},
                                                   {"allow_mockup", true},
                                                   {"sort_order", "5"},
                                                   {"note", "  для кружек "}});
    const Row folder = item_row(id);
    EXPECT_EQ(folder.value("is_folder").toLongLong(), 1);
    EXPECT_EQ(folder.value("print_type").toString(), "");
    EXPECT_EQ(folder.value("price_rule_code").toString(), "");
    EXPECT_EQ(folder.value("calc_method").toString(), "");
    EXPECT_TRUE(folder.value("fixed_price").isNull());
    EXPECT_EQ(folder.value("default_surface_type").toString(), "");
    EXPECT_EQ(folder.value("allow_multiple_zones").toLongLong(), 0);
    EXPECT_EQ(folder.value("allow_mockup").toLongLong(), 0);
    EXPECT_EQ(folder.value("is_active").toLongLong(), 1);
    EXPECT_EQ(folder.value("sort_order").toLongLong(), 5);
    EXPECT_EQ(folder.value("note").toString(), "для кружек");
    EXPECT_EQ(custom_rule_count(), 0);
}

TEST_P(CatalogStoreTest, ParentReadingAndSelfParent)
{
    const qint64 folder = save_folder("Папка");
    int index = 0;
    // Null, an empty string, 0 and "0" are four ways to say "no parent", and each is stored as
    // NULL.
    for (const QVariant& none : {QVariant(), QVariant(""), QVariant(0), QVariant("0")}) {
        SCOPED_TRACE(++index);
        const qint64 id = save_folder(QString("Папка %1").arg(index), none);
        EXPECT_TRUE(item_row(id).value("parent_id").isNull());
    }
    const qint64 child = save_folder("Вложенная", QString::number(folder));
    EXPECT_EQ(item_row(child).value("parent_id").toLongLong(), folder);

    // The call also changes the name, so the check after the catch shows that a refused save
    // writes none of its fields.
    try {
        database::save_catalog_item(
            {{"id", folder}, {"name", "Переименована"}, {"is_folder", 1}, {"parent_id", folder}});
        FAIL() << "self-parent accepted";
    } catch (const std::exception& failure) {
        EXPECT_EQ(QString::fromUtf8(failure.what()), "Папка не может быть вложена сама в себя.");
    }
    EXPECT_EQ(item_row(folder).value("name").toString(), "Папка");
}

// A folder and an item share one set of names, so this save fails. The fixed price would give it a
// rule as well, and equal rule counts show that no rule outlives the failed save.
TEST_P(CatalogStoreTest, DuplicateNameLeavesNothingBehind)
{
    save_folder("Кружка");
    const qint64 rules_before = scalar("SELECT COUNT(*) FROM price_rules").toLongLong();
    EXPECT_THROW(save_item("Кружка", FIXED, 450), std::exception);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM price_rules").toLongLong(), rules_before);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM catalog_items").toLongLong(), 1);
}

TEST_P(CatalogStoreTest, ListingsOrderAndJoinTheirRule)
{
    add_rule("direct_product_mug", 350, QVariant(), 0, "Кружка по прайсу");
    const qint64 folder = save_folder("Папка");
    database::save_catalog_item({{"name", "Б"},
                                 {"print_type", "прямая УФ"},
                                 {"price_rule_code", "direct_product_mug"},
                                 {"sort_order", 2},
                                 {"parent_id", folder}});
    database::save_catalog_item({{"name", "А"}, {"print_type", "прямая УФ"}, {"sort_order", 2}});
    database::save_catalog_item(
        {{"name", "В"}, {"print_type", "прямая УФ"}, {"sort_order", 1}, {"price_rule_code", "missing_rule"}});
    database::save_catalog_item({{"name", "Скрытое"}, {"print_type", "прямая УФ"}, {"is_active", 0}});
    save_folder("Подпапка", folder);

    QStringList names;
    const QList<Row> active = database::list_catalog_items();
    for (const Row& row : active) {
        names.append(row.value("name").toString());
    }
    // Folders and the inactive item are left out. В comes first with sort order 1; А and Б tie at
    // 2, with А ahead of Б.
    EXPECT_EQ(names, QStringList({"В", "А", "Б"}));
    EXPECT_FALSE(active.at(0).contains("price_rule_name")); // code names no rule
    // An item without a matching rule has no rule keys at all, not keys with null values, so
    // contains() is the test for it.
    EXPECT_FALSE(active.at(1).contains("price_rule_value"));
    EXPECT_EQ(active.at(2).value("price_rule_name").toString(), "Кружка по прайсу");
    EXPECT_DOUBLE_EQ(active.at(2).value("price_rule_value").toDouble(), 350);
    EXPECT_FALSE(active.at(0).contains("is_active"));

    names.clear();
    const QList<Row> all = database::list_all_catalog_items();
    for (const Row& row : all) {
        names.append(row.value("name").toString());
    }
    // In the full list the top level comes before the folder's content, with Подпапка ahead of Б
    // inside it. The inactive item comes last although it also sits at the top level.
    EXPECT_EQ(names, QStringList({"Папка", "В", "А", "Подпапка", "Б", "Скрытое"}));
    EXPECT_TRUE(all.first().contains("is_active"));
    EXPECT_TRUE(all.first().contains("sort_order"));
}

TEST_P(CatalogStoreTest, UsageListsOrdersThenProposalsNewestDateFirst)
{
    const qint64 item = save_item("Кружка", "Индивидуальный расчёт");
    const qint64 anna = add_customer("Анна");
    const qint64 older = add_order("UV-2026-0001", anna, "20-12-2026");
    const qint64 newer = add_order("UV-2027-0001", anna, "05-01-2027"); // smaller as text, newer as a date
    const qint64 same_day = add_order("UV-2027-0002", anna, "05-01-2027");
    add_order_item(older, item);
    add_order_item(newer, item);
    add_order_item(newer, item); // two lines of the item: two rows
    add_order_item(same_day, item);
    // A line without a catalog item belongs to no item's usage, so it must not add a second row
    // for this order.
    add_order_item(same_day, QVariant());
    const qint64 proposal = add_proposal("KP-2026-0001", anna, "01-12-2026");
    add_proposal_item(proposal, item);

    QStringList seen;
    for (const Row& row : database::catalog_item_usage(item)) {
        seen.append(row.value("kind").toString() + " " + row.value("number").toString() + " " +
                    row.value("date").toString() + " " + row.value("status").toString() + " " +
                    row.value("customer").toString());
    }
    // Both January orders share a date, and the one added later comes first. UV-2027-0001 appears
    // twice, once for each of its two lines.
    EXPECT_EQ(
        seen,
        QStringList({"Заказ UV-2027-0002 05-01-2027 новый Анна", "Заказ UV-2027-0001 05-01-2027 новый Анна",
                     "Заказ UV-2027-0001 05-01-2027 новый Анна", "Заказ UV-2026-0001 20-12-2026 новый Анна",
                     "КП KP-2026-0001 01-12-2026 черновик Анна"}));
    EXPECT_TRUE(database::catalog_item_usage(item + 100).isEmpty());
}

// Deleting a folder hands its direct children, items and folders alike, to its own parent. Deeper
// levels keep their parent and move along with it.
TEST_P(CatalogStoreTest, DeletingFolderMovesChildrenUp)
{
    const qint64 top = save_folder("Верх");
    const qint64 folder = save_folder("Удаляемая", top);
    const qint64 first = database::save_catalog_item({{"name", "Первое"}, {"parent_id", folder}});
    const qint64 second = database::save_catalog_item({{"name", "Второе"}, {"parent_id", folder}});
    const qint64 sub = save_folder("Подпапка", folder);
    const qint64 grandchild = database::save_catalog_item({{"name", "Внук"}, {"parent_id", sub}});

    database::delete_catalog_item_safely(folder);
    EXPECT_TRUE(item_row(folder).isEmpty());
    for (const qint64 child : {first, second, sub}) {
        EXPECT_EQ(item_row(child).value("parent_id").toLongLong(), top);
    }
    EXPECT_EQ(item_row(grandchild).value("parent_id").toLongLong(), sub);

    // A top-level folder hands its children to the top level.
    database::delete_catalog_item_safely(top);
    // Первое had moved to Верх in the first delete. Верх has no parent to pass on, so the item now
    // ends with NULL.
    EXPECT_TRUE(item_row(first).value("parent_id").isNull());
}

TEST_P(CatalogStoreTest, DeletingUsedItemKeepsDocumentLines)
{
    const qint64 item = save_item("Кружка", FIXED, 450);
    database::save_catalog_mockup_view({{"catalog_item_id", item}, {"image_path", "/x/mug.png"}});
    const qint64 customer = add_customer("Олег");
    const qint64 line_a = add_order_item(add_order("UV-2026-0001", customer), item);
    const qint64 line_b = add_order_item(add_order("UV-2026-0002", customer), item);
    const qint64 proposal_line = add_proposal_item(add_proposal("KP-2026-0001", customer), item);
    const QString code = item_row(item).value("price_rule_code").toString();

    database::delete_catalog_item_safely(item);
    EXPECT_TRUE(item_row(item).isEmpty());
    for (const qint64 line : {line_a, line_b}) {
        const Row kept = rows("SELECT * FROM order_items WHERE id = ?", {line}).value(0);
        // Has to stop the test: a missing key also reads as a null QVariant, so the null check
        // below would pass for a deleted line.
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_TRUE(kept.value("catalog_item_id").isNull());
        // The line carries its own material and price, so an old document keeps them after the
        // item is gone.
        EXPECT_EQ(kept.value("material").toString(), "Кружка");
        EXPECT_DOUBLE_EQ(kept.value("price").toDouble(), 450);
    }
    EXPECT_TRUE(scalar("SELECT catalog_item_id FROM proposal_items WHERE id = ?", {proposal_line}).isNull());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM catalog_mockup_views").toLongLong(), 0);
    EXPECT_FALSE(rule_row(code).isEmpty()); // the custom rule stays in the price list
}

TEST_P(CatalogStoreTest, DeletingTakesBackupFirst)
{
    const qint64 item = save_item("Кружка", FIXED, 450);
    const QString backup = database::delete_catalog_item_safely(item);
    EXPECT_TRUE(rows("SELECT id FROM catalog_items WHERE id = ?", {item}).isEmpty());
    // A server's data is copied as a file of the same kind.
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_TRUE(QFileInfo(backup).fileName().contains("before_catalog_item_delete"));
    // Opened read-only, so the check cannot change the backup. The file is read as SQLite whatever
    // backend the case runs on.
    database::sql::Connection copy(
        database::sql::ConnectionOptions::sqlite_file(backup, database::sql::OPEN_READONLY));
    // Finding the item in the copy, while the live table no longer has it, shows that the copy was
    // made before the delete.
    EXPECT_EQ(database::query_rows(copy, "SELECT name FROM catalog_items WHERE id = ?", {item}).size(), 1);
}

TEST_P(CatalogStoreTest, ProductViewsSaveUpdateAndDelete)
{
    const qint64 item = save_item("Футболка", "Расчёт по площади");
    EXPECT_EQ(item_row(item).value("allow_mockup").toLongLong(), 0);

    // Text forms are accepted here: the id as a string, spaces around the path, and "500,5" read
    // as 500.5. With no name given, the view gets "Лицевая сторона".
    const qint64 front = database::save_catalog_mockup_view({{"catalog_item_id", QString::number(item)},
                                                             {"image_path", "  /photos/front.png "},
                                                             {"product_width_mm", "500,5"},
                                                             {"sort_order", 2}});
    const qint64 back = database::save_catalog_mockup_view(
        {{"catalog_item_id", item}, {"name", " Оборот "}, {"sort_order", 1}, {"area_width_mm", 200}});
    // Saving a view turns allow_mockup on for its item, which started at 0. The flag stays on at
    // the end of the test, after the last view is deleted.
    EXPECT_EQ(item_row(item).value("allow_mockup").toLongLong(), 1);

    QList<Row> views = database::list_catalog_mockup_views(item);
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(views.at(0).value("id").toLongLong(), back);
    EXPECT_EQ(views.at(0).value("name").toString(), "Оборот");
    EXPECT_DOUBLE_EQ(views.at(0).value("product_width_mm").toDouble(), 0); // not the column default 100
    EXPECT_DOUBLE_EQ(views.at(0).value("area_width_mm").toDouble(), 200);
    EXPECT_EQ(views.at(1).value("name").toString(), "Лицевая сторона");
    EXPECT_EQ(views.at(1).value("image_path").toString(), "/photos/front.png");
    EXPECT_DOUBLE_EQ(views.at(1).value("product_width_mm").toDouble(), 500.5);

    // An update replaces the whole view, not just the given fields: image_path is missing here and
    // ends up empty. Sort order 0 moves the view ahead of the other, which has 1.
    EXPECT_EQ(database::save_catalog_mockup_view(
                  {{"id", front}, {"catalog_item_id", item}, {"name", "Грудь"}, {"sort_order", 0}}),
              front);
    views = database::list_catalog_mockup_views(item);
    EXPECT_EQ(views.at(0).value("name").toString(), "Грудь");
    EXPECT_EQ(views.at(0).value("image_path").toString(), "");

    database::delete_catalog_mockup_view(front);
    database::delete_catalog_mockup_view(back);
    EXPECT_TRUE(database::list_catalog_mockup_views(item).isEmpty());
    EXPECT_EQ(item_row(item).value("allow_mockup").toLongLong(), 1);
}

// The TEST_P cases above run only through this instantiation; the two plain TEST cases do not need
// it.
UV_INSTANTIATE_STORE_BACKENDS(CatalogStoreTest);

} // namespace
