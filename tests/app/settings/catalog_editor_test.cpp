/*
 * Works the catalog page of the settings window through its widgets and checks the result in the
 * form, the tree, the recorded messages and questions, and the stored rows. SetUp adds five
 * entries and refreshes the frame. A test then selects an entry or starts a new form, triggers a
 * save or a button, and reads the rows back by id or name. Answers to questions are set in
 * m_question_answer before the action that asks. Messages and questions pile up until a test
 * clears them, so loops that count them clear them for each case.
 */
#include "app/settings/catalog_editor.h"
#include "base/app_paths.h"
#include "store/catalog_store.h"
#include "store/database.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/test_support/real_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace settings_gui {
namespace {

// Folders A > B > C, an item in A and one in B, all under names the default catalog does not use.
class CatalogEditorTest : public SettingsGuiTest
{
protected:
    void SetUp() override
    {
        SettingsGuiTest::SetUp();
        // The id returned for each folder is the parent_id of the next one, so A, B and C have to
        // be added in this order. A has no parent and sits at the top level.
        m_a = add_catalog_entry({{"name", "Тест A"}, {"is_folder", 1}, {"is_active", 1}});
        m_b = add_catalog_entry({{"name", "Тест B"}, {"is_folder", 1}, {"parent_id", m_a}, {"is_active", 1}});
        m_c = add_catalog_entry({{"name", "Тест C"}, {"is_folder", 1}, {"parent_id", m_b}, {"is_active", 1}});
        // The price and surface are read back by the test that loads this entry, which expects
        // "300" and "цилиндрическая" in the form.
        m_mug = add_catalog_entry({{"name", "Тест кружка"},
                                   {"parent_id", m_a},
                                   {"print_type", "прямая УФ"},
                                   {"calc_method", "Фиксированная цена"},
                                   {"fixed_price", 300},
                                   {"default_surface_type", "цилиндрическая"},
                                   {"is_active", 1}});
        // Active content inside B, which the hiding test needs in order to see where it goes when
        // its folder disappears.
        m_pen = add_catalog_entry({{"name", "Тест ручка"},
                                   {"parent_id", m_b},
                                   {"print_type", "прямая УФ"},
                                   {"calc_method", "Расчёт по площади"},
                                   {"is_active", 1}});
        // The frame exists before these entries do, so it has to reload before the tree and the
        // folder choices can show them.
        m_frame->refresh();
        m_editor = m_frame->catalog_editor();
    }

    // Keeps the order of the choices, because a test expects the root at index 0. Only the label
    // of each pair is taken.
    QStringList parent_labels() const
    {
        QStringList labels;
        for (const auto& option : m_editor->parent_options()) {
            labels.append(option.first);
        }
        return labels;
    }

    // Starts from a new form so that nothing typed for an earlier case is left, then picks the
    // method before setting the price, so the price stays as given whatever the choice does to the
    // form. It does not save: callers may still change other fields first.
    void fill_new_item(const QString& name, const QString& method, const QString& price)
    {
        m_editor->new_catalog_item();
        child<QLineEdit>("catalog_name")->setText(name);
        real_input::choose_with_keys(child<QComboBox>("catalog_method"), method);
        child<QLineEdit>("catalog_price")->setText(price);
    }

    // The condition "1" holds for each row, so hidden entries and the default catalog are counted
    // too. Compare the result with an earlier count, not with a fixed number.
    qint64 count_entries() const { return qint64(catalog_rows("1").size()); }

