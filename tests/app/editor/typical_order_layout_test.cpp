// The order editor in the real main window at the sizes a shop has, with a typical order entered
// by keys and clicks: what must be in sight, what must stay put and what must be read whole.
#include "app/app.h"
#include "app/orders/orders_frame.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/real_input.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>


namespace editor_test {
namespace {

// Client areas of a maximised window: the screen less the title bar.
const QSize LAPTOP(1366, 745);
const QSize SMALLEST(980, 625);
const QSize WIDE(1920, 1057);

// The padding Qt needs beside a cell's or a heading's text to draw it whole.
constexpr int TEXT_PADDING = 8;

const QString STORED_NAME = "Ольга Смирнова";
const QString STORED_PHONE = "+7 (900) 123-45-67";

class TypicalOrderLayoutTest : public EditorTest
{
protected:
    void open_at(QSize size)
    {
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        m_window->resize(size);
        real_input::show_active(m_window.get());
        m_editor = m_shell->new_order;
        // The pane dividers settle at idle and after 300 and 800 ms.
        QTest::qWait(900);
    }
    void TearDown() override
    {
        m_editor = nullptr;
        m_window.reset();
        EditorTest::TearDown();
    }

    // A returning customer by phone, a mug printed on two sides, quantity and options, added.
    void enter_typical_order()
    {
        const qint64 customer = insert_customer(STORED_NAME, STORED_PHONE);
        rows("INSERT INTO orders (order_number, order_date, due_date, status, customer_id, total) "
             "VALUES ('UV-2026-0007', '01-11-2026', '', 'выдан', ?, 1500)",
             {customer});
        auto* phone = find<QLineEdit>("customer_phone_entry");
        real_input::retype(phone, STORED_PHONE);
        QTest::keyClick(phone, Qt::Key_Tab);
        ASSERT_EQ(m_editor->current_customer_id(), customer);
        real_input::choose_with_keys(find<QComboBox>("catalog_combo"), MUG_WORK);
        ASSERT_TRUE(m_editor->zone_mode_multiple());
        real_input::retype(find<QLineEdit>("zone_width_entry"), "80");
        real_input::retype(find<QLineEdit>("zone_height_entry"), "60");
        real_input::click(find<QPushButton>("add_zone_button"));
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
    return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

int scroll_range(const QWidget* editor, const char* area)
{
    auto* scroll = editor->findChild<QScrollArea*>(area);
    return scroll != nullptr ? scroll->verticalScrollBar()->maximum() : -1;
}

TEST_F(TypicalOrderLayoutTest, TypicalOrderIsEnteredWithoutScrollingOnALaptop)
{
    open_at(LAPTOP);
    enter_typical_order();

    EXPECT_EQ(scroll_range(m_editor, "scrollable_panel"), 0);
    EXPECT_EQ(scroll_range(m_editor, "left_scroll"), 0);
    for (const char* name :
         {"customer_name_entry", "customer_phone_entry", "history_tree", "catalog_combo", "zones_tree",
          "zone_name_entry", "zone_width_entry", "zone_height_entry", "add_zone_button", "quantity_entry",
          "white_combo", "artwork_prep_check", "manual_discount_entry", "add_item_button", "items_view",
          "total_label", "save_button"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(wholly_in_sight(find<QWidget>(name)));
    }
    // Room for one more line under the item form and one under the items table.
    const int line = find<QLabel>("total_label")->fontMetrics().lineSpacing() + 4;
    auto* left = find<QScrollArea>("left_scroll");
    EXPECT_GE(left->viewport()->height() - left->widget()->minimumSizeHint().height(), line);
    QWidget* right = find<QWidget>("right_part");
    EXPECT_GE(right->height() - right->minimumSizeHint().height(), line);
}

} // namespace
} // namespace editor_test
