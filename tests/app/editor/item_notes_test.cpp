/*
 * Checks what the editor carries over between documents and what a save may overwrite, comparing
 * the form with the rows in the database. One test enters an order with notes, ends it in two ways
 * and then saves a second order. The other changes an order's status in the store while the editor
 * has it open, and follows the refused save, the reopening and the saves after it.
 */
#include "store/orders_list_store.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/real_input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace editor_test {
namespace {

using namespace real_input;

// One way of leaving the first order, with the number of orders it should leave in the database.
struct NotesCase
{
    const char* name;
    // Ends the first order: by saving it, or by dropping it for a new one.
    std::function<void(EditorTest&)> finish;
    // 1 after a save and 0 after a dropped order; the pen's order is added to it when the stored
    // rows are counted.
    qint64 orders_kept;
};

// The product note and the item comment describe the last customer's item; a new document starts
// without them, while the shop's usual choices (quantity, white, varnish) stay in the form.
TEST_F(EditorTest, TheLastCustomersItemNotesDoNotGoOntoTheNextOrder)
{
    const NotesCase cases[] = {
        {"after a save", [](EditorTest& t) { real_input::click(t.find<QPushButton>("save_button")); }, 1},
        {"after \"Новый заказ\" (Нет: not saved)",
         [](EditorTest& t) { real_input::click(t.find<QPushButton>("new_document_button")); }, 0},
    };
    for (const NotesCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The rounds share one database, so the orders of the last round are removed. Rows that
        // refer to others go first, as foreign keys would otherwise stand in the way.
        rows("DELETE FROM order_item_zones");
        rows("DELETE FROM order_items");
        rows("DELETE FROM order_history");
        rows("DELETE FROM orders");
        make_editor();
        choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
        retype(find<QLineEdit>("material_note_entry"), "белая кружка 330 мл");
        retype(find<QLineEdit>("item_comment_entry"), "логотип с двух сторон");
        retype(find<QLineEdit>("quantity_entry"), "12");
        choose_with_keys(find<QComboBox>("white_combo"), "сплошная");
        real_input::click(find<QPushButton>("add_item_button"));
        retype(find<QLineEdit>("customer_name_entry"), "Анна");
        row.finish(*this);
        // A refused save would leave a message here, and printing its text shows the reason at
        // once.
        ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
        ASSERT_TRUE(m_editor->items().isEmpty());

        EXPECT_EQ(text_of("material_note_entry"), "");
        EXPECT_EQ(text_of("item_comment_entry"), "");
        EXPECT_EQ(text_of("quantity_entry"), "12");
        EXPECT_EQ(find<QComboBox>("white_combo")->currentText(), "сплошная");

        // The next customer's pen, saved: it carries nothing of the mug's notes.
        choose_with_keys(find<QComboBox>("catalog_combo"), "Прямая УФ - ручка");
        real_input::click(find<QPushButton>("add_item_button"));
        retype(find<QLineEdit>("customer_name_entry"), "Борис");
        real_input::click(find<QPushButton>("save_button"));
        ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();

        const QList<database::Row> stored =
            rows("SELECT c.name AS customer, i.material, i.comment, i.quantity FROM order_items i "
                 "JOIN orders o ON o.id = i.order_id JOIN customers c ON c.id = o.customer_id ORDER BY i.id");
        // One item per order: two rows after a saved first order, one after a dropped order.
        // Sorting by item id puts the pen last in both cases.
        ASSERT_EQ(stored.size(), row.orders_kept + 1);
        if (row.orders_kept > 0) {
            EXPECT_EQ(stored.first().value("material").toString(), "белая кружка 330 мл");
            EXPECT_EQ(stored.first().value("comment").toString(), "логотип с двух сторон");
        }
        const database::Row& pen = stored.last();
        EXPECT_EQ(pen.value("customer").toString(), "Борис");
        // With the old note gone, the material falls back to the catalog name; a note left in the
        // form would have put the mug's text here.
        EXPECT_EQ(pen.value("material").toString(), "Прямая УФ - ручка");
        EXPECT_EQ(pen.value("comment").toString(), "");
        // The quantity was typed for the mug and not again for the pen, so 12 shows that the usual
        // choices also reach the saved order.
        EXPECT_EQ(pen.value("quantity").toInt(), 12);
        m_frame.reset();
    }
}

// A status the list set while the order was open refuses the save, which loses nothing; reopened,
// the order shows the status reached, and a status chosen here wins.
TEST_F(EditorTest, ASaveKeepsAStatusTheOrderReachedElsewhere)
{
    make_editor();
    add_catalog_item(AREA_WORK, "100", "100", "1");
    set_text("customer_name_entry", "Анна");
    click("save_button");
    ASSERT_TRUE(m_messages.empty());
    const qint64 order_id = rows("SELECT id FROM orders").first().value("id").toLongLong();
    // Reads the status from the database and not from the editor, whose combo may show an older
    // one.
    const auto stored_status = [this, order_id] {
        return rows("SELECT status FROM orders WHERE id = ?", {order_id}).first().value("status").toString();
    };

    ASSERT_TRUE(m_editor->load_order_for_edit(order_id));
    // Meanwhile the orders list moves it on.
    database::set_order_status(order_id, "в работе");
    retype(find<QLineEdit>("comment_entry"), "позвонить");
    real_input::click(find<QPushButton>("save_button"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text,
              "Заказ UV-2026-0001 изменён на другом рабочем месте. Откройте его заново.");
    // Emptied so that the check after the next save sees new messages and not this refusal.
    m_messages.clear();
    EXPECT_EQ(stored_status(), "в работе");
    // The refused save wrote nothing, not even the comment, while the typed text stays in the
    // field.
    EXPECT_EQ(rows("SELECT comment FROM orders").first().value("comment").toString(), "");
    EXPECT_EQ(find<QLineEdit>("comment_entry")->text(), "позвонить");

    ASSERT_TRUE(m_editor->load_order_for_edit(order_id));
    EXPECT_EQ(find<QComboBox>("status_combo")->currentText(), "в работе");
    // Typed again, because loading the order put the stored, empty comment back into the form.
    retype(find<QLineEdit>("comment_entry"), "позвонить");
    real_input::click(find<QPushButton>("save_button"));
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    EXPECT_EQ(stored_status(), "в работе");
    EXPECT_EQ(rows("SELECT comment FROM orders").first().value("comment").toString(), "позвонить");

    // The order is loaded afresh before the status is changed, so this save starts from what is
    // stored and is not refused as outdated.
    ASSERT_TRUE(m_editor->load_order_for_edit(order_id));
    choose_with_keys(find<QComboBox>("status_combo"), "новый");
    real_input::click(find<QPushButton>("save_button"));
    EXPECT_EQ(stored_status(), "новый");
}

} // namespace
} // namespace editor_test
