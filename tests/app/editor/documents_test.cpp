/*
 * Follows orders and proposals between the editor form and the database: saving, loading for
 * editing, saving again, turning a proposal into an order and resetting the form.
 * save_two_item_order() fills and saves an order through the form, and several tests start from
 * its result. Results are read from the tables with rows() and count() as well as from the
 * widgets, so a form that looks right over wrong rows still fails. Prices follow two rules:
 * loading an order calculates them anew from the current price rules, while converting a proposal
 * copies the stored figures.
 */
#include "app/documents/document_kinds.h"
#include "tests/app/editor/editor_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

namespace editor_test {
namespace {

// An order of two items, the second with two zones and a mockup per zone, saved from the editor.
qint64 save_two_item_order(EditorTest& test)
{
    // The first item has one zone, the mug added after it has two. Tests rely on this order: row 0
    // is the area work, row 1 the mug.
    test.make_editor();
    test.add_catalog_item(AREA_WORK, "100", "100", "2");
    test.choose_catalog(MUG_WORK);
    test.click("add_zone_button");
    const QVariantList zones = {QVariantMap{{"name", "Зона 1"}, {"width_mm", 90.0}, {"height_mm", 50.0}},
                                QVariantMap{{"name", "Зона 2"}, {"width_mm", 90.0}, {"height_mm", 50.0}}};
    // Hands over zones and mockups together, as the mockup editor would. Each mockup names its
    // zone and carries the zone's position, counted from 1.
    test.m_editor->_apply_item_mockups(
        zones, {EditorTest::sample_mockup("Зона 1", 1), EditorTest::sample_mockup("Зона 2", 2)});
    test.click("add_item_button");
    test.set_text("customer_name_entry", "Фирма");
    test.set_text("customer_phone_entry", "+7 000");
    test.set_text("prepayment_entry", "500");
    test.click("save_button");
    // A message here would mean that the save was refused. EXPECT is used because the ASSERT
    // macros of GoogleTest cannot stand in a function that returns a value.
    EXPECT_TRUE(test.m_messages.empty());
    // Takes the only order there is, so the helper needs a database without orders. first() on an
    // empty result is not allowed either, so a failed save must not get this far.
    return test.rows("SELECT id FROM orders").first().value("id").toLongLong();
}

TEST_F(EditorTest, ResavingAnEditedOrderReplacesItsLinesAndAddsOneHistoryRow)
{
    const qint64 order_id = save_two_item_order(*this);
    EXPECT_EQ(count("order_items"), 2);
    // One zone from the first item and two from the mug. Only the mug has mockups, one for each
    // zone.
    EXPECT_EQ(count("order_item_zones"), 3);
    EXPECT_EQ(count("order_item_mockups"), 2);
    const QList<database::Row> mockups =
        rows("SELECT zone_sort_order, zone_name FROM order_item_mockups ORDER BY id");
    EXPECT_EQ(mockups[1].value("zone_name").toString(), "Зона 2");

    m_editor->load_order_for_edit(order_id);
    EXPECT_EQ(m_editor->editing_order_id(), order_id);
    EXPECT_EQ(text_of("mode_label"), "Редактирование заказа UV-2026-0001");
    EXPECT_EQ(text_of("save_button"), "Сохранить изменения");
    EXPECT_EQ(text_of("prepayment_entry"), "500");
    EXPECT_EQ(text_of("customer_name_entry"), "Фирма");
    EXPECT_EQ(m_editor->selected_customer_name(), "Фирма");
    // The items come back in the order they were added, and the mug brings both of its mockups
    // along.
    ASSERT_EQ(m_editor->items().size(), 2);
    EXPECT_EQ(m_editor->items()[1].value("mockups").toList().size(), 2);
    EXPECT_EQ(m_editor->items()[1].value("catalog_item").toString(), MUG_WORK);

    // Drops the area work with its single zone, so that saving again has to remove rows as well as
    // change them.
    click_item_row(0);
    click("remove_item_button");
    set_text("comment_entry", "без первой позиции");
    click("save_button");
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    const QList<database::Row> orders = rows("SELECT * FROM orders");
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders.first().value("id").toLongLong(), order_id);
    EXPECT_EQ(orders.first().value("comment").toString(), "без первой позиции");
    // Keeping the old lines beside the new ones would give 3 items, 5 zones and 4 mockups instead
    // of 1, 2 and 2.
    EXPECT_EQ(count("order_items"), 1);
    EXPECT_EQ(count("order_item_zones"), 2);
    EXPECT_EQ(count("order_item_mockups"), 2);
    // Saving again with the same name and phone reuses the customer and adds no second one.
    EXPECT_EQ(count("customers"), 1);
    const QList<database::Row> history =
        rows("SELECT action FROM order_history WHERE order_id = ?", {order_id});
    // One row from the first save and one from the second.
    EXPECT_EQ(history.size(), 2);
    // After saving, the editor is back on a new document and offers the next free number.
    EXPECT_FALSE(m_editor->editing_order_id().has_value());
    EXPECT_EQ(text_of("number_entry"), "UV-2026-0002");
}

TEST_F(EditorTest, OnlyOrdersInAnEditableStatusOpenForEditing)
{
    const qint64 order_id = save_two_item_order(*this);
    const struct
    {
        const char* status;
        bool opens;
    } cases[] = {{"готов", false}, {"выдан", false}, {"отменён", false}, {"ожидает согласования", true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.status);
        // Brings the form back to a new order and clears the messages, so each status is judged
        // without traces of the one before.
        m_editor->start_new_order();
        m_messages.clear();
        // The status is written straight to the table, so the decision has to come from the stored
        // row at the moment of loading.
        rows("UPDATE orders SET status = ? WHERE id = ?", {row.status, order_id});
        m_editor->load_order_for_edit(order_id);
        EXPECT_EQ(m_editor->editing_order_id().has_value(), row.opens);
        if (row.opens) {
            EXPECT_TRUE(m_messages.empty());
            EXPECT_EQ(find<QComboBox>("status_combo")->currentText(), row.status);
        } else {
            // A refusal shows exactly one message and leaves the form as an empty new order, with
            // nothing of the refused order loaded.
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages.front().title, "Редактирование");
            EXPECT_EQ(m_messages.front().text, "Этот заказ уже нельзя редактировать по текущему статусу.");
            EXPECT_TRUE(m_editor->items().isEmpty());
            EXPECT_EQ(text_of("mode_label"), "Новый заказ");
        }
    }
}

