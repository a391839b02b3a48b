/*
 * Drives the customer card through the customers tab with simulated clicks and keys. A test
 * inserts a customer, builds the tab, selects the row and presses the edit button, then types into
 * the card and presses Save or Cancel. The outcome is read in three places: whether the card is
 * still visible, which message boxes were recorded, and what the customers table holds afterwards.
 * The tab has to be built after the insert, because it shows the customers inserted so far.
 */
#include "app/customers/customer_edit_dialog.h"
#include "base/app_paths.h"
#include "store/database.h"
#include "tests/app/customers/customers_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace customers_gui {
namespace {

QLineEdit* field(CustomerEditDialog* card, const char* name)
{
    auto* entry = card->findChild<QLineEdit*>(name);
    EXPECT_NE(entry, nullptr) << name;
    return entry;
}

class CustomerCardTest : public CustomersTest
{
protected:
    // A customer with a discount, the tab, and the card opened for it through "Редактировать".
    CustomerEditDialog* open_card_for(double discount)
    {
        // The note ("опт") comes before the organization and the comment in this helper's argument
        // list.
        m_id = insert_customer("Иван Петров", "+7 900 111-22-33", discount, "опт", "ООО Ромашка", "VIP");
        make_frame();
        EXPECT_TRUE(select_customer(m_id));
        click("edit_button");
        // Null when no card became visible, so callers assert on the result before touching the
        // entries.
        return open_card();
    }

    // Reads the customer last opened by open_card_for. If that row is gone, value(0) yields an
    // empty Row instead of failing on the index.
    database::Row stored() const
    {
        return rows("SELECT name, phone, messenger, organization, comment, discount_percent, discount_note, "
                    "discount_can_reduce_minimum FROM customers WHERE id = ?",
                    {m_id})
            .value(0);
    }

    qint64 m_id = 0;
};

TEST_F(CustomerCardTest, CardShowsTheStoredRecord)
{
    // A whole discount is shown without decimals and a fractional one with two: 7.5 becomes "7.50"
    // here, while the list shows the same value as "7.5%".
    const struct
    {
        double discount;
        const char* shown;
    } cases[] = {{10, "10"}, {7.5, "7.50"}, {0, "0"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.shown);
        // Earlier customers stay in the table with the same name, so the card is reached by the
        // new id and not by position or name.
        CustomerEditDialog* card = open_card_for(row.discount);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->windowTitle(), "Карточка клиента");
        EXPECT_TRUE(card->isModal());
        // open_card() looks for cards among the children of the main window, so this parent is
        // also what lets the other tests find the card.
        EXPECT_EQ(card->parentWidget(), m_window.get());
        EXPECT_EQ(field(card, "discount_entry")->text(), QString::fromUtf8(row.shown));
        EXPECT_EQ(field(card, "name_entry")->text(), "Иван Петров");
        EXPECT_EQ(field(card, "organization_entry")->text(), "ООО Ромашка");
        EXPECT_EQ(field(card, "discount_note_entry")->text(), "опт");
        EXPECT_FALSE(card->findChild<QCheckBox*>("can_reduce_minimum_check")->isChecked());
        QTest::mouseClick(card->findChild<QPushButton*>("cancel_button"), Qt::LeftButton);
        EXPECT_EQ(open_card(), nullptr);
    }
}

TEST_F(CustomerCardTest, SaveChecksTheDiscountAndTheNameOrPhone)
{
    // A row with an empty message uses only the stored_* values, and a refused row uses only kind
    // and message. The bounds are inclusive: "100" is saved and "100,5" is refused. A blank name
    // is accepted as long as there is a phone and is stored as "Без имени"; with both blank the
    // card refuses.
    const struct
    {
        const char* label;
        const char* discount;
        const char* name;
        const char* phone;
        app::MessageKind kind;
        const char* message; // empty: saved
        double stored_discount;
        const char* stored_name;
    } cases[] = {
        {"upper bound", "100", "Иван", "+7 1", app::MessageKind::Warning, "", 100.0, "Иван"},
        {"comma", "12,5", "Иван", "+7 1", app::MessageKind::Warning, "", 12.5, "Иван"},
        {"empty discount", "", "Иван", "+7 1", app::MessageKind::Warning, "", 0.0, "Иван"},
        {"empty name", "5", "  ", "+7 1", app::MessageKind::Warning, "", 5.0, "Без имени"},
        {"above range", "100,5", "Иван", "+7 1", app::MessageKind::Warning,
         "Скидка должна быть от 0 до 100%.", 0, ""},
        {"negative", "-1", "Иван", "+7 1", app::MessageKind::Warning, "Скидка должна быть от 0 до 100%.", 0,
         ""},
        {"not a number", "abc", "Иван", "+7 1", app::MessageKind::Error, "Скидка должна быть числом.", 0, ""},
        {"no name or phone", "5", " ", " ", app::MessageKind::Warning, "Укажите имя или телефон клиента.", 0,
         ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        m_messages.clear();
        // The starting discount of 3 differs from each discount the saved cases expect, so a save
        // that wrote nothing would be noticed.
        CustomerEditDialog* card = open_card_for(3);
        ASSERT_NE(card, nullptr);
        const database::Row before = stored();
        field(card, "discount_entry")->setText(QString::fromUtf8(row.discount));
        field(card, "name_entry")->setText(QString::fromUtf8(row.name));
        field(card, "phone_entry")->setText(QString::fromUtf8(row.phone));
        QTest::mouseClick(card->findChild<QPushButton*>("save_button"), Qt::LeftButton);

        if (QString::fromUtf8(row.message).isEmpty()) {
            EXPECT_TRUE(m_messages.empty());
            EXPECT_EQ(open_card(), nullptr);
            EXPECT_DOUBLE_EQ(stored().value("discount_percent").toDouble(), row.stored_discount);
            EXPECT_EQ(stored().value("name").toString(), QString::fromUtf8(row.stored_name));
        } else {
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0].kind, row.kind);
            EXPECT_EQ(m_messages[0].title, "Клиент");
            EXPECT_EQ(m_messages[0].text, QString::fromUtf8(row.message));
            // The same card must still be open with the text as typed, so the user can correct it
            // without entering everything again.
            EXPECT_EQ(open_card(), card);
            EXPECT_EQ(field(card, "discount_entry")->text(), QString::fromUtf8(row.discount));
            EXPECT_EQ(stored(), before);
            // A refused card stays visible, and the next pass would find it through open_card() if
            // it were not closed here.
            card->close();
        }
        // The next pass inserts its own customer and builds a new tab, so both the tab and the
        // rows of this pass are dropped.
        m_frame.reset();
        database::sql::Connection db = database::connect();
        database::execute(db, "DELETE FROM customers");
    }
}