    // Taken from m_frame in SetUp and not deleted here.
    CatalogEditor* m_editor = nullptr;
    qint64 m_a = 0, m_b = 0, m_c = 0, m_mug = 0, m_pen = 0;
};

// A selected folder is proposed itself, while a selected item proposes the folder it lies in:
// "Тест ручка" is in B, so the proposal is "Тест A / Тест B". With no selection it is the root,
// "Корень".
TEST_F(CatalogEditorTest, NewEntryProposesTheFolderOfTheSelection)
{
    struct Case
    {
        const char* selected; // nullptr: nothing selected
        // The whole path from the top level, joined with " / ", as the combo box shows it.
        const char* folder;
    };
    const Case cases[] = {{"Тест A", "Тест A"},
                          {"Тест ручка", "Тест A / Тест B"},
                          {"Тест C", "Тест A / Тест B / Тест C"},
                          {nullptr, "Корень"}};
    auto* tree = child<QTreeWidget>("catalog_tree");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.selected == nullptr ? "nothing" : row.selected);
        // The nullptr row depends on this: it needs a tree without any selection at the moment of
        // the click.
        tree->clearSelection();
        if (row.selected != nullptr) {
            // Stops the test if the entry is not found, since the click would then be judged
            // against the wrong selection.
            ASSERT_TRUE(select_catalog(QString::fromUtf8(row.selected)));
        }
        click("new_item_button");
        EXPECT_FALSE(m_editor->edit_target().has_value());
        EXPECT_EQ(child<QComboBox>("catalog_parent")->currentText(), QString::fromUtf8(row.folder));
        EXPECT_TRUE(child<QLineEdit>("catalog_name")->text().isEmpty());
        // The click also drops the selection, so the editor has to work out the proposed folder
        // before it clears the tree.
        EXPECT_TRUE(tree->selectedItems().isEmpty());
    }
}

// A folder moved into itself or below one of its own subfolders would form a loop cut off from the
// root, so those choices must be missing while it is edited.
TEST_F(CatalogEditorTest, FolderChoicesLeaveOutTheEditedFolderAndItsSubfolders)
{
    ASSERT_TRUE(select_catalog("Тест B"));
    const QStringList labels = parent_labels();
    EXPECT_EQ(labels.value(0), "Корень");
    EXPECT_TRUE(labels.contains("Тест A"));
    // Labels hold whole paths, so one search for "Тест B" covers both B itself and "Тест A / Тест
    // B / Тест C".
    for (const QString& label : labels) {
        EXPECT_FALSE(label.contains("Тест B")) << label.toStdString();
    }
    EXPECT_EQ(child<QComboBox>("catalog_parent")->currentText(), "Тест A");
    EXPECT_EQ(child<QLabel>("catalog_hint")->text(), CatalogEditor::FOLDER_HINT);
    // C is not among the choices while B is edited, so its id falls back to the root label. A is
    // still offered and gives its own label.
    EXPECT_EQ(m_editor->_catalog_parent_label(m_c), "Корень");
    EXPECT_EQ(m_editor->_catalog_parent_label(m_a), "Тест A");
}

// The print type is set first and the method afterwards, so the value at the end shows whether the
// method replaced it or left it alone.
TEST_F(CatalogEditorTest, MethodSetsPrintTypeHintAndZones)
{
    struct Case
    {
        const char* method;
        const char* name;
        const char* print_type_before;
        const char* print_type_after;
        bool zones;
    };
    // The first three methods bring their own print type. Both fixed price rows keep the one
    // chosen before, even "UV DTF листом", and even when the name speaks of printing by area.
    // Zones are ticked for the transfer and the individual calculation.
    const Case cases[] = {
        {"Расчёт по площади", "Тест табличка", "UV DTF листом", "прямая УФ", false},
        {"Размерная сетка UV DTF", "Тест стикер", "прямая УФ", "UV DTF поштучно", false},
        {"Перенос UV DTF по изделию", "Тест термос", "прямая УФ", "UV DTF с переносом", true},
        {"Фиксированная цена", "Прямая УФ-печать ПО ПЛОЩАДИ: А4", "прямая УФ", "прямая УФ", false},
        {"Фиксированная цена", "Тест брелок", "UV DTF листом", "UV DTF листом", false},
        {"Индивидуальный расчёт", "Тест сувенир", "прямая УФ", "прямая УФ", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.method);
        // The third row ends with zones ticked and the fourth expects them clear, so a tick must
        // not survive from one case to the next.
        m_editor->new_catalog_item();
        child<QLineEdit>("catalog_name")->setText(QString::fromUtf8(row.name));
        real_input::choose_with_keys(child<QComboBox>("catalog_print_type"),
                                     QString::fromUtf8(row.print_type_before));
        // The method comes last because choosing it is the event under test; a print type chosen
        // after it would hide its effect.
        real_input::choose_in_popup(child<QComboBox>("catalog_method"), QString::fromUtf8(row.method));
        EXPECT_EQ(child<QComboBox>("catalog_print_type")->currentText(),
                  QString::fromUtf8(row.print_type_after));
        EXPECT_EQ(child<QCheckBox>("catalog_multiple_zones")->isChecked(), row.zones);
        // Only the presence of a hint is required, so its wording can change without touching this
        // test.
        EXPECT_FALSE(child<QLabel>("catalog_hint")->text().isEmpty());
    }
}