TEST_F(EditorTest, OpeningASavedOrderPricesItWithTheCurrentPriceList)
{
    const qint64 order_id = save_two_item_order(*this);
    // The mug was saved last, so the highest id is its line. This is the price from before the
    // rule changes.
    const double stored =
        rows("SELECT price FROM order_items ORDER BY id DESC").first().value("price").toDouble();
    rows("UPDATE price_rules SET value = value * 2 WHERE code = 'direct_product_mug'");
    m_editor->load_order_for_edit(order_id);
    // Only the mug's rule was doubled, so the comparison is made on item 1, the mug.
    EXPECT_GT(m_editor->items()[1].value("price").toDouble(), stored);
    // Loading alone writes nothing: the stored line still has the old price while the form shows
    // the new one.
    EXPECT_EQ(rows("SELECT price FROM order_items ORDER BY id DESC").first().value("price").toDouble(),
              stored);
}

TEST_F(EditorTest, ProposalBecomesAnOrderWithItsPricesAsTheyWere)
{
    make_editor("proposal");
    add_catalog_item(AREA_WORK, "100", "100", "2");
    choose_catalog(MUG_WORK);
    m_editor->_apply_item_mockups({QVariantMap{{"name", "Зона 1"}, {"width_mm", 70.0}, {"height_mm", 30.0}}},
                                  {sample_mockup("Зона 1", 1)});
    click("add_item_button");
    set_text("customer_name_entry", "Покупатель");
    set_text("comment_entry", "к празднику");
    click("save_button");
    ASSERT_TRUE(m_messages.empty());
    const database::Row proposal = rows("SELECT * FROM proposals").first();
    const qint64 proposal_id = proposal.value("id").toLongLong();
    const QList<database::Row> proposal_items = rows("SELECT * FROM proposal_items ORDER BY id");
    // Every rule is tripled between saving the proposal and converting it, so a price calculated
    // anew would differ from the stored one and fail the comparisons below.
    rows("UPDATE price_rules SET value = value * 3");

    // A static call that works from the stored proposal by its id and takes nothing from the open
    // form.
    const qint64 first_order = NewOrderFrame::_create_order_from_proposal(proposal_id).order_id;
    const database::Row order = rows("SELECT * FROM orders WHERE id = ?", {first_order}).first();
    // Orders have their own numbering: the proposal is KP-2026-0001 and its order still gets
    // UV-2026-0001.
    EXPECT_EQ(order.value("order_number").toString(), "UV-2026-0001");
    EXPECT_EQ(order.value("order_date").toString(), "20-12-2026");
    // Three days after today, which the fixture fixes at 20-12-2026.
    EXPECT_EQ(order.value("due_date").toString(), "23-12-2026");
    EXPECT_EQ(order.value("status").toString(), "новый");
    EXPECT_EQ(order.value("customer_id"), proposal.value("customer_id"));
    EXPECT_EQ(order.value("employee_id"), proposal.value("employee_id"));
    EXPECT_EQ(order.value("total").toDouble(), proposal.value("total").toDouble());
    EXPECT_EQ(order.value("prepayment").toDouble(), 0.0);
    EXPECT_EQ(order.value("comment").toString(), "к празднику");
    const QList<database::Row> order_items = rows("SELECT * FROM order_items ORDER BY id");
    ASSERT_EQ(order_items.size(), proposal_items.size());
    // Both lists are sorted by id and compared by position, so the lines must be copied in their
    // original order. The pricing details must match as well as the price.
    for (qsizetype index = 0; index < order_items.size(); ++index) {
        SCOPED_TRACE(index);
        for (const char* column :
             {"price", "pricing_details", "quantity", "urgency_level", "catalog_item_id"}) {
            EXPECT_EQ(order_items[index].value(column), proposal_items[index].value(column)) << column;
        }
    }
    EXPECT_EQ(count("order_item_zones"), count("proposal_item_zones"));
    EXPECT_EQ(rows("SELECT rendered_image_path FROM order_item_mockups").first().value("rendered_image_path"),
              "/data/rendered.png");
    EXPECT_EQ(
        rows("SELECT details FROM order_history WHERE order_id = ?", {first_order}).first().value("details"),
        "Создан из КП KP-2026-0001");

    // A second conversion is allowed. It creates another order with the next number, and the
    // proposal then points to the latest one.
    const qint64 second_order = NewOrderFrame::_create_order_from_proposal(proposal_id).order_id;
    const database::Row converted = rows("SELECT status, converted_order_id FROM proposals").first();
    EXPECT_EQ(converted.value("status").toString(), "принято");
    EXPECT_EQ(converted.value("converted_order_id").toLongLong(), second_order);
    EXPECT_EQ(
        rows("SELECT order_number FROM orders WHERE id = ?", {second_order}).first().value("order_number"),
        "UV-2026-0002");

    // The only proposal has another id, so the call must throw and leave every counted table at
    // its size, with no half-made order behind.
    const QMap<QString, qint64> counts = table_counts();
    EXPECT_THROW(NewOrderFrame::_create_order_from_proposal(proposal_id + 100), std::exception);
    EXPECT_EQ(table_counts(), counts);

    // The proposal editor opens the proposal in any status.
    m_editor->load_proposal_for_edit(proposal_id);
    EXPECT_EQ(text_of("mode_label"), "Редактирование КП KP-2026-0001");
    EXPECT_EQ(find<QComboBox>("status_combo")->currentText(), "принято");
    EXPECT_EQ(text_of("comment_entry"), "к празднику");
    EXPECT_EQ(m_editor->items().size(), 2);
}

