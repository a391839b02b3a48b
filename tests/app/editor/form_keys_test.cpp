#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace editor_test {
namespace {

using namespace real_input;

QStringList zone_texts(const NewOrderFrame* editor)
{
    QStringList texts;
    for (const pricing_engine::ZoneRecord& zone : editor->zones()) {
        texts.append(QString("%1 %2x%3")
                         .arg(zone.value("name").toString())
                         .arg(zone.value("width_mm").toDouble())
                         .arg(zone.value("height_mm").toDouble()));
    }
    return texts;
}

// Enter in any field of the zone form does what "Добавить зону" does, and nothing more.
TEST_F(EditorTest, EnterInTheZoneFormAddsTheZoneAsTheButtonDoes)
{
    make_editor();
    choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
    ASSERT_TRUE(m_editor->zone_mode_multiple());
    const struct
    {
        const char* entry;
        bool keypad;
    } cases[] = {
        {"zone_name_entry", false},
        {"zone_width_entry", true},
        {"zone_height_entry", false},
    };
    QStringList expected = zone_texts(m_editor);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.entry);
        retype(find<QLineEdit>("zone_name_entry"), "Бок");
        retype(find<QLineEdit>("zone_width_entry"), "80,5");
        retype(find<QLineEdit>("zone_height_entry"), "60");
        const QMap<QString, qint64> counts = table_counts();
        auto* entry = find<QLineEdit>(row.entry);
        press_enter_in(entry, row.keypad);

        expected.append("Бок 80.5x60");
        EXPECT_EQ(zone_texts(m_editor), expected);
        // The form is ready for the next zone, as after the button.
        EXPECT_EQ(text_of("zone_name_entry"), QString("Зона %1").arg(expected.size() + 1));
        EXPECT_EQ(text_of("zone_width_entry"), "100");
        EXPECT_EQ(text_of("zone_height_entry"), "100");
        EXPECT_TRUE(entry->hasFocus());
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(m_editor->items().isEmpty()) << "no item was added";
        EXPECT_EQ(table_counts(), counts);
    }

    // A size the button refuses is refused the same way.
    retype(find<QLineEdit>("zone_height_entry"), "0");
    press_enter_in(find<QLineEdit>("zone_height_entry"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().kind, app::MessageKind::Warning);
    EXPECT_EQ(m_messages.front().text, "Укажите размер зоны больше нуля.");
    EXPECT_EQ(zone_texts(m_editor), expected);
}

// Escape while an item is opened for changes: the form adds a new item again, the item stays as it
// was in the list, every field keeps what it shows.
TEST_F(EditorTest, EscapeLeavesTheEditingOfAnItemAndChangesNothingElse)
{
    const struct
    {
        const char* focused;
    } cases[] = {{"quantity_entry"}, {"items_view"}, {"urgency_combo"}, {"test_print_check"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.focused);
        make_editor();
        hand_back_mockups_on_open(
            {QVariantMap{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}}});
        choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
        real_input::click(find<QPushButton>("mockup_button"));
        real_input::click(find<QPushButton>("add_item_button"));
        add_catalog_item(AREA_WORK, "50", "40", "3");
        ASSERT_EQ(m_editor->items().size(), 2);
        const QList<pricing_engine::ItemRecord> items = m_editor->items();

        double_click_row(find<QTableView>("items_view"), 0);
        ASSERT_EQ(m_editor->editing_item_index(), 0);
        EXPECT_EQ(text_of("add_item_button"), "Сохранить позицию");
        retype(find<QLineEdit>("quantity_entry"), "7");
        QStringList fields;
        for (const QLineEdit* field : m_editor->findChildren<QLineEdit*>()) {
            fields.append(field->text());
        }
        m_questions.clear();

        QWidget* focused = find<QWidget>(row.focused);
        focus(focused);
        ASSERT_TRUE(focused->hasFocus());
        QTest::keyClick(focused, Qt::Key_Escape);

        EXPECT_FALSE(m_editor->editing_item_index().has_value());
        EXPECT_EQ(text_of("add_item_button"), "Добавить позицию");
        EXPECT_EQ(m_editor->items(), items) << "the item is not saved by leaving";
        QStringList after;
        for (const QLineEdit* field : m_editor->findChildren<QLineEdit*>()) {
            after.append(field->text());
        }
        EXPECT_EQ(after, fields);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_TRUE(m_questions.empty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // What the form adds now is a new item, without the mockups it had taken from the first.
        real_input::click(find<QPushButton>("add_item_button"));
        ASSERT_EQ(m_editor->items().size(), 3);
        EXPECT_EQ(m_editor->items().mid(0, 2), items);
        EXPECT_EQ(m_editor->items()[2].value("quantity").toInt(), 7);
        EXPECT_TRUE(m_editor->items()[2].value("mockups").toList().isEmpty());
        m_frame.reset();
    }
}

// Escape keeps its own jobs: it closes the name suggestions without ending the item's editing, and
// outside editing it does nothing.
TEST_F(EditorTest, EscapeElsewhereKeepsItsOwnJob)
{
    insert_customer("Анна Смирнова", "+7 900 000-00-01");
    make_editor();
    add_catalog_item(AREA_WORK, "50", "40", "3");
    const QList<pricing_engine::ItemRecord> items = m_editor->items();
    QTest::keyClick(find<QLineEdit>("quantity_entry"), Qt::Key_Escape);
    EXPECT_EQ(m_editor->items(), items);
    EXPECT_EQ(text_of("add_item_button"), "Добавить позицию");

    double_click_row(find<QTableView>("items_view"), 0);
    auto* name = find<QLineEdit>("customer_name_entry");
    test_support::type_text(name, "Ан");
    QTest::qWait(700); // well past the pause before suggestions are fetched
    ASSERT_NE(m_editor->suggestion_popup(), nullptr);
    ASSERT_TRUE(m_editor->suggestion_popup()->isVisible());
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(m_editor->suggestion_popup()->isVisible());
    EXPECT_EQ(m_editor->editing_item_index(), 0) << "the Escape belonged to the suggestions";
}

} // namespace
} // namespace editor_test
