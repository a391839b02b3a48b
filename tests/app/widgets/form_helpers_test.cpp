/*
 * Checks the helpers that build forms: where fields and labels land in the grid, how wide combo
 * boxes get, how scrollable panels and tables answer the wheel, and how splitter and column widths
 * are shared out. Plain widgets are built for each case, without the main window. Layout results
 * are valid only after the widget is shown and settle() has let queued events run, so the panel
 * tests call it after each change and before measuring.
 */
#include "app/widgets/form_helpers.h"
#include "app/widgets/scrollable_panel.h"
#include "tests/test_support/qstring_printer.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <memory>

namespace {

struct Span
{
    int row, col, rows, cols;
    bool operator==(const Span&) const = default;
};

// A widget that does not sit directly in this grid gives all zeros, because indexOf() finds no
// item and the span keeps its initial values.
Span span_of(QGridLayout* grid, QWidget* widget)
{
    Span span{};
    grid->getItemPosition(grid->indexOf(widget), &span.row, &span.col, &span.rows, &span.cols);
    return span;
}

// Lets queued shows and layout requests run.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
}

void turn_wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The turn is given as an angle, 120 to a notch, with no pixel distance. sendEvent() delivers
    // it at once, so scroll positions can be read on the next line.
    QWheelEvent wheel(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

TEST(FormHelpers, FieldsTakeTheirCells)
{
    QWidget form;
    QGridLayout* grid = app::_form_grid(&form);
    EXPECT_EQ(grid->horizontalSpacing(), 12);
    EXPECT_EQ(grid->verticalSpacing(), 7);

    // The span of 3 includes the label: the label takes column 0 and the field the two columns
    // left, hence {0, 1, 1, 2} below.
    QLineEdit* phone = app::_entry(grid, "Телефон", 0, 0, 3);
    QComboBox* status = app::_combo(grid, "Статус", {"новый", "в работе"}, 1, 0);
    const app::DateField due = app::_date_entry(grid, "Срок", 2, 0);
    EXPECT_EQ(span_of(grid, phone), (Span{0, 1, 1, 2}));
    EXPECT_EQ(qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->text(), "Телефон");
    EXPECT_EQ(span_of(grid, status), (Span{1, 1, 1, 1}));
    EXPECT_FALSE(status->isEditable());
    EXPECT_EQ(status->currentText(), "новый");
    EXPECT_EQ(span_of(grid, due.frame), (Span{2, 1, 1, 1}));
    EXPECT_EQ(due.entry->parentWidget(), due.frame);
    EXPECT_EQ(due.button->text(), "▾");

    // The labelled variants put the label above the field inside a frame of their own. The frame
    // takes the grid cells and the whole span, so the checks look at the field's parent.
    QLineEdit* name = app::_labeled_entry(grid, "Имя", 3, 0, 2);
    QComboBox* manager = app::_labeled_combo(grid, "Менеджер", {"Анна"}, 3, 2);
    const app::DateField date = app::_labeled_date_entry(grid, "Дата", 4, 1);
    const app::FieldContainer container = app::_field_container(grid, "Примечание", 5, 0, 3);
    EXPECT_EQ(span_of(grid, name->parentWidget()), (Span{3, 0, 1, 2}));
    EXPECT_EQ(span_of(grid, manager->parentWidget()), (Span{3, 2, 1, 1}));
    EXPECT_EQ(span_of(grid, date.frame), (Span{4, 1, 1, 1}));
    EXPECT_EQ(span_of(grid, container.frame), (Span{5, 0, 1, 3}));
    EXPECT_EQ(container.label->text(), "Примечание");
    EXPECT_EQ(container.grid->itemAtPosition(0, 0)->widget(), container.label);
    auto* inner = qobject_cast<QGridLayout*>(name->parentWidget()->layout());
    EXPECT_EQ(inner->itemAtPosition(1, 0)->widget(), name);

    phone->setText("2,75");
    // A decimal comma is read as a decimal point.
    EXPECT_EQ(app::_number_from_var(phone), 2.75);
    // A missing field gives the fallback. The cast tells the compiler which pointer type the bare
    // null stands for.
    EXPECT_EQ(app::_number_from_var(static_cast<QLineEdit*>(nullptr), 4.0), 4.0);
}

TEST(FormHelpers, ComboboxValuesSetTheWidthInCharacters)
{
    QComboBox combo;
    struct Case
    {
        int longest;
        int max_width;
        int expected;
    };
    // The width is the longest text plus 2, held between 18 and the maximum: 3 + 2 = 5 becomes 18,
    // 20 + 2 stays 22, and 50 + 2 = 52 is cut to 36 or 34.
    const Case cases[] = {{3, 36, 18}, {20, 36, 22}, {50, 36, 36}, {50, 34, 34}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.longest);
        app::_set_combobox_values(&combo, {"аб", QString(row.longest, 'x')}, row.max_width);
        EXPECT_EQ(combo.minimumContentsLength(), row.expected);
    }
    // A shorter list must also shrink the box again, here from 34 characters back to the minimum
    // of 18.
    const int wide = combo.sizeHint().width();
    app::_set_combobox_values(&combo, {"abc"});
    EXPECT_LT(combo.sizeHint().width(), wide);

    app::_set_combobox_values(&combo, {"кружка", "футболка"});
    combo.setCurrentIndex(1);
    // Emptying the list forgets the choice, so the next list starts on its first entry,
    // "бейсболка". The last call moves that text from index 0 to 2, and the selection follows the
    // text, not the index.
    app::_set_combobox_values(&combo, {});
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.minimumContentsLength(), 18);
    app::_set_combobox_values(&combo, {"бейсболка", "футболка"});
    app::_set_combobox_values(&combo, {"кепка", "футболка", "бейсболка"});
    EXPECT_EQ(combo.currentText(), "бейсболка");
}

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen = std::make_unique<QWidget>();
        screen->resize(400, 300);
    }

    // Content of a fixed requested size.
    static QWidget* fill(QWidget* content, QSize size)
    {
        // A second call reuses the layout, so blocks stack without gaps and their heights add up.
        auto* layout = qobject_cast<QVBoxLayout*>(content->layout());
        if (layout == nullptr) {
            layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        auto* block = new QWidget(content);
        block->setFixedSize(size);
        layout->addWidget(block);
        return block;
    }

    std::unique_ptr<QWidget> screen;
};

