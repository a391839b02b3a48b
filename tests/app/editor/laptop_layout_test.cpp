#include "app/app.h"
#include "app/proposals/proposals_frame.h"
#include "tests/app/editor/editor_fixture.h"
#include "tests/test_support/gui_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

namespace editor_test {
namespace {

// The whole main window at a laptop's size, with the order editor holding three items.
class LaptopLayoutTest : public EditorTest
{
protected:
    void open_at(QSize size)
    {
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        m_window->resize(size);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_editor = m_shell->new_order;
        const qint64 customer =
            insert_customer("Анна Смирнова", "+7 (912) 000-00-01", 7.5, true, "ООО Ромашка");
        m_editor->apply_customer(rows("SELECT * FROM customers WHERE id = ?", {customer}).first());
        add_catalog_item(MUG_WORK, "80", "60", "10");
        add_catalog_item(AREA_WORK, "210", "297", "2");
        add_catalog_item("UV DTF лист А3 стандарт", "297", "420", "5");
        // The pane dividers settle at idle and after 300 and 800 ms.
        QTest::qWait(900);
    }
    void TearDown() override
    {
        m_editor = nullptr;
        m_window.reset();
        EditorTest::TearDown();
    }
    void save_screenshot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("UV_EDITOR_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(m_window->grab().save(QDir(folder).filePath(name + ".png")));
        }
    }

    App* m_shell = nullptr;
};

bool fully_visible(QWidget* widget)
{
    return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

// Every heading readable, and the amount columns wide enough for their widest amount.
void expect_columns_readable(QHeaderView* header, const QAbstractItemModel* model, const QStringList& amounts)
{
    const QFontMetrics metrics(header->font());
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(heading.toStdString());
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        if (amounts.contains(heading)) {
            int widest = metrics.horizontalAdvance(heading) + margin;
            const QFontMetrics cells(header->parentWidget()->font());
            for (int row = 0; row < model->rowCount(); ++row) {
                widest = std::max(widest,
                                  cells.horizontalAdvance(model->index(row, column).data().toString()) + 8);
            }
            EXPECT_GE(header->sectionSize(column), widest);
        }
    }
}

// No heading is shortened to its first letters.
void expect_headings_whole(const QHeaderView* header, const QAbstractItemModel* model)
{
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(heading.toStdString());
        EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(heading) + 8);
    }
}

// The chosen text of every combo box is read whole.
void expect_combos_fit(QWidget* root)
{
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        if (!combo->isVisible()) {
            continue;
        }
        SCOPED_TRACE(combo->objectName().toStdString());
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(combo->currentText()))
            << combo->currentText().toStdString();
    }
}

// Nothing of the editor lies beyond its right edge: neither panel scrolls sideways and the
// left part's content is no wider than its visible width.
void expect_no_sideways_scrolling(QWidget* editor)
{
    auto* panel = editor->findChild<QScrollArea*>("scrollable_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->horizontalScrollBar()->isVisible());
    EXPECT_LE(panel->widget()->width(), panel->viewport()->width());
    auto* left = editor->findChild<QScrollArea*>("left_scroll");
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->horizontalScrollBar()->isVisible());
    EXPECT_LE(left->widget()->width(), left->viewport()->width());
}

// The divider is not pushed by the left part's needs: it stands at the ratio or left of it,
// where the items table gets room for its work names, and the form keeps most of the pane
// (at the smallest window it yields to the items table's headings instead).
void expect_divider_between(QWidget* editor, double least, double most)
{
    auto* pane = editor->findChild<QSplitter*>("pane");
    ASSERT_NE(pane, nullptr);
    EXPECT_GE(pane->sizes().value(0), pane->width() * least);
    EXPECT_LE(pane->sizes().value(0), pane->width() * most + 3.0);
}

void expect_labels_fit(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
}

// The main window's client area: a maximised window on a 1366x768 screen less its title bar and
// a taskbar, and the smallest window allowed.
const QSize LAPTOP(1366, 720);
const QSize SMALLEST(980, 650);

