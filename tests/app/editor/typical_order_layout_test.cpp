// The order editor in the real main window at the sizes a shop has, with a typical order entered
// by keys and clicks: what must be in sight, what must stay put and what must be read whole.
#include "app/app.h"
#include "app/orders/orders_frame.h"
#include "app/proposals/proposals_frame.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/real_input.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <functional>

namespace editor_test {
namespace {

// Client areas of a maximised window: the screen less the title bar, and less a taskbar too.
const QSize LAPTOP(1366, 745);
const QSize LAPTOP_WITH_TASKBAR(1366, 720);
const QSize SMALLEST(980, 625);
const QSize WIDE(1920, 1057);

// Below this the view draws a cell's or a heading's text elided.
constexpr int TEXT_PADDING = 8;

const QString STORED_NAME = "Ольга Смирнова";
// The tests type this phone again, so it must match the stored one for the customer to be found.
const QString STORED_PHONE = "+7 (900) 123-45-67";
// A work's name of 30 characters, as long as the items table must show whole on a laptop.
const QString LONG_WORK = "Прямая УФ - термокружка 500 мл";

// Runs the editor inside the application's real window instead of calling the fixture's
// make_editor. A test calls open_at first, which points m_editor at the order editor of the new
// shell, and may call close_window to start again at another size; the database rows stay between
// the two, so customers are inserted once.
class TypicalOrderLayoutTest : public EditorTest
{
protected:
    void open_at(QSize size)
    {
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        // Sized before it is shown, so the first layout is already done at the size under test.
        m_window->resize(size);
        real_input::show_active(m_window.get());
        m_editor = m_shell->new_order;
        // The wait of 900 ms runs past the last divider timer at 800 ms; positions read earlier
        // could still move.
        settle();
    }
    void close_window()
    {
        // Both pointers lead into the window and would dangle once it is destroyed. A second call
        // changes nothing, since resetting an empty pointer has no effect.
        m_editor = nullptr;
        m_shell = nullptr;
        m_window.reset();
    }
    void TearDown() override
    {
        // Runs after a test that closed its window itself and after one stopped by a failed
        // ASSERT, and takes the window down before the fixture's own clean-up.
        close_window();
        EditorTest::TearDown();
    }
    // The pane dividers settle at idle and after 300 and 800 ms.
    static void settle() { QTest::qWait(900); }

    // A returning customer with an order behind him.
    qint64 insert_returning_customer()
    {
        const qint64 customer = insert_customer(STORED_NAME, STORED_PHONE);
        // A past order gives the customer a row of history, so history_tree has something to show.
        rows("INSERT INTO orders (order_number, order_date, due_date, status, customer_id, total) "
             "VALUES ('UV-2026-0007', '01-11-2026', '', 'выдан', ?, 1500)",
             {customer});
        return customer;
    }

    // The returning customer by phone, a mug printed on two sides, quantity and options, added.
    void enter_typical_order(qint64 customer)
    {
        auto* phone = find<QLineEdit>("customer_phone_entry");
        real_input::retype(phone, STORED_PHONE);
        // Tab moves the focus away, and leaving the field is what looks the customer up by phone.
        QTest::keyClick(phone, Qt::Key_Tab);
        ASSERT_EQ(m_editor->current_customer_id(), customer);
        real_input::choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
        ASSERT_TRUE(m_editor->zone_mode_multiple());
        real_input::retype(find<QLineEdit>("zone_width_entry"), "80");
        real_input::retype(find<QLineEdit>("zone_height_entry"), "60");
        real_input::click(find<QPushButton>("add_zone_button"));
        // One click makes two zones because choosing the mug work already brought the first.
        ASSERT_EQ(m_editor->zones().size(), 2);
        real_input::retype(find<QLineEdit>("quantity_entry"), "25");
        real_input::choose_with_keys(find<QComboBox>("white_combo"), "сплошная");
        real_input::click(find<QCheckBox>("artwork_prep_check"));
        real_input::click(find<QPushButton>("add_item_button"));
        ASSERT_EQ(m_editor->items().size(), 1);
        QTest::qWait(50);
    }

