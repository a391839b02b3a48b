/*
 * Builds a real editor window for each test, works its widgets by object name and reads the
 * database beside it. make_editor() has to come before the form helpers, since they reach the
 * widgets through m_editor; the database helpers work without a window. The callbacks given to the
 * editor write into members of the fixture, so tests can count saves and look at events. choose(),
 * click() and press_key() send real input events, while set_text() changes a field directly.
 */
#include "tests/app/editor/editor_fixture.h"

#include "store/database.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace editor_test {

void EditorTest::TearDown()
{
    // The window goes first, while the members its callbacks write to and the base fixture's setup
    // still exist.
    m_frame.reset();
    close_top_level_windows();
    GuiFixture::TearDown();
}

NewOrderFrame* EditorTest::make_editor(const QString& kind)
{
    // On a second call the new frame is built before the assignment destroys the old one. Widget
    // pointers taken from the old frame are invalid from then on.
    m_frame = std::make_unique<NewOrderFrame>(
        nullptr, kind, [this] { ++m_saved_callbacks; },
        [this](const QString& event, const usage_telemetry::Payload& values) {
            m_events.push_back({event, values});
        });
    // A plain pointer for short access; m_frame owns the window.
    m_editor = m_frame.get();
    m_editor->resize(1400, 900);
    // Keys and clicks go to a shown, active window, as they do at the counter.
    m_editor->show();
    QApplication::setActiveWindow(m_editor);
    // Focus works only in an active window, so the helpers that set focus depend on this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_editor));
    return m_editor;
}

// setText() does not emit textEdited, so reactions tied to typing are not triggered. Tests that
// need them use type_text() instead.
void EditorTest::set_text(const QString& entry_name, const QString& text)
{
    if (auto* entry = find<QLineEdit>(entry_name)) {
        entry->setText(text);
    }
}

void EditorTest::choose(const QString& combo_name, const QString& text)
{
    auto* combo = find<QComboBox>(combo_name);
    // find() has already recorded the failure, so it is enough to stop here.
    if (combo == nullptr) {
        return;
    }
    // findText() matches the whole text with its case and gives -1 when the entry is missing. The
    // ASSERT leaves only this method; the calling helper goes on.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    ASSERT_TRUE(combo->isEnabled()) << combo_name.toStdString();
    // As at the counter: the focused box's list opens with Space, the arrows walk it from the top
    // and Return picks, which also repeats a choice that is already shown.
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Space);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "the list did not open";
    // Home fixes the starting point whatever was selected: index 2 is then Home, Down, Down. The
    // last check catches a walk that ended on another entry.
    QTest::keyClick(list, Qt::Key_Home);
    for (int step = 0; step < index; ++step) {
        QTest::keyClick(list, Qt::Key_Down);
    }
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo->currentIndex(), index) << text.toStdString();
}

