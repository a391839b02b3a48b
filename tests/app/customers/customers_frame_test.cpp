/*
 * Tests the customers tab itself: what its rows, colours, headings and count show, how search and
 * sorting choose and order the rows, and how its actions hand a customer to the order or proposal
 * editor. Customers are inserted straight into the database and the tab is then built or refreshed
 * to pick them up. Searches, heading clicks and menu choices go through real widget events, and
 * the results are read from the table model, the recorded messages and the editors. Within a test
 * the tab keeps its search and sort between steps, so the order of steps matters.
 */
#include "app/editor/new_order_frame.h"
#include "app/proposals/proposals_frame.h"
#include "store/database.h"
#include "tests/app/customers/customers_fixture.h"
#include "tests/test_support/gui_input.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace customers_gui {
namespace {

// The first column stands for the whole row. A row without a background would give the default
// brush, whose colour is black, so "#ffffff" means that white was set explicitly.
QString background(const CustomersFrame& frame, int row)
{
    return frame.table()->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color().name();
}

// Includes the sort arrow when the section is the sorted one.
QString heading(const CustomersFrame& frame, int section)
{
    return frame.table()->model()->headerData(section, Qt::Horizontal).toString();
}

QString count_text(const CustomersFrame& frame)
{
    return frame.findChild<QLabel*>("count_label")->text();
}

TEST_F(CustomersTest, DiscountCellsHighlightsAndBandsFollowTheDisplayedPosition)
{
    insert_customer("Анна", "+7 1", 0);
    insert_customer("Борис", "+7 2", 12.5);
    insert_customer("Вера", "+7 3", 0);
    insert_customer("Глеб", "+7 4", 10);
    insert_customer("Дина", "+7 5", 0);
    make_frame();

    // With names in order, the two discounted customers fall on the odd positions 1 and 3 and the
    // plain ones on 0, 2 and 4. The highlight hides the odd band here, which is why another plain
    // customer is added further down.
    const struct
    {
        const char* name;
        const char* discount;
        const char* colour;
    } expected[] = {
        {"Анна", "", "#ffffff"},    {"Борис", "12.5%", "#fff3c4"}, {"Вера", "", "#ffffff"},
        {"Глеб", "10%", "#fff3c4"}, {"Дина", "", "#ffffff"},
    };
    // Stops the test before the loop indexes rows that might not be there.
    ASSERT_EQ(m_frame->displayed_customers().size(), 5);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(expected[row].name);
        EXPECT_EQ(cell(row, "name"), QString::fromUtf8(expected[row].name));
        EXPECT_EQ(cell(row, "discount"), QString::fromUtf8(expected[row].discount));
        EXPECT_EQ(background(*m_frame, row), QString::fromUtf8(expected[row].colour));
    }
    // Highlighted rows keep their place in the banding: a plain row after one shows its own position.
    insert_customer("Вика", "+7 6", 0); // sorts between "Вера" and "Глеб": position 3, odd
    // The insert goes past the tab, which shows the new customer only after reading the table
    // again.
    m_frame->refresh();
    EXPECT_EQ(cell(3, "name"), "Вика");
    EXPECT_EQ(background(*m_frame, 3), "#f7f9fb");
    EXPECT_EQ(count_text(*m_frame), "Найдено клиентов: 6");
    EXPECT_EQ(heading(*m_frame, 0), "Имя ▲");
    EXPECT_EQ(heading(*m_frame, 4), "Скидка");
}

TEST_F(CustomersTest, DiscountFormatIsShortestGeneralForm)
{
    // Six significant digits without trailing zeros: 33.3333333 becomes "33.3333%" and 100 stays
    // "100%". Zero gives an empty text instead of "0%", which keeps the column blank for customers
    // without a discount.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{0, ""},         {10, "10%"},   {7.5, "7.5%"},
                 {12.5, "12.5%"}, {100, "100%"}, {33.3333333, "33.3333%"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(CustomersFrame::_format_discount(row.value), QString::fromUtf8(row.text));
    }
}