TEST_F(CustomerCardTest, SavedCardIsTrimmedStoredWholeAndRefreshesTheList)
{
    CustomerEditDialog* card = open_card_for(0);
    ASSERT_NE(card, nullptr);
    field(card, "name_entry")->setText("  Иван Сидоров ");
    field(card, "messenger_entry")->setText(" @ivan ");
    field(card, "organization_entry")->setText("ООО Лето");
    field(card, "comment_entry")->setText(" ");
    field(card, "discount_entry")->setText("7,5");
    field(card, "discount_note_entry")->setText(" постоянный ");
    // Space toggles the focusable check box without depending on where its indicator is drawn.
    QTest::keyClick(card->findChild<QCheckBox*>("can_reduce_minimum_check"), Qt::Key_Space);
    ASSERT_TRUE(card->findChild<QCheckBox*>("can_reduce_minimum_check")->isChecked());
    QTest::mouseClick(card->findChild<QPushButton*>("save_button"), Qt::LeftButton);

    EXPECT_TRUE(m_messages.empty());
    // The phone is not edited and must survive the save. The comment was "VIP" and is overwritten
    // by a single blank, which is trimmed to an empty string.
    const database::Row expected = {
        {"name", "Иван Сидоров"},
        {"phone", "+7 900 111-22-33"},
        {"messenger", "@ivan"},
        {"organization", "ООО Лето"},
        {"comment", ""},
        {"discount_percent", 7.5},
        {"discount_note", "постоянный"},
        {"discount_can_reduce_minimum", 1},
    };
    const database::Row saved = stored();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Compared as text, so that the numeric type the database returns does not matter: 7.5
        // gives "7.5" and 1 gives "1".
        EXPECT_EQ(saved.value(it.key()).toString(), it.value().toString());
    }
    // Still one row: the save updated the customer and did not insert a second one.
    EXPECT_EQ(rows("SELECT id FROM customers").size(), 1);
    // The test never calls refresh(), so the new name can only appear here if saving the card
    // updated the list.
    EXPECT_EQ(cell(0, "name"), "Иван Сидоров");
    EXPECT_EQ(cell(0, "discount"), "7.5%");
}

TEST_F(CustomerCardTest, FailedSaveLeavesTheDatabaseAndTheCardAsBefore)
{
    // The trigger makes SQLite abort each UPDATE on customers with the given text. The second case
    // removes the row while the card is open, so there is nothing left to update.
    const struct
    {
        const char* label;
        const char* setup_sql;
        const char* message;
    } cases[] = {
        {"write refused",
         "CREATE TRIGGER no_update BEFORE UPDATE ON customers BEGIN SELECT RAISE(ABORT, "
         "'запись запрещена'); END",
         "запись запрещена"},
        {"customer deleted meanwhile", "DELETE FROM customers", "Клиент не найден."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        m_messages.clear();
        CustomerEditDialog* card = open_card_for(3);
        ASSERT_NE(card, nullptr);
        {
            database::sql::Connection db = database::connect();
            database::execute(db, row.setup_sql);
        }
        // Taken after setup_sql. For the deleted customer this is an empty list, and it must stay
        // empty: saving may not bring the row back.
        const QList<database::Row> before = rows("SELECT * FROM customers");
        field(card, "name_entry")->setText("Новое имя");
        field(card, "discount_entry")->setText("50");
        QTest::mouseClick(card->findChild<QPushButton*>("save_button"), Qt::LeftButton);

        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
        EXPECT_EQ(m_messages[0].title, "Клиент");
        EXPECT_TRUE(m_messages[0].text.contains(QString::fromUtf8(row.message)))
            << m_messages[0].text.toStdString();
        EXPECT_EQ(rows("SELECT * FROM customers"), before);
        EXPECT_EQ(open_card(), card);
        EXPECT_EQ(field(card, "name_entry")->text(), "Новое имя");
        EXPECT_EQ(field(card, "discount_entry")->text(), "50");
        const QString log = QString::fromUtf8(test_support::read_file(app_paths::LOG_PATH()));
        EXPECT_TRUE(log.contains("customer.save.failed"));

        card->close();
        m_frame.reset();
        database::sql::Connection db = database::connect();
        // The trigger outlives the connection that created it and would block updates in the next
        // pass. IF EXISTS is needed because the second case never creates it.
        database::execute(db, "DROP TRIGGER IF EXISTS no_update");
        database::execute(db, "DELETE FROM customers");
    }
}

} // namespace
} // namespace customers_gui