TEST_F(LaptopLayoutTest, EditorFitsALaptopScreenWithoutSidewaysScrolling)
{
    const struct
    {
        const char* name;
        QSize size;
        bool laptop; // total and save button without scrolling, room for the items table's headings
    } sizes[] = {{"1366x720", LAPTOP, true}, {"980x650", SMALLEST, false}};
    for (const auto& row : sizes) {
        SCOPED_TRACE(row.name);
        open_at(row.size);
        expect_no_sideways_scrolling(m_editor);
        if (row.laptop) {
            expect_divider_between(m_editor, 0.45, 2.0 / 3.0);
        }
        auto* items = find<QTableView>("items_view");
        expect_columns_readable(items->horizontalHeader(), items->model(), {"Кол-во", "Макет", "Цена"});
        expect_headings_whole(items->horizontalHeader(), items->model());
        EXPECT_LE(items->horizontalHeader()->length(), items->viewport()->width());
        EXPECT_FALSE(items->horizontalScrollBar()->isVisible());
        auto* history = find<QTreeView>("history_tree");
        expect_columns_readable(history->header(), history->model(), {"Сумма"});
        expect_combos_fit(m_editor);
        expect_labels_fit(m_editor);
        if (row.laptop) {
            auto* panel = m_editor->findChild<QScrollArea*>("scrollable_panel");
            EXPECT_FALSE(panel->verticalScrollBar()->isVisible());
            EXPECT_TRUE(fully_visible(find<QPushButton>("save_button")));
            EXPECT_TRUE(fully_visible(find<QLabel>("total_label")));
            auto* details = find<QPlainTextEdit>("details_text");
            EXPECT_GE(details->viewport()->height(), 8 * details->fontMetrics().lineSpacing());
        }
        save_screenshot(QString("editor_three_items_") + row.name);
        m_window.reset();
    }
}

// Every button shows its text whole.
void expect_buttons_fit(QWidget* root)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (!button->isVisible()) {
            continue;
        }
        SCOPED_TRACE(button->text().toStdString());
        const QStyle* style = button->style();
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) +
                                       style->pixelMetric(QStyle::PM_ButtonMargin) +
                                       2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    }
}

// The "КП" tab as a maximised window shows it: the client area of the screen less the title bar,
// the window exposed, the tab chosen after start, two items in its editor, and the dividers placed.
TEST_F(LaptopLayoutTest, ProposalTabFitsTheRealWindowOfALaptop)
{
    const struct
    {
        const char* name;
        QSize client;
        bool laptop; // total and save button without scrolling
    } sizes[] = {{"1366x768", QSize(1366, 745), true}, {"980x650", QSize(980, 625), false}};
    for (const auto& row : sizes) {
        SCOPED_TRACE(row.name);
        m_window = std::make_unique<QMainWindow>();
        m_shell = new App(m_window.get());
        m_window->resize(row.client);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::qWait(50);
        m_shell->notebook()->setCurrentWidget(m_shell->proposals);
        m_editor = m_shell->proposals->editor;
        auto* name = find<QLineEdit>("customer_name_entry");
        name->setFocus();
        test_support::type_text(name, "ООО «Ромашка»");
        click("add_item_button");
        click("add_item_button");
        ASSERT_EQ(m_editor->items().size(), 2);
        QTest::qWait(900);

        expect_no_sideways_scrolling(m_editor);
        expect_combos_fit(m_editor);
        expect_labels_fit(m_editor);
        expect_buttons_fit(m_shell->proposals);
        auto* items = find<QTableView>("items_view");
        expect_columns_readable(items->horizontalHeader(), items->model(), {"Кол-во", "Макет", "Цена"});
        EXPECT_LE(items->horizontalHeader()->length(), items->viewport()->width());
        auto* history = find<QTreeView>("history_tree");
        expect_columns_readable(history->header(), history->model(), {"Сумма"});
        EXPECT_LE(history->header()->length(), history->viewport()->width());
        auto* list = m_shell->proposals->findChild<QTreeView*>("proposals_view");
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        EXPECT_LE(list->header()->length(), list->viewport()->width());
        if (row.laptop) {
            EXPECT_FALSE(
                m_editor->findChild<QScrollArea*>("scrollable_panel")->verticalScrollBar()->isVisible());
            EXPECT_TRUE(fully_visible(find<QPushButton>("save_button")));
            EXPECT_TRUE(fully_visible(find<QLabel>("total_label")));
        }
        expect_headings_whole(items->horizontalHeader(), items->model());
        save_screenshot(QString("proposal_tab_") + row.name);
        m_editor = nullptr;
        m_window.reset();
    }
}

TEST_F(LaptopLayoutTest, NewItemShowsItsWholeExplanationAtOnce)
{
    open_at(LAPTOP);
    auto* details = find<QPlainTextEdit>("details_text");
    ASSERT_EQ(m_editor->items().size(), 3);
    EXPECT_EQ(details->toPlainText(), m_editor->items().last().value("pricing_details").toString());
    EXPECT_EQ(find<QTableView>("items_view")->selectionModel()->selectedRows().value(0).row(), 2);
    EXPECT_FALSE(details->verticalScrollBar()->isVisible()) << details->toPlainText().toStdString();
}

} // namespace
} // namespace editor_test
