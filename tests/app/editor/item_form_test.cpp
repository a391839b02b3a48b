/*
 * Drives the item form of the editor and checks what it builds, what it refuses and in which
 * words. A table of cases goes straight to the collecting step, while the other tests press the
 * buttons and follow an item through adding, editing, duplicating, removing and clearing. Zones
 * and mockups are followed the same way, from the form to the pending state and into the item.
 * Form, item list and pending mockups are separate states: a change in the form reaches the list
 * when the item is saved, and many checks compare the two sides.
 */
#include "tests/app/editor/editor_fixture.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace editor_test {
namespace {

// One row of the collecting table: how to fill the form, and either the refusal expected or a
// check of the built item.
struct CollectCase
{
    const char* name;
    // Runs after the area work has been chosen, so a row sets just the fields that matter to it
    // and picks another catalog entry itself if it needs one.
    std::function<void(EditorTest&)> fill;
    QString error; // empty: the item is built
    // Called when an item came back; rows that expect an error pass a check that does nothing.
    std::function<void(const pricing_engine::ItemRecord&)> check;
};

TEST_F(EditorTest, CollectingAnItemReadsTheFormByItsRules)
{
    const auto ok = [](const pricing_engine::ItemRecord&) {};
    const std::vector<CollectCase> cases = {
        {"comma as decimal sign",
         [](EditorTest& t) {
             // The comma is read as a decimal point: "12,5" gives 12.5 both in the item's own
             // width and in its single zone, which the form names "Зона 1".
             t.set_text("width_entry", "12,5");
             t.set_text("height_entry", "40");
         },
         "",
         [](const pricing_engine::ItemRecord& item) {
             const QVariantList zones = item.value("zones").toList();
             ASSERT_EQ(zones.size(), 1);
             EXPECT_EQ(zones.first().toMap().value("name").toString(), "Зона 1");
             EXPECT_DOUBLE_EQ(zones.first().toMap().value("width_mm").toDouble(), 12.5);
             EXPECT_DOUBLE_EQ(item.value("width_mm").toDouble(), 12.5);
             EXPECT_DOUBLE_EQ(item.value("height_mm").toDouble(), 40.0);
         }},
        {"width not a number", [](EditorTest& t) { t.set_text("width_entry", "ширина"); },
         "Укажите размер печати больше нуля.", ok},
        {"our product with a bad cost",
         [](EditorTest& t) {
             // The cost and the quantity are both unreadable here. The money message is expected,
             // which fixes the order: the cost is read before the quantity.
             t.choose("product_source_combo", "изделие наше");
             t.set_text("product_cost_entry", "дорого");
             t.set_text("quantity_entry", "x");
         },
         "Скидка и надбавка должны быть числами.", ok},
        {"customer's product ignores the cost field",
         [](EditorTest& t) { t.set_text("product_cost_entry", "дорого"); }, "",
         [](const pricing_engine::ItemRecord& item) {
             // With the customer's product the cost text is not parsed at all, so a word in that
             // field gives 0 and no error.
             EXPECT_EQ(item.value("product_cost").toDouble(), 0.0);
         }},
        {"our product's cost with a comma",
         [](EditorTest& t) {
             t.choose("product_source_combo", "изделие наше");
             t.set_text("product_cost_entry", "150,5");
         },
         "",
         [](const pricing_engine::ItemRecord& item) {
             EXPECT_EQ(item.value("product_cost").toDouble(), 150.5);
         }},
        {"quantity zero", [](EditorTest& t) { t.set_text("quantity_entry", "0"); },
         "Количество должно быть больше нуля.", ok},
        {"quantity cut to a whole number", [](EditorTest& t) { t.set_text("quantity_entry", "1,5"); }, "",
         [](const pricing_engine::ItemRecord& item) { EXPECT_EQ(item.value("quantity").toLongLong(), 1); }},
        {"quantity before discount",
         [](EditorTest& t) {
             // Again two bad fields, and the quantity message wins. Together with the bad cost row
             // this sets the order of reading: cost, quantity, discount. Changing it would show
             // the user another message first.
             t.set_text("quantity_entry", "много");
             t.set_text("manual_discount_entry", "x");
         },
         "Количество и число макетов должны быть целыми числами.", ok},
        {"layouts zero", [](EditorTest& t) { t.set_text("layout_count_entry", "0"); },
         "Количество макетов должно быть больше нуля.", ok},
        {"bad markup", [](EditorTest& t) { t.set_text("manual_markup_entry", "+"); },
         "Скидка и надбавка должны быть числами.", ok},
        {"negative discount", [](EditorTest& t) { t.set_text("manual_discount_entry", "-30"); },
         "Скидка и надбавка не могут быть отрицательными.", ok},
        {"negative markup with a comma", [](EditorTest& t) { t.set_text("manual_markup_entry", "-0,5"); },
         "Скидка и надбавка не могут быть отрицательными.", ok},
        {"print size above 100 m",
         [](EditorTest& t) {
             t.set_text("width_entry", "99999999");
             t.set_text("height_entry", "99999999");
         },
         "Размер не может быть больше 100000 мм.", ok},
        {"print size of exactly 100 m", [](EditorTest& t) { t.set_text("height_entry", "100000"); }, "",
         [](const pricing_engine::ItemRecord& item) {
             // The limit itself is allowed: 100000 mm passes, while 100001 mm in the next row is
             // refused.
             EXPECT_DOUBLE_EQ(item.value("height_mm").toDouble(), 100000.0);
         }},
        {"one zone of several above 100 m",
         [](EditorTest& t) {
             // The first zone, 50 x 40, is within the limit and the second is 1 mm over it, so
             // checking just the first zone would let this item through.
             t.choose_catalog(MUG_WORK);
             t.m_editor->_apply_item_mockups(
                 {QVariantMap{{"name", "Зона 1"}, {"width_mm", 50.0}, {"height_mm", 40.0}},
                  QVariantMap{{"name", "Оборот"}, {"width_mm", 100001.0}, {"height_mm", 40.0}}},
                 {});
         },
         "Размер не может быть больше 100000 мм.", ok},
        {"empty money fields count as 0",
         [](EditorTest& t) {
             // Nothing and a lone space both mean 0 here, unlike "+" in the bad markup row, which
             // is refused as not a number.
             t.set_text("manual_discount_entry", "");
             t.set_text("manual_markup_entry", " ");
         },
         "",
         [](const pricing_engine::ItemRecord& item) {
             EXPECT_EQ(item.value("manual_discount").toDouble(), 0.0);
             EXPECT_EQ(item.value("manual_markup").toDouble(), 0.0);
         }},
        {"catalog entry without a note names the material",
         [](EditorTest& t) {
             t.choose_catalog(MUG_WORK);
             t.choose("urgency_combo", "сегодня");
         },
         "",
         [](const pricing_engine::ItemRecord& item) {
             // With the note left empty the material falls back to the name of the catalog entry.
             EXPECT_EQ(item.value("material").toString(), MUG_WORK);
             EXPECT_EQ(item.value("catalog_item").toString(), MUG_WORK);
             EXPECT_EQ(item.value("catalog_calc_method").toString(), "Фиксированная цена");
             EXPECT_EQ(item.value("catalog_price_rule_code").toString(), "direct_product_mug");
             EXPECT_DOUBLE_EQ(item.value("catalog_fixed_price").toDouble(), 700.0);
             EXPECT_TRUE(item.value("allow_multiple_zones").toBool());
             EXPECT_EQ(item.value("surface_type").toString(), "цилиндрическая");
             EXPECT_EQ(item.value("urgency_level").toString(), "сегодня");
             // The flag follows the chosen level: "сегодня" sets it, and the next row, which
             // leaves the combo alone, expects it to be false.
             EXPECT_TRUE(item.value("urgency").toBool());
         }},
        {"a note names the material",
         [](EditorTest& t) {
             t.choose_catalog(MUG_WORK);
             // Outer spaces are cut from the note and the comment. The trimmed note then becomes
             // the material in place of the catalog name, and is kept in its own field as well.
             t.set_text("material_note_entry", " термос ");
             t.set_text("item_comment_entry", "  ручка справа ");
         },
         "",
         [](const pricing_engine::ItemRecord& item) {
             EXPECT_EQ(item.value("material").toString(), "термос");
             EXPECT_EQ(item.value("material_note").toString(), "термос");
             EXPECT_EQ(item.value("comment").toString(), "ручка справа");
             EXPECT_FALSE(item.value("urgency").toBool());
         }},
    };
    for (const CollectCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A new editor for each row, so that text left by one case cannot decide the result of the
        // next.
        make_editor();
        choose_catalog(AREA_WORK);
        row.fill(*this);
        QString error;
        const std::optional<pricing_engine::ItemRecord> item = m_editor->_collect_item(&error);
        // On success the error text must stay empty, since the expected error of such a row is
        // empty too.
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(item.has_value(), row.error.isEmpty());
        if (item) {
            row.check(*item);
        }
    }
}

// The table above reads the error from an out parameter; here the same kind of failure goes
// through the button and must arrive as one message, with no item added.
TEST_F(EditorTest, FailedItemShowsItsMessageAndChangesNothing)
{
    make_editor();
    set_text("quantity_entry", "0");
    click("add_item_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().kind, app::MessageKind::Error);
    EXPECT_EQ(m_messages.front().title, "Позиция");
    EXPECT_TRUE(m_editor->items().isEmpty());
}

TEST_F(EditorTest, ProductCostFieldIsShownOnlyForOurProduct)
{
    make_editor();
    m_editor->show();
    auto* cost = find<QWidget>("product_cost_field");
    // isHidden() tells whether the field itself was hidden, whatever the state of its parents, so
    // it shows the form's own decision.
    EXPECT_TRUE(cost->isHidden());
    choose("product_source_combo", "изделие наше");
    EXPECT_FALSE(cost->isHidden());
    choose("product_source_combo", "изделие клиента");
    EXPECT_TRUE(cost->isHidden());
}

TEST_F(EditorTest, EditingAnItemLoadsTheFormAndSavingReplacesIt)
{
    make_editor();
    add_catalog_item(AREA_WORK, "100", "50", "3");
    add_catalog_item(AREA_WORK, "20", "20", "1");
    auto* view = find<QTableView>("items_view");
    // The true argument opens the clicked row for editing, where a plain click just selects it.
    click_item_row(0, true);
    EXPECT_EQ(m_editor->editing_item_index(), 0);
    EXPECT_EQ(text_of("add_item_button"), "Сохранить позицию");
    EXPECT_EQ(text_of("width_entry"), "100");
    EXPECT_EQ(text_of("height_entry"), "50");
    EXPECT_EQ(text_of("quantity_entry"), "3");
    // The details pane shows the price breakdown of the opened item, not that of the item added
    // last.
    EXPECT_EQ(find<QPlainTextEdit>("details_text")->toPlainText(),
              m_editor->items().first().value("pricing_details").toString());

    set_text("quantity_entry", "7");
    click("add_item_button");
    // Still two items, and the new quantity is in the first: saving replaces the item at its place
    // instead of adding a third.
    ASSERT_EQ(m_editor->items().size(), 2);
    EXPECT_EQ(m_editor->items().first().value("quantity").toLongLong(), 7);
    EXPECT_FALSE(m_editor->editing_item_index().has_value());
    EXPECT_EQ(text_of("add_item_button"), "Добавить позицию");
    // The table must follow the list as well; column 2 holds the quantity.
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), "7");

