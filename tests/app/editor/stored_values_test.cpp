/*
 * Checks that stored numbers with an unusual count of digits, and an item whose catalogue entry is
 * switched off, survive reopening and saving. Each test saves one item through the form, changes
 * the stored rows with SQL, then loads the order and opens its item to compare entries, lists and
 * rows. The SQL has to run before load_order_for_edit, because the checks are about what the
 * editor makes of stored values, not of typed ones.
 */
#include "tests/app/editor/editor_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace editor_test {
namespace {

// One saved order of one item of the given work, reopened later by the tests.
qint64 save_one_item_order(EditorTest& test, const QString& work)
{
    test.make_editor();
    test.choose_catalog(work);
    test.click("add_item_button");
    test.set_text("customer_phone_entry", "+7 000");
    test.click("save_button");
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function returning
    // an id cannot do.
    EXPECT_TRUE(test.m_messages.empty());
    return test.rows("SELECT id FROM orders").first().value("id").toLongLong();
}

TEST_F(EditorTest, ReopenedOrderShowsEveryStoredNumberAsStoredAndSavesItBackUnchanged)
{
    const qint64 order_id = save_one_item_order(*this, AREA_WORK);
    rows("UPDATE order_items SET product_source = 'изделие наше', product_cost = 150.125, "
         "width_mm = 33.333, height_mm = 1234567, quantity = 25, layout_count = 3, manual_discount = 12.345, "
         "manual_markup = 0.5");
    rows("UPDATE order_item_zones SET width_mm = 33.333, height_mm = 1234567");
    const struct
    {
        double stored;
        // Whole numbers show no decimals and fractions at least two: 0.1 becomes 0.10, while
        // 99.999 keeps its three digits instead of rounding to 100.00.
        QString shown;
    } prepayments[] = {{12345.67, "12345.67"}, {1234567.0, "1234567"}, {0.1, "0.10"}, {99.999, "99.999"}};
    for (const auto& row : prepayments) {
        SCOPED_TRACE(row.shown.toStdString());
        rows("UPDATE orders SET prepayment = ?, status = 'новый'", {row.stored});
        m_editor->load_order_for_edit(order_id);
        EXPECT_EQ(text_of("prepayment_entry"), row.shown);
        click("save_button");
        ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
        // Compared exactly: had the entry shown 99.999 as 100.00, the save would have written 100
        // back.
        EXPECT_EQ(rows("SELECT prepayment FROM orders").first().value("prepayment").toDouble(), row.stored);
    }

    m_editor->load_order_for_edit(order_id);
    click_item_row(0, true);
    // Stops here if the item is not open, since the entries below would then hold values that are
    // not the stored item's.
    ASSERT_EQ(m_editor->editing_item_index(), 0);
    const struct
    {
        const char* field;
        QString shown;
    } fields[] = {{"product_cost_entry", "150.125"}, {"width_entry", "33.333"},
                  {"height_entry", "1234567"},       {"quantity_entry", "25"},
                  {"layout_count_entry", "3"},       {"manual_discount_entry", "12.345"},
                  {"manual_markup_entry", "0.50"}};
    for (const auto& row : fields) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(text_of(row.field), row.shown);
    }
    EXPECT_EQ(find<QComboBox>("product_source_combo")->currentText(), "изделие наше");
}

TEST_F(EditorTest, ZoneSizesOfAReopenedItemStayAsStored)
{
    const qint64 order_id = save_one_item_order(*this, MUG_WORK);
    rows("UPDATE order_item_zones SET width_mm = 12.345, height_mm = 250000.5");
    m_editor->load_order_for_edit(order_id);
    click_item_row(0, true);
    ASSERT_TRUE(m_editor->zone_mode_multiple());
    // The height loses its half in this list, 250000.5 reading 250000, while the height entry
    // below shows 250000.50.
    EXPECT_EQ(find<QTreeWidget>("zones_tree")->topLevelItem(0)->text(1), "12.345 x 250000 мм")
        << "the list shows the short form";
    EXPECT_DOUBLE_EQ(m_editor->zones().first().value("width_mm").toDouble(), 12.345);
    EXPECT_EQ(text_of("width_entry"), "12.345");
    EXPECT_EQ(text_of("height_entry"), "250000.50");
}

TEST_F(EditorTest, ItemOfAnEntrySwitchedOffKeepsItsWorkAndLinkWhenOpened)
{
    const qint64 order_id = save_one_item_order(*this, MUG_WORK);
    const qint64 mug = catalog_id(MUG_WORK);
    rows("UPDATE catalog_items SET is_active = 0 WHERE id = ?", {mug});
    // The list of works is read again so that the entry just switched off drops out of it.
    m_editor->refresh();
    auto* work = find<QComboBox>("catalog_combo");
    EXPECT_EQ(work->findText(MUG_WORK), -1) << "a switched-off entry is not offered";

    m_editor->load_order_for_edit(order_id);
    click_item_row(0, true);
    EXPECT_EQ(work->currentText(), MUG_WORK);
    m_editor->refresh(); // the tab chosen again while the item is open
    EXPECT_EQ(work->currentText(), MUG_WORK);
    click("add_item_button");
    // The button puts the open item back in its place; adding it as a new one would make the size
    // 2.
    ASSERT_EQ(m_editor->items().size(), 1);
    EXPECT_EQ(m_editor->items().first().value("catalog_item").toString(), MUG_WORK);
    EXPECT_EQ(m_editor->items().first().value("catalog_item_id").toLongLong(), mug);
    click("save_button");
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(rows("SELECT catalog_item_id FROM order_items").first().value("catalog_item_id").toLongLong(),
              mug);
}

} // namespace
} // namespace editor_test
