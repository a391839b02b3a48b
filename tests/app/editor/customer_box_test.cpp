/*
 * Drives the customer fields of the order editor with typed text, key presses and clicks, and
 * checks the popup of suggestions, the phone lookup, the picker dialog, the discount and the
 * history list. The popup tests insert customers, open the editor, type, wait PAUSE_MS and only
 * then look at the popup, because suggestions arrive through a delay. Accepting a suggestion,
 * leaving the phone field or choosing in the picker ties the form to a customer row, seen through
 * current_customer_id(); editing the picked name unties it. The last test covers the proposed
 * document number instead.
 */
#include "app/editor/customer_picker.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

namespace editor_test {
namespace {

// Well past the 180 ms pause before suggestions are fetched, so a loaded machine still gets there.
constexpr int PAUSE_MS = 700;

// Gives null both when there is no popup and when the popup has no child of that object name.
// Visibility is not considered, so a hidden list is returned too.
QListWidget* suggestion_list(NewOrderFrame* editor)
{
    QWidget* popup = editor->suggestion_popup();
    return popup != nullptr ? popup->findChild<QListWidget*>("suggestion_list") : nullptr;
}

// A missing popup counts as not shown, so this can be asked before the first suggestions arrive.
bool suggestions_shown(NewOrderFrame* editor)
{
    return editor->suggestion_popup() != nullptr && editor->suggestion_popup()->isVisible();
}

TEST_F(EditorTest, SuggestionsAppearAfterAPauseAtMostTenAndHideBelowTwoCharacters)
{
    // Twelve rows are two more than the limit of ten. The phone's last part is padded to two
    // digits, so index 1 gives 01, while the name keeps the bare 1.
    for (int index = 1; index <= 12; ++index) {
        insert_customer(QString("Иван %1").arg(index),
                        QString("+7 900 000-00-%1").arg(index, 2, 10, QChar('0')));
    }
    // One creation second for all, so the order is by name however slowly the rows went in.
    rows("UPDATE customers SET created_at = '2026-12-20 10:00:00'");
    make_editor();
    m_editor->show();
    auto* name = find<QLineEdit>("customer_name_entry");
    // Two letters are the least that brings suggestions. They are in lower case, so the match with
    // "Иван" has to ignore the case of Cyrillic letters.
    test_support::type_text(name, "ив");
    EXPECT_FALSE(suggestions_shown(m_editor)) << "the store is asked only after a pause";
    QTest::qWait(PAUSE_MS);
    ASSERT_TRUE(suggestions_shown(m_editor));
    EXPECT_EQ(m_editor->customer_suggestions().size(), 10);
    QListWidget* list = suggestion_list(m_editor);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 10);
    // The first row is already selected when the list opens, so Down moves to the second
    // suggestion and not to the first.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(0)->text(), "Иван 1 · +7 900 000-00-01");
    const QRect popup = m_editor->suggestion_popup()->geometry();
    // The popup starts at the lower left corner of the field in screen coordinates. It follows the
    // field's width but never goes under 360: a field of 250 gives 360, a field of 500 gives 500.
    EXPECT_EQ(popup.topLeft(), name->mapToGlobal(QPoint(0, name->height())));
    EXPECT_EQ(popup.width(), std::max(name->width(), 360));
    EXPECT_EQ(popup.height(), 180);

