/*
 * Drives the price list tab as a user would: filtering, sorting, choosing a rule, editing and
 * saving it. The tests act through the frame's named widgets and mostly compare the outcome with
 * price_rules read by SQL, so the frame is not checked against itself. Some also change that table
 * by SQL behind the frame's back to see how it copes. Messages are gathered in m_messages, where a
 * refused save leaves one entry and a successful one none. The last test carries a rule change
 * over to the order editor.
 */
#include "app/editor/new_order_frame.h"
#include "base/app_paths.h"
#include "pricing/item_calculation.h"
#include "store/catalog_store.h"
#include "store/price_rules_store.h"
#include "tests/app/prices/prices_fixture.h"
#include "tests/test_support/real_input.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace prices_gui {
namespace {

// Keeps the order of the entries, so comparing the result checks the sorting as well.
QStringList combo_items(const QComboBox* combo)
{
    QStringList items;
    for (int index = 0; index < combo->count(); ++index) {
        items.append(combo->itemText(index));
    }
    return items;
}

QString count_text(const PriceListFrame& frame)
{
    return frame.findChild<QLabel*>("count_label")->text();
}

QComboBox* section_combo(const PriceListFrame& frame)
{
    return frame.findChild<QComboBox*>("section_combo");
}

void choose_section(const PriceListFrame& frame, const QString& section)
{
    QComboBox* combo = section_combo(frame);
    // Ends only this helper when the section is missing; the calling test goes on with the filter
    // unchanged.
    ASSERT_GE(combo->findText(section), 0) << section.toStdString();
    real_input::choose_with_keys(combo, section);
}

// Whole numbers get ".0" (700 becomes "700.0"), and other values use as few digits as read back to
// the same double: 0.1 needs one, while 0.30000000000000004 needs all seventeen.
TEST_F(PricesTest, ValueTextIsTheShortestExactFormWithAPoint)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {700, "700.0"}, {1.25, "1.25"},   {0, "0.0"},       {0.1, "0.1"},
        {-5, "-5.0"},   {750.5, "750.5"}, {1e-05, "1e-05"}, {0.30000000000000004, "0.30000000000000004"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PriceListFrame::_format_value(row.value), QString::fromUtf8(row.text));
    }
}

