/*
 * Sends key events to the editor that EditorTest builds and checks where the focus goes and what
 * Enter does. tab_chain turns a walk with Tab into a list of names, which two tests compare with
 * the expected reading order of an order and of a proposal. The third test presses both Enter keys
 * in a table of entries and compares the editor and the row counts before and after. The walk asks
 * QApplication for the focus widget, so the editor has to hold the keyboard focus while it runs.
 */
#include "tests/app/editor/editor_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace editor_test {
namespace {

// The objectNames the focus visits from the first field on, pressing Tab, up to the save button.
QStringList tab_chain(QWidget* first, const QString& last)
{
    QStringList chain;
    first->setFocus(Qt::TabFocusReason);
    // 80 steps are about twice the longest walk expected here (39 widgets), so a focus that
    // circles without meeting the last name ends the loop and fails the comparison instead of
    // hanging the test.
    for (int step = 0; step < 80; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            break;
        }
        // A widget without an objectName is listed by its class, so an unexpected stop can still
        // be recognised in the failure message.
        chain.append(focused->objectName().isEmpty() ? QString(focused->metaObject()->className())
                                                     : focused->objectName());
        // Checked after the append, so the last name belongs to the chain; if the first widget is
        // also the last, the chain holds that one name.
        if (chain.back() == last) {
            break;
        }
        // The key goes to the widget focused now and the next round asks Qt where it led, so
        // hidden and disabled widgets are passed over as they are for a user.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return chain;
}

TEST_F(EditorTest, TabGoesThroughTheEditorInReadingOrder)
{
    make_editor();
    add_catalog_item(AREA_WORK, "100", "100", "1");
    // Four groups of 7, 6, 20 and 6 names, joined below into the 39 stops of one walk.
    const QStringList head = {"number_entry",   "date_entry",       "due_date_entry", "status_combo",
                              "employee_combo", "prepayment_entry", "comment_entry"};
    const QStringList customer = {"customer_name_entry",      "customer_phone_entry",
                                  "customer_messenger_entry", "customer_organization_entry",
                                  "customer_comment_entry",   "find_customer_button"};
    const QStringList item = {
        "print_type_combo",        "product_source_combo", "catalog_combo",         "catalog_picker_button",
        "surface_combo",           "width_entry",          "height_entry",          "quantity_entry",
        "layout_count_entry",      "white_combo",          "varnish_combo",         "urgency_combo",
        "artwork_prep_check",      "test_print_check",     "manual_discount_entry", "manual_markup_entry",
        "adjustment_reason_entry", "material_note_entry",  "item_comment_entry",    "add_item_button"};
    const QStringList right = {"items_view",         "new_document_button", "duplicate_item_button",
                               "remove_item_button", "clear_items_button",  "save_button"};
    EXPECT_EQ(tab_chain(find<QWidget>("number_entry"), "save_button"), head + customer + item + right);

    // A work with product photos adds its mockup button before "Добавить позицию", and the
    // list of zones replaces the two size fields; the cost field comes in when it is shown.
    choose_catalog(MUG_WORK);
    // This source brings in product_cost_entry, expected third, between the source and the work.
    choose("product_source_combo", "изделие наше");
    // The fields ahead of the item form were walked above, so this chain covers the form alone: 26
    // names.
    const QStringList chain = tab_chain(find<QWidget>("print_type_combo"), "add_item_button");
    EXPECT_EQ(chain, (QStringList{"print_type_combo",
                                  "product_source_combo",
                                  "product_cost_entry",
                                  "catalog_combo",
                                  "catalog_picker_button",
                                  "surface_combo",
                                  "zones_tree",
                                  "zone_name_entry",
                                  "zone_width_entry",
                                  "zone_height_entry",
                                  "add_zone_button",
                                  "remove_zone_button",
                                  "quantity_entry",
                                  "layout_count_entry",
                                  "white_combo",
                                  "varnish_combo",
                                  "urgency_combo",
                                  "artwork_prep_check",
                                  "test_print_check",
                                  "manual_discount_entry",
                                  "manual_markup_entry",
                                  "adjustment_reason_entry",
                                  "material_note_entry",
                                  "item_comment_entry",
                                  "mockup_button",
                                  "add_item_button"}));
}

TEST_F(EditorTest, ProposalEditorTabsThroughItsOwnFieldsInReadingOrder)
{
    make_editor("proposal");
    // The walk ends at the first field of the item form; what differs from an order lies before
    // it: no prepayment_entry between employee_combo and comment_entry.
    const QStringList chain = tab_chain(find<QWidget>("number_entry"), "print_type_combo");
    EXPECT_EQ(chain,
              (QStringList{"number_entry", "date_entry", "due_date_entry", "status_combo", "employee_combo",
                           "comment_entry", "customer_name_entry", "customer_phone_entry",
                           "customer_messenger_entry", "customer_organization_entry",
                           "customer_comment_entry", "find_customer_button", "print_type_combo"}));
}

// Enter in an entry does that entry's job only: the phone searches, every other field keeps the
// form as it is (no box, no item or zone added, no field cleared, the focus stays).
TEST_F(EditorTest, EnterInEachEntryChangesNothingElse)
{
    // One editor serves the whole table of entries, so each round takes its own snapshot instead
    // of relying on the state at the start.
    make_editor();
    add_catalog_item(AREA_WORK, "100", "100", "1");
    // Brings in product_cost_entry, which the visibility check below expects along with the other
    // entries.
    choose("product_source_combo", "изделие наше");
    const QString phone_search = "Введите телефон или имя для поиска.";
    const struct
    {
        const char* entry;
        QString message; // empty: Enter has no job there
    } cases[] = {
        {"number_entry", ""},
        {"date_entry", ""},
        {"due_date_entry", ""},
        {"prepayment_entry", ""},
        {"comment_entry", ""},
        {"customer_name_entry", ""},
        {"customer_phone_entry", phone_search},
        {"customer_messenger_entry", ""},
        {"customer_organization_entry", ""},
        {"customer_comment_entry", ""},
        {"product_cost_entry", ""},
        {"width_entry", ""},
        {"height_entry", ""},
        {"quantity_entry", ""},
        {"layout_count_entry", ""},
        {"manual_discount_entry", ""},
        {"manual_markup_entry", ""},
        {"adjustment_reason_entry", ""},
        {"material_note_entry", ""},
        {"item_comment_entry", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.entry);
        auto* entry = find<QLineEdit>(row.entry);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isVisible());
        QStringList before;
        // The line edits of the whole editor are read, not just the one under test, so a field
        // cleared elsewhere is noticed. The second pass uses the same call, which keeps both lists
        // in the same order.
        for (const QLineEdit* field : m_editor->findChildren<QLineEdit*>()) {
            before.append(field->text());
        }
        const qsizetype items = m_editor->items().size();
        const qsizetype zones = m_editor->zones().size();
        const QMap<QString, qint64> counts = table_counts();
        m_messages.clear();

        entry->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(entry, Qt::Key_Return);
        QTest::keyClick(entry, Qt::Key_Enter); // the keypad key

        if (row.message.isEmpty()) {
            // The text after << is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
        } else {
            // Two, because Return and the keypad Enter each start the phone search, and the field
            // is empty both times. ASSERT stops here before front() could read an empty list.
            ASSERT_EQ(m_messages.size(), 2u);
            EXPECT_EQ(m_messages.front().text, row.message);
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(entry->hasFocus());
        QStringList after;
        for (const QLineEdit* field : m_editor->findChildren<QLineEdit*>()) {
            after.append(field->text());
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(m_editor->items().size(), items);
        EXPECT_EQ(m_editor->zones().size(), zones);
        EXPECT_EQ(table_counts(), counts);
    }
}

} // namespace
} // namespace editor_test