void EditorTest::click(const QString& button_name)
{
    if (auto* button = find<QPushButton>(button_name)) {
        // Qt drops clicks on a disabled button without a sign, and the test would fail later for a
        // reason hard to trace.
        ASSERT_TRUE(button->isEnabled()) << button_name.toStdString();
        ASSERT_TRUE(button->isVisible()) << button_name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void EditorTest::click_item_row(int row, bool twice)
{
    auto* view = find<QTableView>("items_view");
    ASSERT_NE(view, nullptr);
    ASSERT_LT(row, view->model()->rowCount());
    // A row scrolled out of sight has its rectangle outside the viewport, and the click would miss
    // it.
    view->scrollTo(view->model()->index(row, 0));
    const QPoint centre = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    // The double click comes on top of the single one, so the row is already selected when it
    // arrives.
    if (twice) {
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    }
}

void EditorTest::choose_catalog(const QString& name)
{
    choose("catalog_combo", name);
}

void EditorTest::add_catalog_item(const QString& catalog_name, const QString& width, const QString& height,
                                  const QString& quantity)
{
    choose_catalog(catalog_name);
    // Checked after the catalog choice and before the size is entered, so the item is added in
    // single-zone mode whatever was set earlier.
    if (m_editor->zone_mode_multiple()) {
        m_editor->set_zone_mode(false);
    }
    set_text("width_entry", width);
    set_text("height_entry", height);
    set_text("quantity_entry", quantity);
    click("add_item_button");
}

QString EditorTest::text_of(const QString& widget_name) const
{
    QObject* widget = m_editor->findChild<QObject*>(widget_name);
    if (widget == nullptr) {
        ADD_FAILURE() << "no widget " << widget_name.toStdString();
        return {};
    }
    // Reading the property serves labels, buttons and line edits alike. A combo box has no "text"
    // property and would give an empty string, so tests read its currentText() through find().
    return widget->property("text").toString();
}

void EditorTest::leave_field(const QString& entry_name)
{
    if (auto* entry = find<QLineEdit>(entry_name)) {
        // The offscreen platform leaves no window active after a tool window hides; a click
        // into the field would activate its window.
        if (!entry->window()->isActiveWindow()) {
            QApplication::setActiveWindow(entry->window());
        }
        // The mouse reason leaves the text unselected, whereas arriving by Tab would select all of
        // it.
        entry->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(entry->hasFocus()) << entry_name.toStdString();
        // Tab makes the line edit emit editingFinished, as when a user moves on to the next field.
        QTest::keyClick(entry, Qt::Key_Tab);
        EXPECT_FALSE(entry->hasFocus()) << entry_name.toStdString();
    }
}

void EditorTest::press_key(const QString& widget_name, int key)
{
    if (auto* widget = find<QWidget>(widget_name)) {
        // The key goes straight to the widget, and the focus is not moved there first.
        QTest::keyClick(widget, static_cast<Qt::Key>(key));
    }
}

QVariantMap EditorTest::sample_mockup(const QString& zone_name, int zone_sort_order)
{
    // The rectangles nest: the print spans 12 to 52 across and 22 to 52 down, inside an area of 10
    // to 70 and 20 to 75, on a product of 95 x 95. Only the zone's name and position vary.
    return {{"zone_sort_order", zone_sort_order},
            {"zone_name", zone_name},
            {"view_name", "Лицевая сторона"},
            {"product_image_path", "/data/mug.jpg"},
            {"artwork_path", "/data/logo.png"},
            {"rendered_image_path", "/data/rendered.png"},
            {"product_width_mm", 95.0},
            {"product_height_mm", 95.0},
            {"area_x_mm", 10.0},
            {"area_y_mm", 20.0},
            {"area_width_mm", 60.0},
            {"area_height_mm", 55.0},
            {"print_x_mm", 12.0},
            {"print_y_mm", 22.0},
            {"print_width_mm", 40.0},
            {"print_height_mm", 30.0},
            {"rotation_deg", 0.0},
            {"artwork_fit_mode", "fit"},
            {"is_placeholder", 0}};
}

void EditorTest::hand_back_mockups_on_open(const QVariantList& zones)
{
    // The zones are captured by value, because the hook runs after this method has returned. What
    // the editor passes in is ignored, and hand_back is called before the hook returns.
    m_editor->set_mockup_editor_hook(
        [zones](qlonglong, QVariantList, QVariantList, NewOrderFrame::MockupHandBack hand_back) {
            QVariantList mockups;
            for (int index = 0; index < zones.size(); ++index) {
                mockups.append(sample_mockup(zones[index].toMap().value("name").toString(), index + 1));
            }
            hand_back(zones, mockups);
        });
}

qint64 EditorTest::insert_customer(const QString& name, const QString& phone, double discount,
                                   bool can_reduce_minimum, const QString& organization)
{
    database::sql::Connection db = database::connect();
    // A null phone is stored as NULL and an empty one as an empty string, so tests can set up
    // either case.
    database::execute(db,
                      "INSERT INTO customers (name, phone, organization, discount_percent, "
                      "discount_can_reduce_minimum) VALUES (?, ?, ?, ?, ?)",
                      {name, phone.isNull() ? QVariant() : QVariant(phone), organization, discount,
                       can_reduce_minimum ? 1 : 0});
    return db.last_insert_id();
}

qint64 EditorTest::catalog_id(const QString& name) const
{
    const QList<database::Row> found = rows("SELECT id FROM catalog_items WHERE name = ?", {name});
    // 0 means that no catalog item has this name.
    return found.isEmpty() ? 0 : found.first().value("id").toLongLong();
}

QList<database::Row> EditorTest::rows(const QString& sql, const QVariantList& values) const
{
    // Tests also send INSERT and UPDATE through here and ignore the result.
    database::sql::Connection db = database::connect();
    return database::query_rows(db, sql, values);
}

qint64 EditorTest::count(const QString& table) const
{
    // A placeholder cannot stand for a table name in SQL, so the name is joined into the text.
    // COUNT gives one row even for an empty table, which makes first() valid.
    return rows("SELECT COUNT(*) AS n FROM " + table).first().value("n").toLongLong();
}

QMap<QString, qint64> EditorTest::table_counts() const
{
    QMap<QString, qint64> counts;
    // Only row counts are taken, so a changed value in an existing row goes unnoticed. The price
    // rules and the catalog are not covered.
    for (const char* table :
         {"customers", "orders", "order_items", "order_item_zones", "order_item_mockups", "order_history",
          "proposals", "proposal_items", "proposal_item_zones", "proposal_item_mockups"}) {
        counts.insert(table, count(table));
    }
    return counts;
}

} // namespace editor_test