    // Two deletions: the key turns "ив" into "и", the call below empties the field. The wait that
    // follows lets the delayed reaction run before the popup is checked.
    press_key("customer_name_entry", Qt::Key_Backspace);
    name->backspace();
    QTest::qWait(PAUSE_MS);
    EXPECT_FALSE(suggestions_shown(m_editor));
    EXPECT_TRUE(m_editor->customer_suggestions().isEmpty());
}

TEST_F(EditorTest, SuggestionKeysMoveAcceptAndHide)
{
    const qint64 first = insert_customer("Мария Петрова", "+7 (912) 000-00-00", 5.0);
    // With an empty phone the label goes on with the organization, and no empty part is left
    // between the separators.
    insert_customer("Мария Сидорова", "", 0.0, false, "ИП Сидорова");
    make_editor();
    m_editor->show();
    auto* name = find<QLineEdit>("customer_name_entry");
    test_support::type_text(name, "мария");
    QTest::qWait(PAUSE_MS);
    ASSERT_TRUE(suggestions_shown(m_editor));
    QListWidget* list = suggestion_list(m_editor);
    EXPECT_EQ(list->item(1)->text(), "Мария Сидорова · ИП Сидорова");
    // Three presses on two rows give 0, 1, 1, 1 when the selection stops at the end. Wrapping
    // round would give 0, 1, 0, 1 and also finish on 1, so the two Up presses below tell the cases
    // apart: 1, 0, 0 against 1, 0, 1.
    for (int press = 0; press < 3; ++press) {
        press_key("customer_name_entry", Qt::Key_Down);
    }
    EXPECT_EQ(list->currentRow(), 1);
    press_key("customer_name_entry", Qt::Key_Up);
    press_key("customer_name_entry", Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(name->text(), "мария") << "moving the selection does not touch the field";
    // Return takes the selected row: the typed "мария" is replaced by the stored name, the cursor
    // goes to its end, and the phone and discount are filled from the same customer.
    press_key("customer_name_entry", Qt::Key_Return);
    EXPECT_FALSE(suggestions_shown(m_editor));
    EXPECT_EQ(m_editor->current_customer_id(), first);
    EXPECT_EQ(name->text(), "Мария Петрова");
    EXPECT_EQ(name->cursorPosition(), name->text().size());
    EXPECT_EQ(text_of("customer_phone_entry"), "+7 (912) 000-00-00");
    EXPECT_EQ(text_of("discount_label"), "Спецскидка клиента: 5% (минимум сохраняется)");

    // Escape hides; Return then does nothing here; Up and Down without a list are not consumed.
    test_support::type_text(name, " ");
    // The space went in after the picked name, and the text with its trailing space still finds
    // the customer.
    QTest::qWait(PAUSE_MS);
    ASSERT_TRUE(suggestions_shown(m_editor));
    press_key("customer_name_entry", Qt::Key_Escape);
    EXPECT_FALSE(suggestions_shown(m_editor));
    // Taken after Escape and compared as it stands, set or empty, so the check says only that
    // Return picks nothing from a hidden list.
    const std::optional<qint64> current = m_editor->current_customer_id();
    press_key("customer_name_entry", Qt::Key_Return);
    EXPECT_EQ(m_editor->current_customer_id(), current);
    // The filter is called directly because its return value is the point: false lets the key
    // travel on to the field. The cast reaches it through QObject, where eventFilter() is public.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(static_cast<QObject*>(m_editor)->eventFilter(name, &down));

    // Leaving the field hides the list a moment later, so that a click on it still arrives.
    name->clear();
    test_support::type_text(name, "мар");
    QTest::qWait(PAUSE_MS);
    ASSERT_TRUE(suggestions_shown(m_editor));
    leave_field("customer_name_entry");
    EXPECT_TRUE(suggestions_shown(m_editor));
    // The delay before hiding has to stay below PAUSE_MS, or the list would still be visible at
    // the next check.
    QTest::qWait(PAUSE_MS);
    EXPECT_FALSE(suggestions_shown(m_editor));
}

TEST_F(EditorTest, ClickOnASuggestionAcceptsIt)
{
    // Inserted first but shown second, since "Второй" sorts before "Первый". The click on row 1
    // must therefore return this customer, and an editor that took the preselected row 0 would
    // fail.
    const qint64 second = insert_customer("Олег Первый", "1");
    insert_customer("Олег Второй", "2");
    make_editor();
    m_editor->show();
    test_support::type_text(find<QLineEdit>("customer_name_entry"), "олег");
    QTest::qWait(PAUSE_MS);
    QListWidget* list = suggestion_list(m_editor);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Олег Первый · 1");
    // Item views receive the mouse on their viewport, and visualItemRect() gives viewport
    // coordinates, so the click is sent there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(m_editor->current_customer_id(), second);
    EXPECT_FALSE(suggestions_shown(m_editor));
}

TEST_F(EditorTest, DigitQueriesMatchRunsOfPhoneDigits)
{
    insert_customer("Клиент с телефоном", "+7 (912) 000-00-00");
    make_editor();
    m_editor->show();
    struct Case
    {
        const char* query;
        bool found;
    };
    // The stored phone reduced to digits is 79120000000. It contains 912, and also 9120, which
    // runs across the bracket and the space. It contains neither 8912, so a leading 8 is not taken
    // for the 7, nor 913.
    for (const Case& row :
         {Case{"912", true}, Case{"9120", true}, Case{"8 912", false}, Case{"913", false}}) {
        SCOPED_TRACE(row.query);
        auto* name = find<QLineEdit>("customer_name_entry");
        // Every query starts from an empty field. The popup left by "9120" also has to be gone by
        // the time "8 912" is checked.
        name->clear();
        test_support::type_text(name, row.query);
        QTest::qWait(PAUSE_MS);
        EXPECT_EQ(suggestions_shown(m_editor), row.found);
    }
}

TEST_F(EditorTest, ChangingOneLetterOfAPickedNameDropsTheCustomerAndItsDiscount)
{
    const qint64 customer = insert_customer("Ольга", "777", 10.0);
    // One earlier order, so that the history list has exactly one row to lose later.
    rows("INSERT INTO orders (order_number, order_date, status, customer_id, total) "
         "VALUES ('UV-2026-0100', '01-12-2026', 'новый', ?, 900)",
         {customer});
    make_editor();
    // The discount amount is taken from the items, so one is needed before a customer with 10% can
    // show a value above zero.
    add_catalog_item("Прямая УФ - по площади", "100", "100", "5");
    m_editor->apply_customer(rows("SELECT * FROM customers").first());
    const double discounted = m_editor->customer_discount_amount();
    EXPECT_GT(discounted, 0.0);
    EXPECT_TRUE(text_of("total_label").contains("Скидка"));
    EXPECT_EQ(find<QTreeWidget>("history_tree")->topLevelItemCount(), 1);

    auto* name = find<QLineEdit>("customer_name_entry");
    name->setCursorPosition(name->text().size());
    // The cursor was put at the end, so "Ольга" becomes "Ольгай". The checks follow without a
    // wait: the customer, discount and history must go with the keystroke itself, not after the
    // pause for suggestions.
    test_support::type_text(name, "й");
    EXPECT_FALSE(m_editor->current_customer_id().has_value());
    EXPECT_EQ(text_of("discount_label"), "");
    EXPECT_EQ(find<QTreeWidget>("history_tree")->topLevelItemCount(), 0);
    EXPECT_FALSE(text_of("total_label").contains("Скидка"));
    EXPECT_EQ(m_editor->customer_discount_amount(), 0.0);
    EXPECT_EQ(text_of("customer_phone_entry"), "777") << "the fields keep what was typed";
}

TEST_F(EditorTest, PhoneLookUpAndSearch)
{
    const qint64 single = insert_customer("Единственный", "+7 111", 7.5, true);
    insert_customer("Двойник А", "+7 222 1");
    insert_customer("Двойник Б", "+7 222 2");
    make_editor();

    // A blank phone and an unknown one are both left silently. Only the search button and Return
    // report that something is missing or not found.
    set_text("customer_phone_entry", "  ");
    leave_field("customer_phone_entry");
    set_text("customer_phone_entry", "+7 999");
    leave_field("customer_phone_entry");
    EXPECT_FALSE(m_editor->current_customer_id().has_value());
    EXPECT_TRUE(m_messages.empty()) << "an unknown phone changes nothing";

    // The spaces around the number are dropped before the lookup, so this finds the customer
    // stored as "+7 111".
    set_text("customer_phone_entry", " +7 111 ");
    leave_field("customer_phone_entry");
    EXPECT_EQ(m_editor->current_customer_id(), single);
    EXPECT_EQ(text_of("discount_label"), "Спецскидка клиента: 7.5% (может снижать минимум)");

    // A new order empties both fields, which is what makes the search ask for a phone or a name.
    m_editor->start_new_order();
    click("find_customer_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.back().text, "Введите телефон или имя для поиска.");
    set_text("customer_name_entry", "Никого");
    click("find_customer_button");
    EXPECT_EQ(m_messages.back().text, "Клиент не найден.");
    EXPECT_EQ(m_messages.back().kind, app::MessageKind::Information);

    // This is part of two stored phones, so the search cannot settle on one customer and opens the
    // picker. The name was last set to "Никого", which matches nobody, so both hits come from the
    // phone.
    set_text("customer_phone_entry", "+7 222");
    auto* phone = find<QLineEdit>("customer_phone_entry");
    phone->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(phone, Qt::Key_Return);
    // The key click has returned while the picker is still open, so the picker must not block in
    // an event loop of its own. A blocking dialog would hang the test here.
    auto* picker = qobject_cast<CustomerPicker*>(QApplication::activeModalWidget());
    // When the picker is not reported as the active modal widget, it is looked for among the
    // visible top-level windows.
    if (picker == nullptr) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<CustomerPicker*>(widget);
                candidate && candidate->isVisible()) {
                picker = candidate;
            }
        }
    }
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), "Выбор клиента");
    ASSERT_EQ(picker->table()->topLevelItemCount(), 2);
    EXPECT_EQ(picker->table()->currentItem(), picker->table()->topLevelItem(0));
    QTreeWidget* table = picker->table();
    const QPoint second_row = table->visualItemRect(table->topLevelItem(1)).center();
    // The first row is preselected, so choosing the second shows that the picker follows the
    // mouse.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second_row);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, second_row);
    EXPECT_FALSE(picker->isVisible());
    // The table is read after the picker has closed, so accepting may hide the dialog but must not
    // destroy it at once.
    EXPECT_EQ(text_of("customer_name_entry"), table->topLevelItem(1)->text(0));
    EXPECT_TRUE(m_editor->current_customer_id().has_value());
}