TEST_F(CustomersTest, SearchOnTrickyNamesFindsWhatTheLowerCasedFieldsContain)
{
    // The names, the organization and the note mix capitals, Cyrillic and ё on purpose. SQLite's
    // built-in lower() changes only ASCII letters, so matching "ПЁТР" with "пётр" needs
    // lower-casing that knows Unicode.
    insert_customer("Ёлкина Анна", "+7 (912) 345-67-89");
    insert_customer("елкин пётр", "8 912 000");
    insert_customer("ИВАНОВ Сергей", "", 0, {}, "ООО «Лёд»");
    insert_customer("Smith John", "", 0, "ОПТ");
    make_frame();
    auto* entry = m_frame->findChild<QLineEdit*>("search_entry");
    ASSERT_NE(entry, nullptr);

    const struct
    {
        const char* search;
        QStringList names;
    } cases[] = {
        {"ёлк", {"Ёлкина Анна"}}, // Ё lower-cases to ё, which is not е
        {"ЕЛК", {"елкин пётр"}},
        {"ПЁТР", {"елкин пётр"}},
        {"иванов с", {"ИВАНОВ Сергей"}},
        {"«лёд»", {"ИВАНОВ Сергей"}},
        {"SMITH", {"Smith John"}},
        {"опт", {"Smith John"}},
        {"345-67", {"Ёлкина Анна"}},
        {"34567", {}},                          // the tab searches the phone as written, separators included
        {"912", {"елкин пётр", "Ёлкина Анна"}}, // by lower-cased name: е (U+0435) before ё (U+0451)
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.search);
        entry->setText(QString::fromUtf8(row.search));
        // Return in the entry starts the search; the button is tried in another test.
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_EQ(shown_names(), row.names);
    }
}

