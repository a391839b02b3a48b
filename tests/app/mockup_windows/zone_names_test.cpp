/*
 * Drives a real editor window with key presses and mouse clicks and checks that two zones of one
 * item stay apart. The fixture prepares the database, takes over message boxes and opens the
 * editor on two zones; the test then switches zones and views, types print widths and saves. On
 * save the editor hands its zones and mockups to a callback, which stores them in the fixture for
 * the final comparison.
 */
#include "app/mockup_windows/editor_prompts.h"
#include "app/mockup_windows/mockup_editor_window.h"
#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "store/database.h"
#include "store/sql_values.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/qstring_printer.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using namespace mockup_editor;

namespace {

// A two-zone item of the phone case, whose two views the zones start on; every box is recorded.
class ZoneNamesTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        database::init_db();
        app_logging::setup_logging();
        // Boxes that offer only Ok get Ok and every other box gets No, so a question is never
        // agreed to and no box waits for a user. The hook captures this fixture, so it must not
        // outlive it.
        app::set_message_box_hook([this](const app::MessageRequest& request) {
            m_prompts.append(request.text);
            return request.buttons == app::MessageButtons::Ok ? app::Answer::Ok : app::Answer::No;
        });
        database::sql::Connection db = database::connect();
        const qlonglong catalog_id = database::query_rows(db, "SELECT id FROM catalog_items WHERE name = ?",
                                                          {QStringLiteral("Прямая УФ - чехол телефона")})
                                         .value(0)
                                         .value("id")
                                         .toLongLong();
        // The widths differ, so a field that shows 30 after a switch can only have come from the
        // second zone.
        const QVariantList zones = {QVariantMap{{"name", "Лицевая"}, {"width_mm", 50}, {"height_mm", 40}},
                                    QVariantMap{{"name", "Оборот"}, {"width_mm", 30}, {"height_mm", 30}}};
        // The callback writes into the fixture, so both handed lists stay empty until the editor
        // calls it.
        m_editor = std::make_unique<MockupEditor>(nullptr, catalog_id, zones, QVariantList{},
                                                  [this](QVariantList z, QVariantList m) {
                                                      m_handed_zones = z;
                                                      m_handed_mockups = m;
                                                  });
        m_editor->setMinimumSize(0, 0);
        m_editor->resize(1400, 900);
        real_input::show_active(m_editor.get());
    }
    void TearDown() override
    {
        // The editor goes first, while the hook is still in place to answer a box raised during
        // its destruction.
        m_editor.reset();
        app::set_message_box_hook({});
        DataRootTest::TearDown();
    }

    QComboBox* combo(const char* name) const { return m_editor->findChild<QComboBox*>(name); }
    QLineEdit* entry(const char* key) const
    {
        // The key gets a suffix: "print_width_mm" finds the field named "print_width_mm_entry". A
        // name without a match gives null.
        return m_editor->findChild<QLineEdit*>(QString::fromUtf8(key) + "_entry");
    }
    QString record_text(int index, const char* key) const
    {
        return m_editor->records().at(index).value(key).toString();
    }
    double record_number(int index, const char* key) const
    {
        return _number(m_editor->records().at(index).value(key));
    }
    void type_print_width(const QString& text)
    {
        real_input::retype(entry("print_width_mm"), text);
        real_input::press_enter_in(entry("print_width_mm"));
    }

    std::unique_ptr<MockupEditor> m_editor;
    QStringList m_prompts;
    QVariantList m_handed_zones;
    QVariantList m_handed_mockups;
};

TEST_F(ZoneNamesTest, EveryRecordKeepsItsOwnZoneAndViewThroughZoneAndViewChoices)
{
    // The record helpers index with at(), which needs an existing record, so the test stops here
    // unless there are two.
    ASSERT_EQ(m_editor->records().size(), 2);
    const QString front_view = record_text(0, "view_name");
    const QString back_view = record_text(1, "view_name");
    // With equal views the later checks could not tell which record a view belongs to.
    ASSERT_NE(front_view, back_view);
    type_print_width("45");

    // The arrow key on the focused combo box moves to "Оборот", as the user chooses it.
    real_input::focus(combo("zone_combo"));
    QTest::keyClick(combo("zone_combo"), Qt::Key_Down);
    ASSERT_EQ(m_editor->current_index(), 1);
    EXPECT_EQ(record_text(0, "zone_name"), "Лицевая");
    EXPECT_EQ(record_number(0, "print_width_mm"), 45) << "the record left took its own fields";
    EXPECT_EQ(record_text(1, "zone_name"), "Оборот");
    EXPECT_EQ(entry("print_width_mm")->text(), "30") << "the chosen zone's own fields are shown";
    EXPECT_EQ(combo("view_combo")->currentText(), back_view);

    // Another view for "Оборот", through the list of the combo box.
    real_input::choose_in_popup(combo("view_combo"), front_view);
    // Both records now hold the same view, so the zone cannot be derived from the view: each
    // record has to keep its own zone name.
    EXPECT_EQ(record_text(1, "view_name"), front_view);
    EXPECT_EQ(record_text(1, "zone_name"), "Оборот");
    EXPECT_EQ(record_text(0, "view_name"), front_view);
    EXPECT_EQ(record_text(0, "zone_name"), "Лицевая");
    type_print_width("20");

    // Choosing the zone again goes back to record 0 and its 45, and leaves the 20 just typed in
    // record 1.
    real_input::choose_in_popup(combo("zone_combo"), "Лицевая");
    ASSERT_EQ(m_editor->current_index(), 0);
    EXPECT_EQ(entry("print_width_mm")->text(), "45");
    EXPECT_EQ(record_text(1, "zone_name"), "Оборот");
    EXPECT_EQ(record_number(1, "print_width_mm"), 20);

    real_input::click(m_editor->findChild<QPushButton*>("save_button"));
    EXPECT_TRUE(m_prompts.isEmpty()) << m_prompts.join("\n").toStdString();
    ASSERT_EQ(m_handed_mockups.size(), 2);
    ASSERT_EQ(m_handed_zones.size(), 2);
    const struct
    {
        QString zone;
        QString view;
        double width;
    } expected[] = {{"Лицевая", front_view, 45}, {"Оборот", front_view, 20}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap mockup = m_handed_mockups[i].toMap();
        // The sort order counts from one: index 0 carries 1 and index 1 carries 2.
        EXPECT_EQ(mockup.value("zone_sort_order").toInt(), i + 1);
        EXPECT_EQ(mockup.value("zone_name").toString(), expected[i].zone);
        EXPECT_EQ(mockup.value("view_name").toString(), expected[i].view);
        EXPECT_EQ(_number(mockup.value("print_width_mm")), expected[i].width);
        EXPECT_EQ(m_handed_zones[i].toMap().value("name").toString(), expected[i].zone);
        // The zone's own width follows the typed print width: the first zone began at 50 and comes
        // back as 45, the second went from 30 to 20.
        EXPECT_EQ(_number(m_handed_zones[i].toMap().value("width_mm")), expected[i].width);
    }
}

} // namespace