TEST_F(PanelTest, FittedContentTakesTheVisibleAreaAndScrollsWhenTaller)
{
    QWidget* content = app::_scrollable_content(screen.get(), true);
    auto* panel = screen->findChild<ScrollablePanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->content(), content);
    fill(content, QSize(100, 120));
    screen->show();
    settle();
    // The block asks for 120 px of height, but fitted content is stretched to the whole visible
    // area.
    EXPECT_EQ(content->size(), panel->viewport()->size());
    EXPECT_EQ(panel->viewport()->width(), 400);

    fill(content, QSize(100, 1000)); // a second block below the first
    settle();
    // 120 + 1000: once the blocks outgrow the viewport, the content keeps its full height and the
    // panel scrolls.
    EXPECT_GE(content->height(), 1120);
    EXPECT_EQ(content->width(), panel->viewport()->width());
    EXPECT_TRUE(panel->verticalScrollBar()->isVisible());

    // One notch moves a tenth of the visible height, so a 300 px viewport moves by 30.
    const int step = panel->viewport()->height() / 10;
    turn_wheel(panel->viewport(), -120);
    EXPECT_EQ(panel->verticalScrollBar()->value(), step);
    turn_wheel(panel->viewport(), -60); // less than one step scrolls nothing
    EXPECT_EQ(panel->verticalScrollBar()->value(), step);
    // Two notches up from one step down must stop at the top.
    turn_wheel(panel->viewport(), 240);
    EXPECT_EQ(panel->verticalScrollBar()->value(), 0);
}

TEST_F(PanelTest, UnfittedContentKeepsItsRequestedSize)
{
    QWidget* content = app::_scrollable_content(screen.get(), false);
    auto* panel = screen->findChild<ScrollablePanel*>();
    fill(content, QSize(200, 100));
    screen->show();
    settle();
    // The width still fills the 400 px screen although the block asks for 200; the height is what
    // stays at the requested 100.
    EXPECT_EQ(content->size(), QSize(400, 100));

    fill(content, QSize(900, 100));
    settle();
    EXPECT_EQ(content->width(), 900);
    EXPECT_TRUE(panel->horizontalScrollBar()->isVisible());
    // With Shift held, the vertical wheel moves the page sideways, by a tenth of the visible
    // width.
    turn_wheel(panel->viewport(), -120, Qt::ShiftModifier);
    EXPECT_EQ(panel->horizontalScrollBar()->value(), panel->viewport()->width() / 10);
}