    // Removing ends any editing; without a selection it does nothing.
    click_item_row(1, true);
    // Item 1 stays open while no row is selected. Removal goes by the selection and not by the
    // item being edited, so the count stays 2.
    view->clearSelection();
    click("remove_item_button");
    EXPECT_EQ(m_editor->items().size(), 2);
    // The row removed is 0, though the item opened was 1. One item is left afterwards, so an
    // editing index kept at 1 would point past the end of the list.
    click_item_row(0);
    click("remove_item_button");
    EXPECT_EQ(m_editor->items().size(), 1);
    EXPECT_FALSE(m_editor->editing_item_index().has_value());
    EXPECT_EQ(text_of("add_item_button"), "Добавить позицию");
}

// Two items that shared their zones would pass a simple count, so the copy is changed and the
// original is read again.
TEST_F(EditorTest, DuplicatedItemIsIndependentAndClearingDropsEverything)
{
    make_editor();
    choose_catalog(MUG_WORK);
    ASSERT_TRUE(m_editor->zone_mode_multiple());
    set_text("zone_name_entry", "Оборот");
    set_text("zone_width_entry", "50");
    set_text("zone_height_entry", "40");
    click("add_zone_button");
    click("add_item_button");
    ASSERT_EQ(m_editor->items().size(), 1);

    // The added row comes selected; Ctrl+click takes the selection away.
    auto* items = find<QTableView>("items_view");
    EXPECT_EQ(items->selectionModel()->selectedRows().size(), 1);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      items->visualRect(items->model()->index(0, 0)).center());
    ASSERT_TRUE(items->selectionModel()->selectedRows().isEmpty());
    click("duplicate_item_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text, "Выберите позицию для дублирования.");
    click_item_row(0);
    click("duplicate_item_button");
    ASSERT_EQ(m_editor->items().size(), 2);

    click_item_row(1, true);
    // Stands in for accepting the zone dialog: zone 1 of the form, the second one, becomes 70 x
    // 70. The list gets it with the click on the save button that follows.
    m_editor->_update_zone_from_dialog(1, {{"name", "Оборот"}, {"width_mm", 70.0}, {"height_mm", 70.0}});
    click("add_item_button");
    // The original keeps 50 while the copy has 70, so the zones were copied and not shared.
    EXPECT_EQ(m_editor->items()[0].value("zones").toList()[1].toMap().value("width_mm").toDouble(), 50.0);
    EXPECT_EQ(m_editor->items()[1].value("zones").toList()[1].toMap().value("width_mm").toDouble(), 70.0);
    EXPECT_EQ(find<QTableView>("items_view")->model()->index(1, 1).data().toString(),
              "Зона 1 100 x 100 мм; Оборот 70 x 70 мм");

    // Leaves a mockup in the form that belongs to no item, which is what makes clearing ask a
    // question.
    m_editor->_apply_item_mockups(
        {QVariantMap{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}}},
        {sample_mockup("Зона 1", 1)});
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is handled.
    m_question_answer = true;
    click("clear_items_button");
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions.front().text, "Макет нанесения не прикреплён к позиции. Отбросить его?");
    EXPECT_TRUE(m_editor->items().isEmpty());
    EXPECT_TRUE(m_editor->pending_mockups().isEmpty());
    EXPECT_EQ(text_of("total_label"), "Итого: 0.00 руб.");
}