TEST_F(PricesTest, TabListsEveryRuleBySectionOrderWithSectionsBandsAndMarker)
{
    const QList<database::Row> stored =
        rows("SELECT code, category FROM price_rules ORDER BY sort_order, name");
    // With an empty table the comparisons below would hold without proving anything.
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(m_frame->displayed_rules().size(), stored.size());
    EXPECT_EQ(count_text(*m_frame), QStringLiteral("Найдено правил: %1").arg(stored.size()));
    EXPECT_EQ(heading("category"), "Раздел ▲");
    EXPECT_EQ(heading("value"), "Значение");

    QStringList sections;
    for (const database::Row& row : rows("SELECT DISTINCT category FROM price_rules")) {
        sections.append(row.value("category").toString());
    }
    // QString's own comparison goes by character code and minds case, and the filter must list the
    // sections in that order. "все" stands before them and means no section filter.
    std::sort(sections.begin(), sections.end());
    EXPECT_EQ(combo_items(section_combo(*m_frame)), QStringList{"все"} + sections);
    EXPECT_EQ(section_combo(*m_frame)->currentText(), "все");

    const QAbstractItemModel* model = m_frame->table()->model();
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // The stripes follow the position in the list: even rows are white, odd rows tinted.
        EXPECT_EQ(model->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color().name(),
                  row % 2 == 0 ? "#ffffff" : "#f7f9fb");
        EXPECT_TRUE(model->index(row, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        EXPECT_TRUE(model->index(row, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    }
    // Sorted by section case-blind, ties in list order.
    for (int row = 1; row < m_frame->displayed_rules().size(); ++row) {
        // Only the order of the sections is checked here; the order of ties is covered by the test
        // of the value heading.
        EXPECT_LE(cell(row - 1, "category").toLower(), cell(row, "category").toLower());
    }
}

TEST_F(PricesTest, SearchAndSectionFilterNarrowTheList)
{
    auto* entry = m_frame->findChild<QLineEdit*>("search_entry");
    // The blanks around the word and its capitals must not matter: this has to find the same rules
    // as "руб".
    entry->setText("  РУБ ");
    QTest::keyClick(entry, Qt::Key_Return);
    const QList<database::Row> with_unit = rows("SELECT code FROM price_rules WHERE unit LIKE '%руб%'");
    ASSERT_FALSE(with_unit.isEmpty());
    // This loop shows that no rule with the unit is missing, and the next one that nothing
    // unrelated is listed. A match may come from the section, name, unit or note.
    for (const database::Row& row : with_unit) {
        EXPECT_TRUE(shown_codes().contains(row.value("code").toString()))
            << row.value("code").toString().toStdString();
    }
    for (const database::PriceRuleListRow& shown : m_frame->displayed_rules()) {
        const QString fields = QStringList{shown.category, shown.name, shown.unit, shown.note}.join(' ');
        EXPECT_TRUE(fields.contains("руб")) << fields.toStdString();
    }

    // Section and search together; the value code is not searched.
    choose_section(*m_frame, "Минимальные стоимости");
    entry->setText("тестовое");
    click("apply_button");
    EXPECT_EQ(shown_codes(), QStringList{"test_print_fee"});
    entry->setText("min_uv_dtf");
    click("apply_button");
    EXPECT_TRUE(shown_codes().isEmpty());
    EXPECT_EQ(count_text(*m_frame), "Найдено правил: 0");

    // Sorts by name before the reset, to show that "reset" clears the search and the section but
    // leaves the sorting alone.
    click_heading("name");
    click("reset_button");
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_EQ(section_combo(*m_frame)->currentText(), "все");
    EXPECT_EQ(m_frame->sort_column(), "name");
    EXPECT_EQ(m_frame->displayed_rules().size(), rows("SELECT id FROM price_rules").size());
}

// Keeping a filter on a section that no longer exists would leave the list empty, so a refresh has
// to drop it.
TEST_F(PricesTest, FilterOnAVanishedSectionFallsBackToAll)
{
    choose_section(*m_frame, "Минимальные стоимости");
    click("apply_button");
    ASSERT_EQ(m_frame->displayed_rules().size(),
              rows("SELECT id FROM price_rules WHERE category = 'Минимальные стоимости'").size());
    // Renames the section by SQL, so the frame learns of it only from the refresh.
    run_sql("UPDATE price_rules SET category = 'Минимумы' WHERE category = 'Минимальные стоимости'");
    m_frame->refresh();
    EXPECT_EQ(section_combo(*m_frame)->currentText(), "все");
    EXPECT_FALSE(combo_items(section_combo(*m_frame)).contains("Минимальные стоимости"));
    EXPECT_TRUE(combo_items(section_combo(*m_frame)).contains("Минимумы"));
    EXPECT_EQ(m_frame->displayed_rules().size(), rows("SELECT id FROM price_rules").size());
}

TEST_F(PricesTest, ValueHeadingSortsLargestFirstThenSmallestFirstKeepingListOrderOnTies)
{
    // The rules priced 700 in plain list order, which both sort directions must keep.
    const QStringList tied_in_list_order = [this] {
        QStringList codes;
        for (const database::Row& row :
             rows("SELECT code FROM price_rules WHERE value = 700 ORDER BY sort_order, name")) {
            codes.append(row.value("code").toString());
        }
        return codes;
    }();
    // A single rule at 700 could not show whether ties keep their order.
    ASSERT_GE(tied_in_list_order.size(), 2);

    const struct
    {
        const char* label;
        bool descending;
        const char* marker;
    } clicks[] = {{"first click", true, "Значение ▼"}, {"second click", false, "Значение ▲"}};
    // The steps depend on each other: the first click moves the sort to this column, largest
    // first, and the second turns it round.
    for (const auto& step : clicks) {
        SCOPED_TRACE(step.label);
        click_heading("value");
        EXPECT_EQ(m_frame->sort_descending(), step.descending);
        EXPECT_EQ(heading("value"), QString::fromUtf8(step.marker));
        // The marker leaves the section heading, so only one column appears sorted.
        EXPECT_EQ(heading("category"), "Раздел");
        const QList<database::PriceRuleListRow> shown = m_frame->displayed_rules();
        QStringList tied;
        for (int row = 0; row < shown.size(); ++row) {
            if (row > 0) {
                const double before = shown[row - 1].value;
                const double here = shown[row].value;
                EXPECT_TRUE(step.descending ? before >= here : before <= here) << row;
            }
            if (shown[row].value == 700.0) {
                tied.append(shown[row].code);
            }
        }
        // The same order is expected in both directions, so the descending list cannot be the
        // ascending one reversed: that would turn the ties round too.
        EXPECT_EQ(tied, tied_in_list_order);
    }
    // Any other column starts ascending.
    click_heading("unit");
    EXPECT_FALSE(m_frame->sort_descending());
    EXPECT_EQ(heading("unit"), "Ед. ▲");
}

TEST_F(PricesTest, SelectedRuleIsEditedAndStaysTheTargetAfterTheRefresh)
{
    ASSERT_TRUE(select_code("min_uv_dtf"));
    EXPECT_EQ(text_of("value_entry"), "700.0");
    EXPECT_EQ(text_of("note_entry"), "");
    // Read from the table, so the frame's idea of the selected rule is checked against the stored
    // id.
    const qint64 id = rule("min_uv_dtf").value("id").toLongLong();
    EXPECT_EQ(m_frame->selected_rule_id(), id);

    // A comma is accepted as the decimal mark: "750,5" is stored as 750.5 and shown again as
    // "750.5".
    set_text("value_entry", "750,5");
    set_text("note_entry", "  с 1 января ");
    click("save_button");
    EXPECT_TRUE(m_messages.empty());
    EXPECT_DOUBLE_EQ(rule("min_uv_dtf").value("value").toDouble(), 750.5);
    EXPECT_EQ(rule("min_uv_dtf").value("note").toString(), "  с 1 января "); // as typed
    // The saved rule stays selected, and its fields show it as stored.
    const int row = static_cast<int>(shown_codes().indexOf("min_uv_dtf"));
    EXPECT_EQ(cell(row, "value"), "750.5");
    // Saving refreshes the list, which could lose the selection or leave it on another row.
    // Exactly one row must be selected, and it must be the saved rule's.
    ASSERT_EQ(m_frame->table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(m_frame->table()->selectionModel()->selectedRows().first().row(), row);
    EXPECT_EQ(text_of("value_entry"), "750.5");

    // The second save goes to the same rule; negative values are accepted.
    set_text("value_entry", "-12");
    // Saved without selecting again, so the refresh after the first save must have kept the
    // target.
    click("save_button");
    EXPECT_TRUE(m_messages.empty());
    EXPECT_DOUBLE_EQ(rule("min_uv_dtf").value("value").toDouble(), -12.0);
    EXPECT_EQ(m_frame->selected_rule_id(), id);

    // Selecting another row moves the target and copies its shown texts.
    ASSERT_TRUE(select_code("uv_dtf_a3_qty_51_plus"));
    // This rule's stored value is 0, shown as "0.0", and its note replaces the one typed for the
    // rule before.
    EXPECT_EQ(text_of("value_entry"), "0.0");
    EXPECT_EQ(text_of("note_entry"), "Индивидуальный расчёт");
}

TEST_F(PricesTest, RefusedSaveLeavesTheRuleAndTheFieldsAsTyped)
{
    ASSERT_TRUE(select_code("test_print_fee"));
    const database::Row before = rule("test_print_fee");
    const struct
    {
        const char* label;
        const char* value;
        // An empty string means no preparation. What a case sets up stays for those after it, so
        // the trigger is still there when the rule is deleted. It stops updates, not deletes, and
        // does not fire when an update matches no row, so the last case gets the "not found"
        // message.
        const char* setup_sql; // makes the write itself fail
        app::MessageKind kind;
        const char* message;
    } cases[] = {
        {"empty", "", "", app::MessageKind::Error, "Значение должно быть числом."},
        {"letters", "abc", "", app::MessageKind::Error, "Значение должно быть числом."},
        {"two commas", "1,2,3", "", app::MessageKind::Error, "Значение должно быть числом."},
        {"not finite", "nan", "", app::MessageKind::Error, "Значение должно быть числом."},
        {"write refused", "600",
         "CREATE TRIGGER no_update BEFORE UPDATE ON price_rules BEGIN SELECT RAISE(ABORT, 'запись "
         "запрещена'); END",
         app::MessageKind::Error, "запись запрещена"},
        {"rule gone", "600", "DELETE FROM price_rules WHERE code = 'test_print_fee'", app::MessageKind::Error,
         "Правило прайс-листа не найдено."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        m_messages.clear();
        if (*row.setup_sql != '\0') {
            run_sql(row.setup_sql);
        }
        // Taken after the preparation, so the deletion in the last case does not count as a change
        // made by the save.
        const QList<database::Row> table_before = rows("SELECT * FROM price_rules ORDER BY id");
        set_text("value_entry", row.value);
        set_text("note_entry", "новая заметка");
        click("save_button");
        // Asserted, because the lines below read the first message.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, row.kind);
        EXPECT_EQ(m_messages[0].title, "Прайс-лист");
        EXPECT_TRUE(m_messages[0].text.contains(QString::fromUtf8(row.message)))
            << m_messages[0].text.toStdString();
        EXPECT_EQ(rows("SELECT * FROM price_rules ORDER BY id"), table_before);
        // The typed text must survive the refusal, so the user can correct it instead of starting
        // again.
        EXPECT_EQ(text_of("value_entry"), QString::fromUtf8(row.value));
        EXPECT_EQ(text_of("note_entry"), "новая заметка");
    }
    run_sql("DROP TRIGGER IF EXISTS no_update");
    const QString log = QString::fromUtf8(test_support::read_file(app_paths::LOG_PATH()));
    // Six saves are refused but only two log entries are expected, as many as there are cases with
    // a valid number.
    EXPECT_EQ(log.count("price_rule.save.failed"), 2);
}

QString rule_label(const PriceListFrame& frame)
{
    return frame.findChild<QLabel*>("rule_label")->text();
}

// The edit fields belong to the selected row while it is listed: a rule filtered out of view takes
// its values with it, and nothing is left for "Сохранить" to write into a rule no longer in sight.
TEST_F(PricesTest, TheFieldsBelongToTheSelectedListedRuleOnly)
{
    auto* value = m_frame->findChild<QLineEdit*>("value_entry");
    auto* note = m_frame->findChild<QLineEdit*>("note_entry");
    auto* save = m_frame->findChild<QPushButton*>("save_button");
    // Having no target means all of this together: no rule id, empty fields and label, and the
    // value field and button disabled. Each use sets its own trace, since a failure in here would
    // otherwise not tell which stage it came from.
    const auto expect_no_target = [&] {
        EXPECT_FALSE(m_frame->selected_rule_id().has_value());
        EXPECT_EQ(value->text(), "");
        EXPECT_EQ(note->text(), "");
        EXPECT_EQ(rule_label(*m_frame), "");
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(value->isEnabled());
    };
    {
        SCOPED_TRACE("nothing chosen yet");
        expect_no_target();
    }

    ASSERT_TRUE(select_code("min_uv_dtf"));
    EXPECT_EQ(rule_label(*m_frame), "Правило: " + rule("min_uv_dtf").value("name").toString());
    EXPECT_TRUE(save->isEnabled());
    // Typed but not saved, so there is a value that could wrongly reach the table once the rule is
    // out of view.
    real_input::retype(value, "999");

    // Filtered out of view: the fields let go of the rule.
    real_input::retype(m_frame->findChild<QLineEdit*>("search_entry"), "тестовое");
    real_input::press_enter_in(m_frame->findChild<QLineEdit*>("search_entry"));
    ASSERT_EQ(shown_codes(), QStringList{"test_print_fee"});
    {
        SCOPED_TRACE("filtered out");
        expect_no_target();
    }
    const QList<database::Row> before = rows("SELECT * FROM price_rules ORDER BY id");
    // Tries both ways of saving, the button and Enter in the value field, while there is no
    // target. Neither may write or open a message.
    QTest::mouseClick(save, Qt::LeftButton);
    real_input::press_enter_in(value);
    EXPECT_EQ(rows("SELECT * FROM price_rules ORDER BY id"), before);
    EXPECT_TRUE(m_messages.empty());

    // A rule still listed after a refresh stays chosen with what was typed; Ctrl+click lets go.
    ASSERT_TRUE(select_code("test_print_fee"));
    real_input::retype(value, "321");
    // Applying the same filter reloads the list with the rule still in it; the typed 321 must not
    // be replaced by the stored value.
    click("apply_button");
    EXPECT_EQ(rule_label(*m_frame), "Правило: " + rule("test_print_fee").value("name").toString());
    EXPECT_EQ(value->text(), "321");
    QTreeView* view = m_frame->table();
    // The filter still leaves one rule, so row 0 is the selected one, and Ctrl+click on a selected
    // row deselects it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(view->model()->index(0, 0)).center());
    {
        SCOPED_TRACE("selection let go");
        expect_no_target();
    }
    // The 321 was never saved, so the table is still as it was before the rule was filtered out.
    EXPECT_EQ(rows("SELECT * FROM price_rules ORDER BY id"), before);
}

// Enter in "Значение" is "Сохранить": the value is stored, the rule stays chosen, no box opens.
TEST_F(PricesTest, EnterInTheValueSavesTheRule)
{
    ASSERT_TRUE(select_code("min_uv_dtf"));
    auto* value = m_frame->findChild<QLineEdit*>("value_entry");
    // Qt reports the main Return key and the keypad Enter as different keys, so each is tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "keypad Enter");
        // Each key saves its own value; with one value for both, the second save could do nothing
        // and still pass.
        const QString typed = key == Qt::Key_Return ? "812,5" : "813";
        real_input::retype(value, typed);
        real_input::press_enter_in(value, key == Qt::Key_Enter);
        EXPECT_DOUBLE_EQ(rule("min_uv_dtf").value("value").toDouble(),
                         QString(typed).replace(',', '.').toDouble());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(m_frame->selected_rule_id(), rule("min_uv_dtf").value("id").toLongLong());
        // Focus stays in the field, so another value can be typed at once.
        EXPECT_EQ(QApplication::focusWidget(), value);
    }
}

// A catalog entry with a fixed price is charged by the price stored with it, not by the price list
// rule for the same product.
TEST_F(PricesTest, FixedPriceEntryKeepsItsOwnPriceWhenItsRuleIsChangedHere)
{
    database::save_catalog_item({{"name", "Кружка с логотипом"},
                                 {"calc_method", "Фиксированная цена"},
                                 {"fixed_price", 250.0},
                                 {"print_type", "прямая УФ"},
                                 {"is_active", 1}});
    // value(0) gives an empty row when nothing matches, which the assertion below catches, instead
    // of reading past the end of the list.
    const database::Row own_rule =
        rows("SELECT code FROM price_rules WHERE category = 'Типовые изделия' AND name LIKE '%Кружка%'")
            .value(0);
    ASSERT_FALSE(own_rule.isEmpty());
    const QString code = own_rule.value("code").toString();

    NewOrderFrame* editor = m_app->new_order;
    // Builds a fresh order with ten pieces of the entry and prices it by the rules as stored at
    // that moment, so the second call sees the changed rule. If no item was added it returns -1,
    // which the check for a positive total turns into a failure.
    const auto editor_total = [editor] {
        editor->refresh();
        editor->start_new_order();
        auto* catalog = editor->findChild<QComboBox*>("catalog_combo");
        const int index = catalog->findText("Кружка с логотипом");
        EXPECT_GE(index, 0);
        // The user's choice: the arrow key onto the entry from its neighbour.
        catalog->setCurrentIndex(index > 0 ? index - 1 : index + 1);
        // The selection is made by a key press, not by setCurrentIndex alone. For index 3 the
        // combo is put on 2 and Down is pressed; for index 0 it is put on 1 and Up is pressed.
        QTest::keyClick(catalog, index > 0 ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(catalog->currentIndex(), index);
        editor->findChild<QLineEdit*>("quantity_entry")->setText("10");
        editor->add_item();
        EXPECT_EQ(editor->items().size(), 1);
        return editor->items().isEmpty()
                   ? -1.0
                   : pricing_engine::calculate_item(editor->items().first(), database::get_price_rules())
                         .total;
    };
    const double before = editor_total();
    EXPECT_GT(before, 0.0);

    m_frame->refresh();
    ASSERT_TRUE(select_code(code));
    EXPECT_EQ(text_of("value_entry"), "250.0");
    set_text("value_entry", "999");
    click("save_button");
    // Makes sure the rule really went from 250 to 999; otherwise the equal totals below would
    // prove nothing.
    ASSERT_DOUBLE_EQ(rule(code).value("value").toDouble(), 999.0);

    EXPECT_DOUBLE_EQ(editor_total(), before);
}

} // namespace
} // namespace prices_gui
