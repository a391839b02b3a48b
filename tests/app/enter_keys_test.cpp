/*
 * Checks what the Enter keys do in two dialogs: choosing a row in the catalog picker and saving
 * the customer card. Each test shows a real dialog, gives it a callback that counts completions,
 * sends key presses and lets pending events run. The outcome is then read outside the dialog, from
 * the shared combo box or from the database.
 */
#include "app/customers/customer_edit_dialog.h"
#include "app/editor/catalog_picker.h"
#include "store/database.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class EnterKeysTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the database is created in the data root it
        // prepares.
        DataRootTest::SetUp();
        database::init_db();
        m_work.addItems({"Кружка", "Ручка"});
        m_work.setCurrentText("Кружка");
    }

    QComboBox m_work;
};

TEST_F(EnterKeysTest, EnterInTheCatalogPickerChoosesTheCurrentRow)
{
    // The parent_id links put both works under the folder, so the open tree reads Посуда, Кружка,
    // Ручка from top to bottom.
    const QList<database::Row> catalog = {
        {{"id", 1}, {"name", "Посуда"}, {"is_folder", 1}},
        {{"id", 2}, {"name", "Кружка"}, {"parent_id", 1}, {"is_folder", 0}, {"print_type", "прямая УФ"}},
        {{"id", 3}, {"name", "Ручка"}, {"parent_id", 1}, {"is_folder", 0}, {"print_type", "прямая УФ"}},
    };
    int chosen = 0;
    // QPointer becomes null if the dialog deletes itself, so the later checks and the final delete
    // hold either way.
    QPointer<CatalogPicker> picker = new CatalogPicker(nullptr, catalog, &m_work, [&] { ++chosen; });
    real_input::show_active(picker);
    QTreeWidget* tree = picker->tree();
    real_input::focus(tree);
    ASSERT_EQ(tree->currentItem()->text(0), "Кружка"); // the current work is preselected

    QTest::keyClick(tree, Qt::Key_Up); // onto the folder: Enter folds it and the picker stays
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_FALSE(picker.isNull());
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_EQ(chosen, 0);
    QTest::keyClick(tree, Qt::Key_Enter); // the keypad's Enter opens it again
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

    // Two steps down from the folder: first Кружка, then Ручка. This needs the folder to have been
    // opened again above.
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m_work.currentText(), "Ручка");
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(picker.isNull() || !picker->isVisible());
    delete picker;
}

TEST_F(EnterKeysTest, EnterInTheCustomerCardSavesIt)
{
    database::sql::Connection db = database::connect();
    database::execute(db, "INSERT INTO customers (name, phone) VALUES ('Анна', '+7 900 111-22-33')");
    const qint64 id = db.last_insert_id();
    int saved = 0;
    // No organization is given here or in the inserted row, so the stored value can only come from
    // the typing.
    QPointer<CustomerEditDialog> card = new CustomerEditDialog(
        nullptr, {{"id", id}, {"name", "Анна"}, {"phone", "+7 900 111-22-33"}}, [&] { ++saved; });
    real_input::show_active(card);
    auto* organization = card->findChild<QLineEdit*>("organization_entry");
    ASSERT_NE(organization, nullptr);
    real_input::retype(organization, "Ромашка");
    QTest::keyClick(organization, Qt::Key_Return);
    QApplication::processEvents();

    // Exactly one: a key press handled twice, say by the entry and by a default button, would give
    // 2.
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(card.isNull() || !card->isVisible());
    const QList<database::Row> stored =
        database::query_rows(db, "SELECT organization FROM customers WHERE id = ?", {id});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.front().value("organization").toString(), "Ромашка");
    delete card;
}

} // namespace