// Walks one editor through the refusals first and the accepted changes after them, so the zone
// count of 1 in the middle proves that no refused zone slipped in.
TEST_F(EditorTest, ZoneListRulesAndZoneEditing)
{
    make_editor();
    choose_catalog(MUG_WORK);
    ASSERT_TRUE(m_editor->zone_mode_multiple());
    // The single size box and the zone box take turns: a work that allows several zones hides the
    // first and shows the second.
    EXPECT_TRUE(find<QWidget>("size_box")->isHidden());
    EXPECT_FALSE(find<QWidget>("zones_box")->isHidden());
    auto* zones = find<QTreeWidget>("zones_tree");
    ASSERT_EQ(zones->topLevelItemCount(), 1);
    EXPECT_EQ(zones->topLevelItem(0)->text(1), "100 x 100 мм");

    // Nothing is current in the tree yet, so the missing choice is reported. Once the zone is
    // chosen, the same button refuses for another reason: it is the last one.
    click("remove_zone_button");
    EXPECT_EQ(m_messages.back().text, "Выберите зону.");
    zones->setCurrentItem(zones->topLevelItem(0));
    click("remove_zone_button");
    EXPECT_EQ(m_messages.back().text, "В позиции должна быть хотя бы одна зона.");

    set_text("zone_height_entry", "0");
    click("add_zone_button");
    EXPECT_EQ(m_messages.back().text, "Укажите размер зоны больше нуля.");
    // Half a millimetre over the limit, typed with a comma: it is read as 100000.5 and refused.
    set_text("zone_height_entry", "100000,5");
    click("add_zone_button");
    EXPECT_EQ(m_messages.back().text, "Размер не может быть больше 100000 мм.");
    EXPECT_EQ(m_editor->zones().size(), 1);
    // The dialog's result passes the same limit as the form. A refusal leaves the zone as it was,
    // which the tree still showing 100 x 100 confirms.
    m_editor->_update_zone_from_dialog(0, {{"name", "Зона 1"}, {"width_mm", 1e8}, {"height_mm", 10.0}});
    EXPECT_EQ(m_messages.back().text, "Размер не может быть больше 100000 мм.");
    EXPECT_EQ(zones->topLevelItem(0)->text(1), "100 x 100 мм");
    set_text("zone_height_entry", "abc");
    click("add_zone_button");
    EXPECT_EQ(m_messages.back().text, "Ширина и высота зоны должны быть числами.");
    EXPECT_EQ(m_messages.back().kind, app::MessageKind::Error);
    // A blank name is replaced by the zone's number in the list: the second zone becomes "Зона 2".
    // The form then offers "Зона 3" and a width of 100 for the next one.
    set_text("zone_name_entry", " ");
    set_text("zone_width_entry", "33,5");
    set_text("zone_height_entry", "20");
    click("add_zone_button");
    ASSERT_EQ(m_editor->zones().size(), 2);
    EXPECT_EQ(m_editor->zones()[1].value("name").toString(), "Зона 2");
    EXPECT_EQ(zones->topLevelItem(1)->text(1), "33.5 x 20 мм");
    EXPECT_EQ(text_of("zone_name_entry"), "Зона 3");
    EXPECT_EQ(text_of("zone_width_entry"), "100");

    // A changed first zone gives its size to the size fields and to the pending mockups of that zone.
    m_editor->_apply_item_mockups({QVariantMap{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}},
                                   QVariantMap{{"name", "Зона 2"}, {"width_mm", 33.5}, {"height_mm", 20.0}}},
                                  {sample_mockup("Зона 1", 1), sample_mockup("Зона 2", 2)});
    m_editor->_update_zone_from_dialog(0, {{"name", "Зона 1"}, {"width_mm", 80.0}, {"height_mm", 45.0}});
    EXPECT_EQ(text_of("width_entry"), "80");
    EXPECT_EQ(text_of("height_entry"), "45");
    // The pending mockups are matched by zone: the first takes the new width of 80, and the second
    // keeps its 33.5 x 20.
    EXPECT_EQ(m_editor->pending_mockups()[0].toMap().value("print_width_mm").toDouble(), 80.0);
    EXPECT_EQ(m_editor->pending_mockups()[1].toMap().value("print_width_mm").toDouble(), 33.5);
    EXPECT_EQ(m_editor->pending_mockups()[1].toMap().value("print_height_mm").toDouble(), 20.0);
    EXPECT_EQ(zones->currentItem(), zones->topLevelItem(0));

    // Back to one size: the first zone's size goes into the size fields.
    m_editor->set_zone_mode(false);
    EXPECT_FALSE(find<QWidget>("size_box")->isHidden());
    EXPECT_EQ(text_of("width_entry"), "80");
}