// Each row breaks one rule and keeps the other fields valid, so the message tells which check
// refused the save. The last row has valid fields but repeats the name of a stored item.
TEST_F(CatalogEditorTest, SaveChecksPriceAndSortOrder)
{
    struct Case
    {
        const char* name;
        const char* method;
        const char* price;
        const char* sort;
        const char* message;
    };
    const Case cases[] = {
        {"", "Фиксированная цена", "10", "0", "Укажите название."},
        {"Тест значок", "Фиксированная цена", "10", "1.5", "Сортировка должна быть целым числом."},
        {"Тест значок", "Фиксированная цена", "десять", "0", "Цена должна быть числом."},
        {"Тест значок", "Фиксированная цена", "0", "0", "Для фиксированной цены укажите сумму больше нуля."},
        {"Тест кружка", "Фиксированная цена", "10", "0", "Не удалось сохранить:\n"},
    };
    // Taken once before the loop: none of the refused saves may add a row, so the same number
    // holds after each case.
    const qint64 before = count_entries();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.message);
        m_messages.clear();
        fill_new_item(QString::fromUtf8(row.name), QString::fromUtf8(row.method),
                      QString::fromUtf8(row.price));
        // Set after fill_new_item, because that call starts the form anew.
        child<QLineEdit>("catalog_sort_order")->setText(QString::fromUtf8(row.sort));
        EXPECT_FALSE(m_editor->save_catalog_item());
        // The checks below read element 0, so an empty list has to end the test here.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].title, "Типовые изделия");
        // Only the start is compared: the last row's text goes on after the line break with
        // details that are not fixed here.
        EXPECT_TRUE(m_messages[0].text.startsWith(QString::fromUtf8(row.message)))
            << m_messages[0].text.toStdString();
        // A refused save leaves the form as typed, so the user can correct it instead of starting
        // again.
        EXPECT_EQ(child<QLineEdit>("catalog_name")->text(), QString::fromUtf8(row.name));
        EXPECT_EQ(count_entries(), before);
    }
}

// A price typed for an individual calculation makes the editor ask. "No" keeps the method and
// stores 0 instead of the 500 typed; "yes" switches to the fixed price method and keeps the 500.
// The entry is saved either way.
TEST_F(CatalogEditorTest, PriceForIndividualCalculationIsAskedAbout)
{
    struct Case
    {
        const char* name;
        bool answer;
        const char* stored_method;
        double stored_price;
    };
    const Case cases[] = {{"Тест бутылка", false, "Индивидуальный расчёт", 0.0},
                          {"Тест флешка", true, "Фиксированная цена", 500.0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_questions.clear();
        // Has to be set before the save, since the question is asked and answered inside
        // save_catalog_item.
        m_question_answer = row.answer;
        fill_new_item(QString::fromUtf8(row.name), "Индивидуальный расчёт", "500");
        ASSERT_TRUE(m_editor->save_catalog_item());
        ASSERT_EQ(m_questions.size(), 1u);
        // The id of the new row is not known here, so it is found by name; each case uses its own
        // name and must give exactly one row.
        const auto rows = catalog_rows("name = ?", {QString::fromUtf8(row.name)});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value("calc_method").toString(), QString::fromUtf8(row.stored_method));
        EXPECT_DOUBLE_EQ(rows[0].value("fixed_price").toDouble(), row.stored_price);
    }
}

TEST_F(CatalogEditorTest, SavingALoadedEntryUpdatesItAndEndsTheEdit)
{
    ASSERT_TRUE(select_catalog("Тест кружка"));
    EXPECT_EQ(child<QLineEdit>("catalog_price")->text(), "300");
    EXPECT_EQ(child<QComboBox>("catalog_surface")->currentText(), "цилиндрическая");
    m_frame->refresh(); // the form survives a refresh
    // A decimal comma is accepted: "350,5" is stored as 350.5 and shown in the tree as "350.50".
    child<QLineEdit>("catalog_price")->setText("350,5");
    real_input::choose_with_keys(child<QComboBox>("catalog_parent"), "Тест A / Тест B");
    ASSERT_TRUE(m_editor->save_catalog_item());
    const auto rows = catalog_rows("id = ?", {m_mug});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].value("fixed_price").toDouble(), 350.5);
    EXPECT_EQ(rows[0].value("parent_id").toLongLong(), m_b);
    // The form lets go of the entry after saving, so what is typed next does not land in the same
    // row.
    EXPECT_FALSE(m_editor->edit_target().has_value());
    auto* tree = child<QTreeWidget>("catalog_tree");
    // The search is recursive because the item lies two folders deep; without that flag only top
    // level entries would be looked at.
    const auto found = tree->findItems("Тест кружка", Qt::MatchExactly | Qt::MatchRecursive, 0);
    ASSERT_EQ(found.size(), 1);
    // The tree shows a folder's own name, unlike the combo box, which shows the path "Тест A /
    // Тест B".
    EXPECT_EQ(found[0]->parent()->text(0), "Тест B");
    EXPECT_EQ(found[0]->text(3), "350.50");
}

