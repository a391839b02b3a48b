/*
 * Drives the catalogue tree picker and the zone dialog, first on their own and then from the
 * editor. On their own they get hand-made records and a callback, which shows row order, folder
 * handling, starting values and refused input without the editor's form. From the editor, a click
 * opens the dialog, open_dialog fetches it from the visible top-level windows, and the tests check
 * what the choice changed in the form.
 */
#include "app/editor/catalog_picker.h"
#include "app/editor/zone_edit_dialog.h"
#include "tests/app/editor/editor_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace editor_test {
namespace {

// Returns the first visible top-level widget of type T, or null. The visibility test matters
// because a closed dialog can remain among the top-level widgets until it is deleted.
template <typename T> T* open_dialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<T*>(widget); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// One catalogue row as the picker takes it. A null parent puts the row at the root, and a folder
// has an empty print type, which is why folder lines in the expected tree end right after the bar.
database::Row entry(qlonglong id, const QString& name, const QVariant& parent, bool folder, int sort_order)
{
    return {{"id", id},
            {"name", name},
            {"parent_id", parent},
            {"is_folder", folder ? 1 : 0},
            {"print_type", folder ? "" : "прямая УФ"},
            {"sort_order", sort_order}};
}

// The row must be on view, with its parent folders open, or its rectangle is empty. That rectangle
// is in viewport coordinates, so the events go to the viewport and not to the tree. A failed
// ASSERT leaves only this helper; the calling test goes on.
void double_click(QTreeWidget* tree, QTreeWidgetItem* row)
{
    // Qt drops a double click on a window that is not exposed yet, and QTest's first double
    // click of a run unless a click comes before it, as a real one's first press does.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree->window()));
    const QPoint point = tree->visualItemRect(row).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, point);
}

// Flattens the tree from top to bottom, collapsed branches included, with two spaces for each
// ancestor. An item two folders deep comes out as "    Открытка | прямая УФ".
QStringList tree_rows(QTreeWidget* tree)
{
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        QString indent;
        for (QTreeWidgetItem* parent = (*it)->parent(); parent != nullptr; parent = parent->parent()) {
            indent += "  ";
        }
        rows.append(indent + (*it)->text(0) + " | " + (*it)->text(1));
    }
    return rows;
}