TEST_F(CustomersTest, SearchLooksAtEveryContactFieldAndTheHiddenDiscountNote)
{
    // Each searched word sits in a single field of one customer, so a hit shows that this very
    // field was looked at. Олег has nothing but a name and must turn up only when the search is
    // empty.
    insert_customer("Иван Петров", "+7 900 111-22-33", 5, "договор на год", "ООО Ромашка", "любит синий");
    insert_customer("Мария", "+7 911 000-00-00", 0, {}, "ИП Лето");
    insert_customer("Олег", "", 0, {}, {}, {});
    make_frame();
    auto* entry = m_frame->findChild<QLineEdit*>("search_entry");
    ASSERT_NE(entry, nullptr);

    // Blanks around the search text are ignored, as "  ромашка " shows, but one inside it counts:
    // "петров +7" matches across the end of the name and the start of the phone.
    const struct
    {
        const char* search;
        QStringList names;
    } cases[] = {
        {"ДОГОВОР", {"Иван Петров"}}, // only in the discount note, any case
        {"  ромашка ", {"Иван Петров"}},
        {"синий", {"Иван Петров"}},
        {"911", {"Мария"}},
        {"ип лето", {"Мария"}},
        {"петров +7", {"Иван Петров"}}, // the fields are searched joined by blanks
        {"нет такого", {}},
        {"", {"Иван Петров", "Мария", "Олег"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.search);
        entry->setText(QString::fromUtf8(row.search));
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_EQ(shown_names(), row.names);
        // The count follows the filtered list and not the table: "нет такого" must give 0 although
        // three customers are stored.
        EXPECT_EQ(count_text(*m_frame), QStringLiteral("Найдено клиентов: %1").arg(row.names.size()));
    }

    // Reset empties the search and keeps the sort.
    click_heading("phone");
    entry->setText("Мария");
    // The same search as with Return, this time through the button.
    click("search_button");
    EXPECT_EQ(shown_names(), QStringList{"Мария"});
    click("reset_button");
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_EQ(m_frame->sort_column(), "phone");
    // Ordered by phone as text: the empty phone of Олег first, then "+7 900…", then "+7 911…". By
    // name Иван would come first, so this order proves that the sort survived the reset.
    EXPECT_EQ(shown_names(), (QStringList{"Олег", "Иван Петров", "Мария"}));
}

TEST_F(CustomersTest, HeadingClicksSortNumericallyOrByLowerCasedTextAndStably)
{
    // The phones are numbered in name order, and the lower-case "вера" sits among capitalised
    // names to expose a sort that looks at case.
    insert_customer("вера", "3", 100);
    insert_customer("Анна", "1", 12.5);
    insert_customer("Борис", "2", 0);
    insert_customer("Глеб", "4", 5);
    insert_customer("Дина", "5", 0);
    make_frame();
    // Binary collation puts capitals first; the name column sorts case-blind.
    EXPECT_EQ(shown_names(), (QStringList{"Анна", "Борис", "вера", "Глеб", "Дина"}));

    // The steps build on each other: a click on a new column sorts it ascending, and another click
    // on the same column turns it round. Discounts compare as numbers, giving 0, 0, 5, 12.5, 100;
    // as text "100%" would come before "5%". In the descending step Борис still precedes Дина, so
    // the list is not simply reversed.
    const struct
    {
        const char* click;
        QStringList names;
        const char* marked;
    } steps[] = {
        {"discount", {"Борис", "Дина", "Глеб", "Анна", "вера"}, "Скидка ▲"},
        {"discount", {"вера", "Анна", "Глеб", "Борис", "Дина"}, "Скидка ▼"}, // ties keep name order
        {"name", {"Анна", "Борис", "вера", "Глеб", "Дина"}, "Имя ▲"},
        {"name", {"Дина", "Глеб", "вера", "Борис", "Анна"}, "Имя ▼"},
        {"phone", {"Анна", "Борис", "вера", "Глеб", "Дина"}, "Телефон ▲"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.marked);
        click_heading(step.click);
        EXPECT_EQ(shown_names(), step.names);
        const int section = static_cast<int>(CustomersFrame::COLUMNS.indexOf(step.click));
        EXPECT_EQ(heading(*m_frame, section), QString::fromUtf8(step.marked));
        // Only the sorted heading may carry an arrow, so the one on the previously sorted column
        // has to be taken away.
        for (int other = 0; other < CustomersFrame::COLUMNS.size(); ++other) {
            if (other != section) {
                EXPECT_FALSE(heading(*m_frame, other).contains(QRegularExpression("[▲▼]")));
            }
        }
    }
}

TEST_F(CustomersTest, ActionsNeedASelectedExistingCustomer)
{
    const qint64 gone = insert_customer("Удалённый", "+7 0", 0);
    make_frame();
    // Pointers to the methods let one loop check that the three actions refuse in the same way,
    // without going through buttons or the menu.
    const struct
    {
        const char* name;
        void (CustomersFrame::*action)();
    } actions[] = {
        {"order", &CustomersFrame::new_order_for_selected},
        {"proposal", &CustomersFrame::new_proposal_for_selected},
        {"edit", &CustomersFrame::edit_selected_customer},
    };
    for (const auto& row : actions) {
        SCOPED_TRACE(row.name);
        m_messages.clear();
        // Without a selection the action has to stop at the warning and not fall back on some row.
        m_frame->table()->clearSelection();
        (m_frame.get()->*row.action)();
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, app::MessageKind::Warning);
        EXPECT_EQ(m_messages[0].title, "Клиенты");
        EXPECT_EQ(m_messages[0].text, "Выберите клиента.");
    }
    {
        // The row is deleted behind the tab's back and the tab is not refreshed, so it still
        // displays a customer that no longer exists.
        database::sql::Connection db = database::connect();
        database::execute(db, "DELETE FROM customers WHERE id = ?", {gone});
    }
    const int tab_before = m_app->notebook()->currentIndex();
    for (const auto& row : actions) {
        SCOPED_TRACE(row.name);
        m_messages.clear();
        // Selecting the row again for each action also requires that a refused action leaves it in
        // the list.
        ASSERT_TRUE(select_customer(gone));
        (m_frame.get()->*row.action)();
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].text, "Клиент не найден.");
        EXPECT_EQ(open_card(), nullptr);
        // The refusal must come before the switch to an editor tab, or the user would be left
        // looking at an editor without the chosen customer.
        EXPECT_EQ(m_app->notebook()->currentIndex(), tab_before);
    }
}