TEST_F(PanelTest, TableWheelMovesWholeRowsAndStopsThere)
{
    QWidget* content = app::_scrollable_content(screen.get(), true);
    auto* layout = new QVBoxLayout(content);
    auto* table = new QTableWidget(200, 3, content);
    table->setMinimumHeight(900); // the panel itself can scroll too
    layout->addWidget(table);
    app::_bind_tree_mousewheel(table);
    app::_bind_tree_mousewheel(table); // once is enough
    screen->show();
    settle();
    auto* panel = screen->findChild<ScrollablePanel*>();
    table->setMinimumHeight(0);
    table->setFixedHeight(250);
    settle();

    QScrollBar* rows = table->verticalScrollBar();
    struct Turn
    {
        int delta;
        int expected;
    };
    // A turn smaller than a notch still moves one row, unlike in the panel, and larger turns move
    // one row per 120: 0 + 1 = 1, + 1 = 2, + 3 = 5, - 1 = 4, - 1 = 3.
    const Turn turns[] = {{-120, 1}, {-30, 2}, {-360, 5}, {30, 4}, {120, 3}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.delta);
        turn_wheel(table->viewport(), turn.delta);
        EXPECT_EQ(rows->value(), turn.expected);
    }
    EXPECT_EQ(panel->verticalScrollBar()->value(), 0);
    // Binding twice must leave a single scroller, or each turn would be handled twice.
    EXPECT_EQ(table->findChildren<QObject*>("table_wheel_scroller").size(), 1);
}

TEST_F(PanelTest, PaneRatioWaitsUntilTheSplitterIsLaidOut)
{
    auto* layout = new QVBoxLayout(screen.get());
    // Without margins the splitter gets the full 800 px, so a ratio of 0.25 is exactly 200.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new QSplitter(Qt::Horizontal, screen.get());
    pane->addWidget(new QWidget(pane));
    pane->addWidget(new QWidget(pane));
    layout->addWidget(pane);

    app::_set_pane_ratio(pane, 0.25); // hidden: tries again later
    screen->resize(800, 300);
    screen->show();
    // Retries every 100 ms until laid out; a loaded machine may need a few rounds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->sizes().at(0) == 200; }, 5000));
    EXPECT_EQ(pane->sizes().at(0), 200);

    // The splitter is laid out by now, so the ratio applies at once: half of 800 is 400.
    app::_set_pane_ratio(pane, 0.5);
    EXPECT_EQ(pane->sizes().at(0), 400);
}

} // namespace

TEST(FormHelpers, ColumnsShrinkInProportionOnlyWhenTheViewIsNarrower)
{
    struct Case
    {
        const char* name;
        int viewport_width;
        QList<int> expected;
    };
    // The wanted widths add up to 400. At 300 px each is scaled by 0.75; at 100 px the factor
    // would be 0.25, so the floor of 0.3 applies and the columns total 120, wider than the view.
    const Case cases[] = {
        {"wide enough keeps the widths", 600, {100, 200, 100}},
        {"narrower shrinks in proportion", 300, {75, 150, 75}},
        {"never below three tenths", 100, {30, 60, 30}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QTableWidget table(1, 3);
        // Keeps a scroll bar from taking part of the width that the test sets by hand.
        table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table.viewport()->resize(row.viewport_width, 100);
        app::_fit_columns_to_width(table.horizontalHeader(), table.viewport(), {100, 200, 100});
        // Going one pixel wider and back makes two real size changes, where repeating the same
        // size would make none. The widths must end up right for the last size.
        table.viewport()->resize(row.viewport_width + 1, 100);
        table.viewport()->resize(row.viewport_width, 100);
        QApplication::processEvents();
        QList<int> widths;
        for (int column = 0; column < 3; ++column) {
            widths.append(table.columnWidth(column));
        }
        EXPECT_EQ(widths, row.expected);
    }
}