// The expected order puts folders before items, then goes by sort order, then by name. "Подарки"
// leads its level despite its 9 because it is a folder, and "Аэрозоль" comes before "Брелок"
// because both have 2. Item 5 names parent 99, which is not in the list, so it appears at the root
// instead of being lost.
TEST_F(EditorTest, CatalogPickerTreeOrderInactiveParentsAndChoosing)
{
    const QList<database::Row> items = {
        entry(1, "Сувениры", QVariant(), true, 5), entry(2, "Брелок", 1, false, 2),
        entry(3, "Аэрозоль", 1, false, 2),         entry(4, "Ручка", 1, false, 1),
        entry(5, "Без папки", 99, false, 0),       entry(6, "Подарки", 1, true, 9),
        entry(7, "Открытка", 6, false, 0),         entry(8, "Альбомы", QVariant(), true, 5),
    };
    // Stands in for the editor's work list: the picker starts on its current text and writes the
    // choice back to it.
    QComboBox work;
    work.addItems({"Ручка", "Брелок", "Аэрозоль", "Открытка", "Без папки"});
    work.setCurrentText("Брелок");
    int chosen = 0;
    auto* picker = new CatalogPicker(nullptr, items, &work, [&chosen] { ++chosen; });
    picker->show();
    EXPECT_EQ(picker->windowTitle(), "Выбор типового изделия");
    QTreeWidget* tree = picker->tree();
    EXPECT_EQ(tree_rows(tree),
              (QStringList{"Альбомы | ", "Сувениры | ", "  Подарки | ", "    Открытка | прямая УФ",
                           "  Ручка | прямая УФ", "  Аэрозоль | прямая УФ", "  Брелок | прямая УФ",
                           "Без папки | прямая УФ"}));
    EXPECT_TRUE(tree->topLevelItem(1)->font(0).bold());
    EXPECT_FALSE(tree->topLevelItem(2)->font(0).bold());
    EXPECT_EQ(tree->columnWidth(0), 520);
    EXPECT_EQ(tree->columnWidth(1), 160);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "Брелок");

    // A folder opens and closes and the picker stays.
    QTreeWidgetItem* folder = tree->topLevelItem(1);
    ASSERT_TRUE(folder->isExpanded());
    double_click(tree, folder);
    EXPECT_FALSE(folder->isExpanded());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(tree->currentItem(), folder);
    // The folder is still the current row, so the button toggles it just as the double click did,
    // and nothing is chosen.
    QTest::mouseClick(picker->findChild<QPushButton*>("select_button"), Qt::LeftButton);
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_EQ(chosen, 0);

    // Clearing the selection leaves the current row in place, so this covers a current row that is
    // not selected.
    tree->clearSelection();
    QTest::mouseClick(picker->findChild<QPushButton*>("select_button"), Qt::LeftButton);
    EXPECT_TRUE(picker->isVisible());

    QTreeWidgetItem* orphan = tree->topLevelItem(2);
    // An item, unlike a folder, is taken at once: the list changes, the callback runs once and the
    // picker closes.
    double_click(tree, orphan);
    EXPECT_EQ(work.currentText(), "Без папки");
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(EditorTest, CatalogPickerFromTheEditorAppliesTheChoice)
{
    make_editor();
    click("catalog_picker_button");
    auto* picker = open_dialog<CatalogPicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->tree()->currentItem()->text(0), find<QComboBox>("catalog_combo")->currentText());
    // The search is recursive because the item may lie inside a folder, and value(0) gives null
    // rather than failing when nothing matches.
    QTreeWidgetItem* mug =
        picker->tree()->findItems("Прямая УФ - кружка", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(mug, nullptr);
    picker->tree()->setCurrentItem(mug);
    QTest::mouseClick(picker->findChild<QPushButton*>("select_button"), Qt::LeftButton);
    // The choice has to act like one made in the combo box itself, so the surface and the zone
    // mode must follow it.
    EXPECT_EQ(find<QComboBox>("catalog_combo")->currentText(), "Прямая УФ - кружка");
    EXPECT_EQ(find<QComboBox>("surface_combo")->currentText(), "цилиндрическая");
    EXPECT_TRUE(m_editor->zone_mode_multiple());

    // The rows go behind the editor's back, so it needs a refresh before the button can find the
    // catalogue empty.
    rows("DELETE FROM catalog_items");
    m_editor->refresh();
    click("catalog_picker_button");
    EXPECT_EQ(m_messages.back().title, "Типовые изделия");
    EXPECT_EQ(m_messages.back().text, "Справочник пока пуст.");
}

