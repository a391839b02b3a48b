/*
 * Drives the mockup window from the editor with typed keys and clicks, and checks that two zones
 * of one item keep their own name, order and print width. The fixture class connects the window to
 * the editor through a hook and sorts message boxes by owner, so that an unexpected box from the
 * window shows up in the test. The test follows one path, from zones to item, placements and save,
 * and compares the item, the stored rows and the exported HTML form with the same two arrays.
 */
#include "app/mockup_windows/editor_prompts.h"
#include "app/mockup_windows/mockup_editor_window.h"
#include "base/app_paths.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace editor_test {
namespace {

using namespace real_input;

// The editor with the real mockup window behind "Макет нанесения...", whose own boxes are recorded.
class MockupZoneNamesTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        make_editor();
        // The hook goes in after make_editor(), since it is set on the editor made there. The
        // lists and the hand-back arrive by value and are moved on to the window.
        m_editor->set_mockup_editor_hook([this](qlonglong catalog_id, QVariantList zones,
                                                QVariantList mockups,
                                                NewOrderFrame::MockupHandBack hand_back) {
            mockup_editor::open_mockup_editor(m_editor, catalog_id, std::move(zones), std::move(mockups),
                                              std::move(hand_back));
        });
        show_active(m_editor);
    }
    // The mockup window's own boxes are told apart by their owner; the editor's go to the fixture.
    app::Answer answer_box(const app::MessageRequest& request) override
    {
        // The walk starts at the box's own parent and goes upwards, so a box raised by a child
        // widget of the mockup window is matched too. A box with no parent, or with only the
        // editor above it, falls through to the fixture.
        for (QObject* owner = request.parent; owner != nullptr; owner = owner->parent()) {
            if (qobject_cast<mockup_editor::MockupEditor*>(owner) != nullptr) {
                m_mockup_prompts.append(request.text);
                return app::Answer::No;
            }
        }
        return EditorTest::answer_box(request);
    }

    void add_zone(const QString& name)
    {
        retype(find<QLineEdit>("zone_name_entry"), name);
        real_input::click(find<QPushButton>("add_zone_button"));
    }
    // The print width typed in the mockup window and applied with Enter.
    static void type_print_width(QWidget* window, const QString& text)
    {
        auto* entry = window->findChild<QLineEdit*>("print_width_mm_entry");
        retype(entry, text);
        press_enter_in(entry);
    }

    QStringList m_mockup_prompts;
};

TEST_F(MockupZoneNamesTest, EachZonesPlacementReachesTheItemTheStoreAndTheFormUnderItsOwnName)
{
    // A mug with the zones "Лицевая" and "Оборот", made in the zone form.
    choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
    // Both zones go into one item, so the chosen work must allow several zones.
    ASSERT_TRUE(m_editor->zone_mode_multiple());
    add_zone("Лицевая");
    add_zone("Оборот");
    auto* zones = find<QTreeWidget>("zones_tree");
    // Two adds and one removal leave two zones, so the list already held one before the adds.
    // Removing the top row makes "Лицевая" zone 0, which the index-based checks below rely on.
    zones->setCurrentItem(zones->topLevelItem(0));
    real_input::click(find<QPushButton>("remove_zone_button"));
    ASSERT_EQ(m_editor->zones().size(), 2);
    ASSERT_EQ(m_editor->zones()[0].value("name").toString(), "Лицевая");
    real_input::click(find<QPushButton>("add_item_button"));
    ASSERT_EQ(m_editor->items().size(), 1);

    // The logo placed on "Лицевая", then "Оборот" chosen with the arrow key and placed, then saved.
    real_input::click(find<QPushButton>("mockup_button"));
    // The click returns while the window is still open, so the window is picked up as the active
    // modal widget. The cast gives null when there is none or it is of another type, and the
    // assertion then stops the test before the pointer is used.
    auto* window = qobject_cast<mockup_editor::MockupEditor*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    show_active(window);
    type_print_width(window, "40");
    auto* zone_combo = window->findChild<QComboBox*>("zone_combo");
    focus(zone_combo);
    // The width 40 is entered before this key moves the choice on. The text check proves that the
    // zone did change; otherwise 30 would be typed over the first zone's width and the test would
    // fail further away from the cause.
    QTest::keyClick(zone_combo, Qt::Key_Down);
    ASSERT_EQ(zone_combo->currentText(), "Оборот");
    type_print_width(window, "30");
    real_input::click(window->findChild<QPushButton*>("save_button"));
    // Lets pending events run before the checks that no box was raised and no modal window is
    // left.
    QApplication::processEvents();
    ASSERT_TRUE(m_mockup_prompts.isEmpty()) << m_mockup_prompts.join("\n").toStdString();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);

    const QStringList names = {"Лицевая", "Оборот"};
    // Expected widths by zone index: names[0] goes with 40 and names[1] with 30. Different values
    // make a swap or an overwrite between the zones visible.
    const double widths[] = {40, 30};
    const pricing_engine::ItemRecord item = m_editor->items().first();
    const QVariantList mockups = item.value("mockups").toList();
    ASSERT_EQ(mockups.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(mockups[i].toMap().value("zone_name").toString(), names[i]);
        // The sort order counts from 1 and the list from 0, so "Лицевая" at index 0 has order 1
        // and "Оборот" at index 1 has order 2.
        EXPECT_EQ(mockups[i].toMap().value("zone_sort_order").toInt(), i + 1);
        EXPECT_DOUBLE_EQ(mockups[i].toMap().value("print_width_mm").toDouble(), widths[i]);
        EXPECT_EQ(item.value("zones").toList()[i].toMap().value("name").toString(), names[i]);
    }

    retype(find<QLineEdit>("customer_name_entry"), "Иван");
    real_input::click(find<QPushButton>("save_button"));
    // The window starts on the demonstration artwork, which the save warns about and goes on.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().text, "В макете позиции 1 стоит демонстрационный принт «Ваш логотип».");
    // Sorting by zone_sort_order fixes the row order, so stored[i] can be compared with names[i]
    // and widths[i].
    const QList<database::Row> stored =
        rows("SELECT m.zone_sort_order, m.zone_name, m.print_width_mm FROM order_item_mockups m "
             "JOIN order_items i ON i.id = m.order_item_id JOIN orders o ON o.id = i.order_id "
             "WHERE o.order_number = 'UV-2026-0001' ORDER BY m.zone_sort_order");
    ASSERT_EQ(stored.size(), 2);
    const QString form =
        QString::fromUtf8(test_support::read_file(app_paths::EXPORTS_DIR() + "/blank_UV-2026-0001.html"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(stored[i].value("zone_sort_order").toInt(), i + 1);
        EXPECT_EQ(stored[i].value("zone_name").toString(), names[i]);
        EXPECT_DOUBLE_EQ(stored[i].value("print_width_mm").toDouble(), widths[i]);
        // The separators on both sides pick out the caption, so the name standing elsewhere in the
        // form is not counted. Exactly one match fails on a missing card as well as on a doubled
        // one.
        EXPECT_EQ(form.count(" · " + names[i] + " · "), 1) << "one card captioned with the zone";
    }
}

} // namespace
} // namespace editor_test