TEST_F(EditorTest, DetailsOfAnItemWithoutZoneRowsDeriveItsZone)
{
    // In a fresh database this customer and the order below both get id 1, which the later inserts
    // and the loading call rely on.
    rows("INSERT INTO customers (name) VALUES ('Старый')");
    rows("INSERT INTO orders (order_number, order_date, status, customer_id, employee_id) "
         "VALUES ('UV-2025-0001', '01-01-2025', 'новый', 1, 1)");
    // The line has a size but no rows in the zone table. Loading must build one zone, "Зона 1",
    // from the line's own 40 x 60.
    rows("INSERT INTO order_items (order_id, print_type, product_source, width_mm, height_mm) "
         "VALUES (1, 'прямая УФ', 'изделие клиента', 40, 60)");
    const app::DocumentDetails details = NewOrderFrame::_load_order_details(1);
    EXPECT_EQ(details.employee, "Администратор");
    EXPECT_EQ(details.customer.value("name").toString(), "Старый");
    ASSERT_EQ(details.items.size(), 1);
    const QVariantList zones = details.items.first().value("zones").toList();
    ASSERT_EQ(zones.size(), 1);
    EXPECT_EQ(zones.first().toMap().value("name").toString(), "Зона 1");
    EXPECT_EQ(zones.first().toMap().value("height_mm").toDouble(), 60.0);
    EXPECT_TRUE(details.items.first().value("mockups").toList().isEmpty());
    // No catalog item was set for the line, so its name is null and not an empty string.
    EXPECT_TRUE(details.items.first().value("catalog_item_name").isNull());
    // There is no order 2, and asking for it throws instead of returning empty details.
    EXPECT_THROW(NewOrderFrame::_load_order_details(2), std::exception);
}

TEST_F(EditorTest, StartingANewDocumentResetsTheFormButKeepsTheEmployee)
{
    make_editor();
    choose_catalog(MUG_WORK);
    click("add_zone_button");
    click("add_item_button");
    set_text("customer_name_entry", "Кто-то");
    set_text("comment_entry", "заметка");
    // Emptied on purpose, so that the default due date can only come from the reset.
    set_text("due_date_entry", "");
    choose("status_combo", "в работе");
    click("new_document_button");
    EXPECT_TRUE(m_editor->items().isEmpty());
    EXPECT_EQ(text_of("customer_name_entry"), "");
    EXPECT_EQ(text_of("comment_entry"), "");
    EXPECT_EQ(text_of("due_date_entry"), "23-12-2026");
    EXPECT_EQ(find<QComboBox>("status_combo")->currentText(), "новый");
    EXPECT_EQ(find<QComboBox>("employee_combo")->currentText(), "Администратор");
    // One zone is already in the list, so the entry proposes the next name.
    EXPECT_EQ(text_of("zone_name_entry"), "Зона 2");
    // The catalog choice is applied again: the mug takes its zone list, now one zone 100 x 100.
    EXPECT_EQ(m_editor->zones().size(), 1);
    EXPECT_EQ(m_editor->zones().first().value("width_mm").toDouble(), 100.0);
}

} // namespace
} // namespace editor_test