    App* m_shell = nullptr;
};

// The whole widget is drawn: nothing of it lies beyond the edge of a scrolled area.
bool wholly_in_sight(QWidget* widget)
{
    // visibleRegion leaves out what parent widgets clip: a field of 200 x 24 with its lowest 4
    // pixels scrolled off gives 200 x 20, which differs from rect().
    return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

QScrollBar* vertical_bar(const QWidget* editor, const char* area)
{
    auto* scroll = editor->findChild<QScrollArea*>(area);
    // Null when the editor has no scroll area of that name. The callers use the result unchecked,
    // so a renamed area has to be renamed in the tests too.
    return scroll != nullptr ? scroll->verticalScrollBar() : nullptr;
}

TEST_F(TypicalOrderLayoutTest, TypicalOrderIsEnteredWithoutScrollingOnALaptop)
{
    const qint64 customer = insert_returning_customer();
    // The order is typed but not saved, so the second size meets the same customer and the same
    // history.
    for (const QSize size : {LAPTOP, LAPTOP_WITH_TASKBAR}) {
        SCOPED_TRACE(size.height());
        open_at(size);
        enter_typical_order(customer);

        // A maximum of 0 means the content fits; a value of 0 would only say that nothing has been
        // scrolled yet.
        EXPECT_EQ(vertical_bar(m_editor, "scrollable_panel")->maximum(), 0);
        EXPECT_EQ(vertical_bar(m_editor, "left_scroll")->maximum(), 0);
        for (const char* name :
             {"customer_name_entry", "customer_phone_entry", "history_tree", "catalog_combo", "zones_tree",
              "zone_name_entry", "zone_width_entry", "zone_height_entry", "add_zone_button", "quantity_entry",
              "white_combo", "artwork_prep_check", "manual_discount_entry", "adjustment_reason_entry",
              "add_item_button", "item_price_label", "items_view", "total_label", "save_button"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(wholly_in_sight(find<QWidget>(name)));
        }
        // Room for the note a resized zone adds under the items table.
        const int line = find<QLabel>("total_label")->fontMetrics().lineSpacing() + 4;
        QWidget* right = find<QWidget>("right_part");
        // The spare height is what the pane has beyond its minimum. With a line spacing of 16
        // pixels it must be at least 20.
        EXPECT_GE(right->height() - right->minimumSizeHint().height(), line);
        close_window();
    }
}

TEST_F(TypicalOrderLayoutTest, ItemFormsFirstRowIsInSightWhenTheEditorOpensOnTheSmallestScreen)
{
    open_at(SMALLEST);
    // Scrolling is allowed at this size, so only the starting position is checked, not the range
    // of the bar.
    EXPECT_EQ(vertical_bar(m_editor, "scrollable_panel")->value(), 0);
    EXPECT_EQ(vertical_bar(m_editor, "left_scroll")->value(), 0);
    for (const char* name : {"print_type_combo", "product_source_combo", "catalog_combo",
                             "catalog_picker_button", "surface_combo"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(wholly_in_sight(find<QWidget>(name)));
    }
}

// Where each field of the item form stands across the editor.
QList<int> field_positions(QWidget* editor)
{
    // Only the horizontal position counts, taken in the editor's coordinates so that fields under
    // different parents can be compared. A field that is not found gives -1, so the list keeps its
    // nine places and a field that vanishes shows up as a difference.
    QList<int> positions;
    for (const char* name :
         {"print_type_combo", "product_source_combo", "catalog_combo", "catalog_picker_button",
          "surface_combo", "quantity_entry", "white_combo", "manual_discount_entry", "add_item_button"}) {
        auto* field = editor->findChild<QWidget*>(name);
        positions.append(field != nullptr ? field->mapTo(editor, QPoint(0, 0)).x() : -1);
    }
    return positions;
}

TEST_F(TypicalOrderLayoutTest, ItemFormFieldsStayPutWhicheverWorkIsChosen)
{
    const QStringList works = {AREA_WORK,
                               MUG_WORK,
                               "Прямая УФ - ручка",
                               "UV DTF лист А3 стандарт",
                               "Перенос UV DTF - кружка / стакан / бутылка",
                               "UV DTF наклейки поштучно"};
    const struct
    {
        const char* name;
        QSize size;
        bool proposals;
    } editors[] = {
        {"order 1366", LAPTOP, false}, {"order 980", SMALLEST, false}, {"proposal 1366", LAPTOP, true}};
    for (const auto& row : editors) {
        SCOPED_TRACE(row.name);
        open_at(row.size);
        if (row.proposals) {
            real_input::click_tab(m_shell->notebook(), m_shell->notebook()->indexOf(m_shell->proposals));
            // From here on the checks run against the proposal tab's editor; that tab has just
            // been shown, so its dividers need their own time to settle.
            m_editor = m_shell->proposals->editor;
            settle();
        }
        auto* catalog = find<QComboBox>("catalog_combo");
        real_input::choose_with_keys(catalog, works.first());
        QTest::qWait(50);
        // The first work sets the reference. The loop then chooses it once more, so its first
        // round compares the same work with itself.
        const QList<int> first = field_positions(m_editor);
        for (const QString& work : works) {
            SCOPED_TRACE(work.toStdString());
            real_input::choose_with_keys(catalog, work);
            QTest::qWait(50);
            EXPECT_EQ(field_positions(m_editor), first);
        }
        // The cost of an own product comes in without moving the work.
        const int work_x = catalog->mapTo(m_editor, QPoint(0, 0)).x();
        real_input::choose_with_keys(find<QComboBox>("product_source_combo"), "изделие наше");
        QTest::qWait(50);
        // The cost entry has to be there, or an unmoved work would prove nothing.
        ASSERT_TRUE(find<QWidget>("product_cost_entry")->isVisible());
        EXPECT_EQ(catalog->mapTo(m_editor, QPoint(0, 0)).x(), work_x);
        close_window();
    }
}

TEST_F(TypicalOrderLayoutTest, ItemsTableShowsALongWorkNameAndTheWhiteWholeOnALaptop)
{
    // Renamed before the window opens, so that the catalogue list is filled with the long name.
    rows("UPDATE catalog_items SET name = ? WHERE name = ?", {LONG_WORK, "Прямая УФ - термокружка / термос"});
    open_at(LAPTOP);
    ASSERT_EQ(LONG_WORK.size(), 30);
    for (const QString& work : {LONG_WORK, QString("Прямая УФ - ручка")}) {
        real_input::choose_with_keys(find<QComboBox>("catalog_combo"), work);
        real_input::choose_with_keys(find<QComboBox>("white_combo"), "сплошная");
        real_input::click(find<QPushButton>("add_item_button"));
    }
    ASSERT_EQ(m_editor->items().size(), 2);
    settle();

    auto* items = find<QTableView>("items_view");
    const QHeaderView* header = items->horizontalHeader();
    const QFontMetrics metrics = items->fontMetrics();
    const int name_column = 0;
    // If the name measures 210 pixels, the column needs 218 for the view to draw it whole.
    EXPECT_GE(header->sectionSize(name_column), metrics.horizontalAdvance(LONG_WORK) + TEXT_PADDING);
    for (int column = 1; column < header->count(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_GT(header->sectionSize(name_column), header->sectionSize(column)) << "the name is the widest";
    }
    const int white_column = 4;
    EXPECT_GE(header->sectionSize(white_column), metrics.horizontalAdvance("сплошная") + TEXT_PADDING);
    // length() sums the widths of the sections; within the viewport's width there is nothing to
    // scroll sideways.
    EXPECT_LE(header->length(), items->viewport()->width());
    EXPECT_FALSE(items->horizontalScrollBar()->isVisible());
}

TEST_F(TypicalOrderLayoutTest, LoadedCustomerShowsTheStartOfALongNameAndPhone)
{
    const QString name = "Общество с ограниченной ответственностью «Ромашка и партнёры»";
    const QString phone = "+7 (900) 123-45-67, +7 (900) 765-43-21";
    const qint64 customer = insert_customer(name, phone);
    rows("INSERT INTO orders (order_number, order_date, due_date, status, customer_id, total) "
         "VALUES ('UV-2026-0009', '18-12-2026', '21-12-2026', 'новый', ?, 0)",
         {customer});
    open_at(LAPTOP);
    const auto expect_starts_shown = [this, &name, &phone] {
        for (const auto& [entry_name, text] :
             {std::pair{"customer_name_entry", name}, std::pair{"customer_phone_entry", phone}}) {
            SCOPED_TRACE(entry_name);
            auto* entry = find<QLineEdit>(entry_name);
            ASSERT_EQ(entry->text(), text);
            ASSERT_GT(entry->fontMetrics().horizontalAdvance(text), entry->width()) << "the text fits anyway";
            EXPECT_FALSE(entry->hasFocus());
            // A line edit scrolls to keep its cursor in view, so a cursor at 0 shows the start of
            // a text too long for the field.
            EXPECT_EQ(entry->cursorPosition(), 0);
        }
    };

    // Found by its phone when the field is left.
    auto* phone_entry = find<QLineEdit>("customer_phone_entry");
    real_input::retype(phone_entry, phone);
    QTest::keyClick(phone_entry, Qt::Key_Tab);
    ASSERT_EQ(m_editor->current_customer_id(), customer);
    expect_starts_shown();

    // A saved order opened from the orders list.
    real_input::choose_with_keys(find<QComboBox>("catalog_combo"), AREA_WORK);
    real_input::click(find<QPushButton>("new_document_button"));
    // The customer must be gone first, or the second check could pass on text left from the
    // lookup.
    ASSERT_FALSE(m_editor->current_customer_id().has_value());
    real_input::click_tab(m_shell->notebook(), m_shell->notebook()->indexOf(m_shell->orders));
    auto* orders = m_shell->orders->findChild<QTreeView*>("orders_view");
    // Waits for the list to have rows, since they need not be there as soon as the tab is shown.
    ASSERT_TRUE(QTest::qWaitFor([orders] { return orders->model()->rowCount() > 0; }));
    real_input::double_click_row(orders, 0);
    ASSERT_EQ(m_editor->editing_order_id().has_value(), true);
    ASSERT_EQ(m_shell->notebook()->currentWidget(), m_editor);
    QTest::qWait(50);
    expect_starts_shown();
}

// Whether the label stands beside its field, level with it, rather than above it.
bool label_beside(const QLabel* label, const QWidget* field)
{
    // Both rectangles are put in window coordinates, as label and field may have different
    // parents. right() is the last pixel inside, so a label at 10 with width 80 ends at 89 and
    // passes only if the field starts at 90 or later.
    const QRect label_area(label->mapTo(field->window(), QPoint(0, 0)), label->size());
    const QRect field_area(field->mapTo(field->window(), QPoint(0, 0)), field->size());
    return label_area.right() < field_area.left() && label_area.center().y() > field_area.top() &&
           label_area.center().y() < field_area.bottom();
}

TEST_F(TypicalOrderLayoutTest, FieldsStopAtASensibleWidthOnAWideScreen)
{
    open_at(WIDE);
    enter_typical_order(insert_returning_customer());
    settle();
    QWidget* left = find<QScrollArea>("left_scroll")->widget();
    // A hundred average characters: 700 pixels for a font averaging 7.
    const int line_of_text = left->fontMetrics().averageCharWidth() * 100;
    ASSERT_GT(left->width(), line_of_text) << "the screen is not wide";
    for (QWidget* field : left->findChildren<QWidget*>()) {
        if (!field->isVisible() ||
            (qobject_cast<QLineEdit*>(field) == nullptr && qobject_cast<QComboBox*>(field) == nullptr)) {
            continue;
        }
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_LE(field->width(), line_of_text);
    }
    // A number stops at a number's width, a choice at its longest choice's.
    for (const char* name :
         {"quantity_entry", "layout_count_entry", "manual_discount_entry", "zone_width_entry"}) {
        SCOPED_TRACE(name);
        auto* entry = find<QLineEdit>(name);
        // Ten digits and 24 pixels: with digits 8 pixels wide the entry may take 104.
        EXPECT_LE(entry->width(), entry->fontMetrics().horizontalAdvance("0000000000") + 24);
    }
    // The labels of the document and the customer stay beside their fields, as they were.
    for (const char* box : {"document_box", "customer_box"}) {
        SCOPED_TRACE(box);
        for (QLineEdit* entry : find<QGroupBox>(box)->findChildren<QLineEdit*>()) {
            if (entry->objectName() == "date_entry" || entry->objectName() == "due_date_entry") {
                continue;
            }
            // The label is looked for in the layout of the entry's direct parent, so each entry
            // checked here must sit in a grid with its label one column to the left.
            const QWidget* row = entry->parentWidget();
            auto* grid = qobject_cast<QGridLayout*>(row->layout());
            ASSERT_NE(grid, nullptr) << entry->objectName().toStdString();
            int position = grid->indexOf(entry);
            int line = 0;
            int column = 0;
            int span = 0;
            // One variable takes both the row span and the column span, as neither is used.
            grid->getItemPosition(position, &line, &column, &span, &span);
            auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(line, column - 1)->widget());
            ASSERT_NE(label, nullptr) << entry->objectName().toStdString();
            EXPECT_TRUE(label_beside(label, entry)) << label->text().toStdString();
        }
    }
}

} // namespace
} // namespace editor_test