TEST_F(EditorTest, MockupHandOffChecksAndHandBack)
{
    make_editor();
    choose_catalog("UV DTF лист А3 стандарт");
    EXPECT_FALSE(find<QPushButton>("mockup_button")->isEnabled());
    // The button is disabled for this work, so the method is called directly to reach its own
    // check and message.
    m_editor->open_item_mockup();
    EXPECT_EQ(m_messages.back().text, "Включите визуализацию для этого изделия в настройках справочника.");

    rows("UPDATE catalog_items SET allow_mockup = 1 WHERE name = ?", {AREA_WORK});
    // The flag was changed in the database behind the open editor; refresh() and a new choice of
    // the work bring it into the form.
    m_editor->refresh();
    choose_catalog(AREA_WORK);
    ASSERT_TRUE(find<QPushButton>("mockup_button")->isEnabled());
    // The size is checked before the mockup editor is looked for: a zero width gives the size
    // message, and with 120 x 60 the click gets as far as finding no editor.
    set_text("width_entry", "0");
    click("mockup_button");
    EXPECT_EQ(m_messages.back().text, "Сначала укажите размеры нанесения.");

    set_text("width_entry", "120");
    set_text("height_entry", "60");
    click("mockup_button");
    EXPECT_EQ(m_messages.back().text, "Редактор макетов пока недоступен.");

    qlonglong opened_for = 0;
    QVariantList opened_zones;
    NewOrderFrame::MockupHandBack hand_back;
    // The hook records what it was given and keeps the hand-back function, so the test decides
    // when the mockups return. It holds references to locals of this test and must not be called
    // after the test ends.
    m_editor->set_mockup_editor_hook(
        [&](qlonglong catalog, QVariantList zones, QVariantList, NewOrderFrame::MockupHandBack back) {
            opened_for = catalog;
            opened_zones = zones;
            hand_back = back;
        });
    // An item being edited keeps its size and mockups until it is saved again.
    add_catalog_item(AREA_WORK, "120", "60", "1");
    // No click is needed first, because a newly added row is already selected.
    m_editor->edit_selected_item();
    click("mockup_button");
    EXPECT_EQ(opened_for, catalog_id(AREA_WORK));
    ASSERT_EQ(opened_zones.size(), 1);
    EXPECT_EQ(opened_zones.first().toMap().value("width_mm").toDouble(), 120.0);
    ASSERT_TRUE(hand_back);
    hand_back({QVariantMap{{"name", "Зона 1"}, {"width_mm", 80.0}, {"height_mm", 40.0}}},
              {sample_mockup("Зона 1", 1)});
    EXPECT_EQ(text_of("width_entry"), "80");
    EXPECT_EQ(text_of("height_entry"), "40");
    EXPECT_EQ(m_editor->pending_mockups().size(), 1);
    // The hand-back wrote 80 x 40 into the form, yet the item in the list is still 120 wide until
    // it is saved.
    EXPECT_EQ(m_editor->items().first().value("width_mm").toDouble(), 120.0) << "the item changes when saved";
    ASSERT_FALSE(m_events.empty());
    EXPECT_EQ(m_events.back().name, "visualization_saved");
    EXPECT_EQ(
        m_events.back().values,
        (usage_telemetry::Payload{{"document_kind", "order"}, {"zones_count", 1}, {"has_mockup", true}}));
    // The mockup is pending in the form and not yet in the item, so its cell in the table stays
    // empty.
    EXPECT_EQ(find<QTableView>("items_view")->model()->index(0, 3).data().toString(), "");
    m_question_answer = true;
    // Opening the item again would replace the pending mockup with the item's own, which are none,
    // so the editor asks first. The answer set above agrees.
    click_item_row(0, true);
    EXPECT_EQ(m_questions.size(), 1u) << "the placement not saved into the item is dropped only when asked";
    EXPECT_TRUE(m_editor->pending_mockups().isEmpty()) << "editing takes the item's own mockups";
}

} // namespace
} // namespace editor_test