TEST_F(EditorTest, ProposalHistoryShowsBothKindsTinted)
{
    const qint64 customer = insert_customer("Заказчик", "5");
    // This date is stored year first, the proposal's below day first. The history shows both day
    // first, so 2026-12-01 comes out as 01-12-2026.
    rows("INSERT INTO orders (order_number, order_date, status, customer_id, total, created_at) "
         "VALUES ('UV-2026-0050', '2026-12-01', 'новый', ?, 1200, '2026-12-01 10:00:00')",
         {customer});
    rows("INSERT INTO proposals (proposal_number, proposal_date, status, customer_id, total, created_at) "
         "VALUES ('KP-2026-0050', '02-12-2026', 'черновик', ?, 800.5, '2026-12-02 10:00:00')",
         {customer});
    make_editor("proposal");
    m_editor->apply_customer(rows("SELECT * FROM customers").first());
    auto* history = find<QTreeWidget>("history_tree");
    ASSERT_EQ(history->topLevelItemCount(), 2);
    const struct
    {
        // The later document comes first, though it was inserted last and is of the other kind.
        // Totals get two decimals: 800.5 becomes 800.50.
        QString type, number, date, total, tint;
    } expected[] = {{"КП", "KP-2026-0050", "02-12-2026", "800.50", "#fff3c4"},
                    {"Заказ", "UV-2026-0050", "01-12-2026", "1200.00", "#e8f4ff"}};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        QTreeWidgetItem* item = history->topLevelItem(row);
        EXPECT_EQ(item->text(0), expected[row].type);
        EXPECT_EQ(item->text(1), expected[row].number);
        EXPECT_EQ(item->text(2), expected[row].date);
        EXPECT_EQ(item->text(4), expected[row].total);
        EXPECT_EQ(item->background(3).color(), QColor(expected[row].tint));
    }
}

TEST_F(EditorTest, RefreshProposesTheNextFreeNumberOnlyForANewDocument)
{
    make_editor();
    set_text("number_entry", "РУЧНОЙ-1");
    // The order below refers to customer 1, which is this row in a fresh database.
    rows("INSERT INTO customers (name) VALUES ('x')");
    rows("INSERT INTO orders (order_number, order_date, status, customer_id) VALUES ('UV-2026-0001', "
         "'01-12-2026', 'новый', 1)");
    // UV-2026-0001 is now taken, so refreshing a new document replaces even a number typed by hand
    // with UV-2026-0002.
    m_editor->refresh();
    EXPECT_EQ(text_of("number_entry"), "UV-2026-0002");
    // A loaded order keeps its own number through a refresh.
    m_editor->load_order_for_edit(1);
    m_editor->refresh();
    EXPECT_EQ(text_of("number_entry"), "UV-2026-0001");
}

} // namespace
} // namespace editor_test