// The button first reports a missing selection, then hides B, then brings it back. Hiding only
// changes is_active from 1 to 0, so the row and its id stay.
TEST_F(CatalogEditorTest, HidingKeepsTheEntryAndShowsItOnlyWithHiddenOnes)
{
    click("toggle_item_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Выберите позицию справочника.");

    ASSERT_TRUE(select_catalog("Тест B"));
    click("toggle_item_button");
    EXPECT_EQ(catalog_rows("id = ?", {m_b})[0].value("is_active").toInt(), 0);
    auto* tree = child<QTreeWidget>("catalog_tree");
    // Selecting B fails now because the tree no longer holds it.
    EXPECT_FALSE(select_catalog("Тест B"));
    // Active content of a hidden folder moves to the top level.
    auto found = tree->findItems("Тест ручка", Qt::MatchExactly | Qt::MatchRecursive, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->parent(), nullptr);

    QTest::keyClick(child<QCheckBox>("show_hidden"), Qt::Key_Space);
    // Makes sure the key press reached the box before the tree is judged by it.
    ASSERT_TRUE(child<QCheckBox>("show_hidden")->isChecked());
    // Searched again because the tree changes with the box, and item pointers found earlier may
    // not outlive that.
    found = tree->findItems("Тест ручка", Qt::MatchExactly | Qt::MatchRecursive, 0);
    ASSERT_EQ(found.size(), 1);
    // The parent is dereferenced right after this, so a top level item has to stop the test.
    ASSERT_NE(found[0]->parent(), nullptr);
    EXPECT_EQ(found[0]->parent()->text(0), "Тест B");
    EXPECT_EQ(found[0]->parent()->text(7), "нет");
    EXPECT_EQ(found[0]->parent()->foreground(0).color(), QColor("#7c8790"));

    // The button follows the selected entry: for a hidden one it reads "Вернуть", and the same
    // click sets is_active back to 1.
    ASSERT_TRUE(select_catalog("Тест B"));
    EXPECT_EQ(child<QPushButton>("toggle_item_button")->text(), "Вернуть");
    click("toggle_item_button");
    EXPECT_EQ(catalog_rows("id = ?", {m_b})[0].value("is_active").toInt(), 1);
}

