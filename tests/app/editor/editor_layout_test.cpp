/*
 * Renders the document editor for an order and for a proposal, first empty and then with three
 * items, and checks at both points that visible labels and buttons have room for their text. Each
 * state is also grabbed as a picture, which reaches the disk when a folder is set in the
 * environment. The widths mean something after the window is shown and its events are processed,
 * so those steps come before each check.
 */
#include "tests/app/editor/editor_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTableView>

namespace editor_test {
namespace {

// Widgets whose text must be readable in full at the shop's usual window size.
void expect_nothing_clipped(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // A label that wraps can continue on another line, so its width says nothing about
        // clipping. isVisibleTo(root) leaves out widgets hidden inside the window, whose geometry
        // may not be laid out.
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->width(), label->minimumSizeHint().width());
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root) || button->text().isEmpty()) {
            continue;
        }
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
    }
}

void save_screenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("UV_EDITOR_SCREENSHOT_DIR");
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    // Without the variable the grab still runs and must give a picture; just the writing is
    // skipped.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(QDir(folder).filePath(name + ".png")));
    }
}

TEST_F(EditorTest, LayoutOfBothKindsEmptyAndWithThreeItems)
{
    for (const QString kind : {"order", "proposal"}) {
        SCOPED_TRACE(kind.toStdString());
        make_editor(kind);
        m_editor->show();
        QApplication::processEvents();
        expect_nothing_clipped(m_editor);
        save_screenshot(m_editor, "editor_" + kind + "_empty");

        const qint64 customer =
            insert_customer("Анна Смирнова", "+7 (912) 000-00-01", 7.5, true, "ООО Ромашка");
        m_editor->apply_customer({{"id", customer},
                                  {"name", "Анна Смирнова"},
                                  {"phone", "+7 (912) 000-00-01"},
                                  {"organization", "ООО Ромашка"},
                                  {"discount_percent", 7.5},
                                  {"discount_can_reduce_minimum", 1}});
        add_catalog_item("Прямая УФ - кружка", "80", "60", "10");
        add_catalog_item("Прямая УФ - по площади", "210", "297", "2");
        add_catalog_item("UV DTF лист А3 стандарт", "297", "420", "5");
        EXPECT_EQ(m_editor->items().size(), 3);
        choose_catalog("Прямая УФ - кружка");
        // Choosing our own product brings up the cost field, so the second check measures a fuller
        // form than the first.
        choose("product_source_combo", "изделие наше");
        set_text("product_cost_entry", "250");
        QApplication::processEvents();
        click_item_row(0);
        QApplication::processEvents();
        expect_nothing_clipped(m_editor);
        save_screenshot(m_editor, "editor_" + kind + "_three_items");
        // Drops this round's frame, so that the proposal starts with a new editor and not with the
        // order's three items.
        m_frame.reset();
    }
}

} // namespace
} // namespace editor_test