// The question and what each answer stores are in tests/app/unsaved_replace_test.cpp; here Нет.
TEST_F(CustomersTest, DoubleClickAsksThenReplacesTheUnsavedOrderWithANewOneForTheCustomer)
{
    const qint64 id = insert_customer("Иван Петров", "+7 900 111-22-33", 12.5, {}, "ООО Ромашка");
    {
        database::sql::Connection db = database::connect();
        // insert_customer() does not set this flag, so it is switched on separately to see it
        // reach the editor.
        database::execute(db, "UPDATE customers SET discount_can_reduce_minimum = 1 WHERE id = ?", {id});
    }
    make_frame();
    NewOrderFrame* editor = m_app->new_order;
    editor->refresh();
    // An item and a foreign customer name make the open order unsaved, which is what leads to the
    // question later.
    editor->findChild<QLineEdit*>("width_entry")->setText("100");
    editor->findChild<QLineEdit*>("height_entry")->setText("100");
    editor->findChild<QLineEdit*>("quantity_entry")->setText("2");
    editor->add_item();
    editor->findChild<QLineEdit*>("customer_name_entry")->setText("Чужой клиент");
    ASSERT_EQ(editor->items().size(), 1);
    // Another tab is made current first, so that the final check depends on the action bringing
    // the order editor forward.
    m_app->notebook()->setCurrentIndex(m_app->notebook()->count() - 1);

    m_frame->show();
    // Lets the pending layout happen, as the row rectangle below is used as a click position.
    QApplication::processEvents();
    QTreeView* view = m_frame->table();
    const QRect first_row = view->visualRect(view->model()->index(0, 0));
    // The answer has to be in place beforehand, because the question is asked and answered while
    // the double click is being handled.
    m_save_answer = app::Answer::No;
    // A real double click starts with an ordinary click, so both are sent; the first one may only
    // select the row, hence a single question in total.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first_row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first_row.center());

    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].text, "Сохранить изменения в заказе?");
    EXPECT_TRUE(m_messages.empty());
    // After "No" the old order is dropped and not stored: the orders table stays empty and its
    // item is gone from the editor.
    EXPECT_TRUE(rows("SELECT id FROM orders").isEmpty());
    EXPECT_TRUE(editor->items().isEmpty());
    EXPECT_EQ(editor->current_customer_id(), id);
    EXPECT_EQ(editor->findChild<QLineEdit*>("customer_name_entry")->text(), "Иван Петров");
    EXPECT_EQ(editor->findChild<QLineEdit*>("customer_organization_entry")->text(), "ООО Ромашка");
    EXPECT_DOUBLE_EQ(editor->customer_discount_percent(), 12.5);
    EXPECT_TRUE(editor->customer_discount_can_reduce_minimum());
    EXPECT_EQ(m_app->notebook()->currentWidget(), editor);
}

TEST_F(CustomersTest, RightClickSelectsTheRowAndTheMenuStartsAProposal)
{
    insert_customer("Анна", "+7 1", 0);
    const qint64 boris = insert_customer("Борис", "+7 2", 7.5);
    make_frame();
    NewOrderFrame* proposal = proposal_editor();
    m_frame->show();
    QApplication::processEvents();
    QTreeView* view = m_frame->table();
    // The menu is fetched before it has been opened, and the same object is later checked for
    // being shown and hidden.
    QMenu* menu = m_frame->context_menu();
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries.append(action->text());
    }
    EXPECT_EQ(entries, (QStringList{"Создать заказ", "Создать КП"}));
    EXPECT_FALSE(menu->isTearOffEnabled());

    // Below the last row nothing happens.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(20, view->viewport()->height() - 5));
    // A click on empty space must neither open the menu nor select a row, since the menu's actions
    // work on the selection.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(view->selectionModel()->selectedRows().isEmpty());

    // Sorted by name, row 1 is Борис.
    const QRect second_row = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, second_row.center());
    // The menu must open without blocking, since the test itself goes on to send it keys.
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows().first().row(), 1);
    // Nothing is highlighted at first, so one Down reaches "Создать заказ" and the second "Создать
    // КП", which Return then triggers.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(proposal->current_customer_id(), boris);
    EXPECT_DOUBLE_EQ(proposal->customer_discount_percent(), 7.5);
    EXPECT_EQ(m_app->notebook()->currentWidget(), static_cast<QWidget*>(m_app->proposals));
    // The order editor and the proposal editor are separate objects, and the customer must reach
    // only the proposal.
    EXPECT_NE(m_app->new_order->current_customer_id(), boris);
}

} // namespace
} // namespace customers_gui