TEST_F(EditorTest, ZoneDialogKeysAndSizeChecks)
{
    QWidget main;
    main.setGeometry(100, 80, 1000, 700);
    std::vector<pricing_engine::ZoneRecord> saved;
    // Each call makes a new dialog whose accepted zone is appended to saved, so the size of saved
    // tells whether a dialog was accepted.
    const auto open = [&](const pricing_engine::ZoneRecord& zone) {
        auto* dialog = new ZoneEditDialog(
            &main, zone, [&saved](const pricing_engine::ZoneRecord& changed) { saved.push_back(changed); });
        dialog->show();
        QApplication::processEvents();
        return dialog;
    };

    ZoneEditDialog* dialog = open({{"name", "Оборот"}, {"width_mm", 12.5}, {"height_mm", 100.0}});
    EXPECT_EQ(dialog->windowTitle(), "Редактирование зоны");
    auto* name = dialog->findChild<QLineEdit*>("name_entry");
    EXPECT_EQ(name->text(), "Оборот");
    EXPECT_EQ(name->selectedText(), "Оборот");
    // Whole sizes are shown without decimals and others with two: 100.0 gives "100" and 12.5 gives
    // "12.50".
    EXPECT_EQ(dialog->findChild<QLineEdit*>("width_entry")->text(), "12.50");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("height_entry")->text(), "100");
    // Centred over the parent but never at a negative coordinate. A dialog 400 wide would start at
    // 100 + (1000 - 400) / 2 = 400.
    EXPECT_EQ(dialog->x(), std::max(0, main.x() + (main.width() - dialog->width()) / 2));
    EXPECT_EQ(dialog->y(), std::max(0, main.y() + (main.height() - dialog->height()) / 2));
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(saved.empty());

    // A zero is a number but no usable size, so it brings a warning; text that is no number brings
    // an error.
    const struct
    {
        const char* width;
        app::MessageKind kind;
        const char* text;
    } refused[] = {{"0", app::MessageKind::Warning, "Укажите размеры больше нуля."},
                   {"ширина", app::MessageKind::Error, "Ширина и высота должны быть числами."}};
    // A refusal must leave the dialog open and the callback uncalled. Messages are cleared in each
    // round so that the count of one belongs to that round.
    for (const auto& row : refused) {
        SCOPED_TRACE(row.width);
        m_messages.clear();
        dialog = open({{"name", "Зона 3"}, {"width_mm", 10.0}, {"height_mm", 10.0}});
        dialog->findChild<QLineEdit*>("width_entry")->setText(row.width);
        QTest::keyClick(dialog->findChild<QLineEdit*>("width_entry"), Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages.front().kind, row.kind);
        EXPECT_EQ(m_messages.front().title, "Редактирование зоны");
        EXPECT_EQ(m_messages.front().text, row.text);
        EXPECT_TRUE(saved.empty());
        dialog->close();
    }

    // An empty stored width is shown as "0". The save then takes a decimal comma, 7,5 becoming
    // 7.5, and replaces a blank name with "Зона 1" rather than going back to the old "Зона 3".
    dialog = open({{"name", "Зона 3"}, {"width_mm", ""}, {"height_mm", 10.0}});
    EXPECT_EQ(dialog->findChild<QLineEdit*>("width_entry")->text(), "0");
    name = dialog->findChild<QLineEdit*>("name_entry");
    name->setText("   ");
    dialog->findChild<QLineEdit*>("width_entry")->setText("7,5");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().value("name").toString(), "Зона 1");
    EXPECT_EQ(saved.front().value("width_mm").toDouble(), 7.5);
    EXPECT_EQ(saved.front().value("height_mm").toDouble(), 10.0);
}

TEST_F(EditorTest, DoubleClickOnAZoneRowOpensTheDialogForThatZone)
{
    make_editor();
    // double_click waits for the window to be exposed, so the editor has to be shown first.
    m_editor->show();
    choose_catalog("Прямая УФ - кружка");
    click("add_zone_button");
    auto* zones = find<QTreeWidget>("zones_tree");
    // The second row is used because a dialog that always opened the first zone would pass
    // unnoticed on row 0.
    double_click(zones, zones->topLevelItem(1));
    auto* dialog = open_dialog<ZoneEditDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("name_entry")->text(), "Зона 2");
    dialog->findChild<QLineEdit*>("height_entry")->setText("30");
    QTest::mouseClick(dialog->findChild<QPushButton*>("save_button"), Qt::LeftButton);
    EXPECT_EQ(zones->topLevelItem(1)->text(1), "100 x 30 мм");
    EXPECT_EQ(zones->currentItem(), zones->topLevelItem(1));
    EXPECT_EQ(text_of("height_entry"), "100") << "only the first zone feeds the size fields";
}

} // namespace
} // namespace editor_test