TEST_F(CatalogEditorTest, DeletingAnItemTakesABackupAndListsItsDocuments)
{
    {
        // The inner block closes this connection before the editor starts its own work on the
        // database.
        database::sql::Connection connection = database::connect();
        database::execute(connection, "INSERT INTO customers (name) VALUES ('Тест клиент')");
        // Fifteen orders are more than the question lists: it names 12 and sums up the other 15 -
        // 12 = 3 as "и ещё 3". The numbers are padded to four digits, from UV-2026-0001 to
        // UV-2026-0015.
        for (int index = 1; index <= 15; ++index) {
            database::execute(
                connection,
                "INSERT INTO orders (order_number, order_date, status, customer_id) "
                "VALUES (?, '05-12-2026', 'новый', (SELECT id FROM customers WHERE name = 'Тест клиент'))",
                {QStringLiteral("UV-2026-%1").arg(index, 4, 10, QChar('0'))});
            // last_insert_rowid() is the order inserted just above, so both statements must run in
            // this order and on the same connection.
            database::execute(
                connection,
                "INSERT INTO order_items (order_id, print_type, product_source, catalog_item_id) "
                "VALUES (last_insert_rowid(), 'прямая УФ', 'изделие наше', ?)",
                {m_mug});
        }
    }
    ASSERT_TRUE(select_catalog("Тест кружка"));
    // Refused first: the entry must remain and no backup may appear, which shows that the copy is
    // made only after a "yes".
    m_question_answer = false;
    click("delete_item_button");
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].title, "Удаление изделия");
    const QString question = m_questions[0].text;
    EXPECT_EQ(question.count("\n- Заказ UV-2026-"), 12);
    EXPECT_TRUE(question.contains("от 05-12-2026: Тест клиент (новый)\n"));
    EXPECT_TRUE(question.contains("\n...и ещё 3\n"));
    EXPECT_EQ(catalog_rows("id = ?", {m_mug}).size(), 1u);
    EXPECT_TRUE(new_backup_files().isEmpty());

    // m_messages is not cleared in between, so the single message expected below also proves that
    // the refused deletion showed none.
    m_question_answer = true;
    click("delete_item_button");
    EXPECT_TRUE(catalog_rows("id = ?", {m_mug}).empty());
    const QStringList backups = new_backup_files();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].endsWith("_before_catalog_item_delete.sqlite3"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text,
              "Позиция удалена.\nРезервная копия:\n" + QDir(app_paths::BACKUPS_DIR()).filePath(backups[0]));
    database::sql::Connection connection = database::connect();
    // The order lines outlive the item: all 15 remain, with their reference to it set to NULL.
    EXPECT_EQ(
        database::query_rows(connection, "SELECT 1 FROM order_items WHERE catalog_item_id IS NULL").size(),
        15);
}

// No answer is set here, so the test relies on the fixture's default one letting the deletion
// through. Direct content moves to the parent of the deleted folder; A has none, so B and the mug
// end up with a NULL parent_id.
TEST_F(CatalogEditorTest, DeletingAFolderMovesItsContentUp)
{
    ASSERT_TRUE(select_catalog("Тест A"));
    click("delete_item_button");
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].title, "Удаление папки");
    // The blank line right after the mug closes the list: only direct content is named, not C or
    // the pen, which lie in B.
    EXPECT_TRUE(m_questions[0].text.contains("Содержимое:\n- Тест B\n- Тест кружка\n\n"));
    EXPECT_TRUE(catalog_rows("id = ?", {m_a}).empty());
    EXPECT_TRUE(catalog_rows("id = ?", {m_b})[0].value("parent_id").isNull());
    EXPECT_TRUE(catalog_rows("id = ?", {m_mug})[0].value("parent_id").isNull());
    // Deeper levels are untouched, so C still belongs to B.
    EXPECT_EQ(catalog_rows("id = ?", {m_c})[0].value("parent_id").toLongLong(), m_b);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_messages[0].text.startsWith("Папка удалена.\nРезервная копия:\n"));
    EXPECT_TRUE(m_messages[0].text.endsWith("_before_catalog_item_delete.sqlite3"));
}

TEST_F(CatalogEditorTest, TemplateEditorOpensOnlyForASavedItem)
{
    std::vector<std::pair<qint64, QString>> opened;
    // Replaces the real editor window with a recorder. The setter is static and the lambda refers
    // to the local vector, so the replacement must not stay in place after the test.
    CatalogEditor::set_template_editor_function(
        [&](QWidget*, qint64 id, const QString& name, std::function<void()>) {
            opened.emplace_back(id, name);
        });
    struct Case
    {
        const char* selected;
        const char* message;
    };
    const Case cases[] = {{nullptr, "Сначала выберите и сохраните изделие."},
                          {"Тест A", "Макеты настраиваются для конкретного изделия, а не для папки."},
                          {"Тест кружка", nullptr}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.selected == nullptr ? "nothing" : row.selected);
        m_messages.clear();
        // Clears what the previous case selected, so the nullptr row really has no item.
        m_editor->new_catalog_item();
        if (row.selected != nullptr) {
            ASSERT_TRUE(select_catalog(QString::fromUtf8(row.selected)));
        }
        click("template_button");
        if (row.message != nullptr) {
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0].text, QString::fromUtf8(row.message));
        } else {
            EXPECT_TRUE(m_messages.empty());
        }
    }
    CatalogEditor::set_template_editor_function({});
    // Of the three clicks only the one on the saved item gets through; the other two end in a
    // message.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, m_mug);
    EXPECT_EQ(opened[0].second, "Тест кружка");
}

} // namespace
} // namespace settings_gui
