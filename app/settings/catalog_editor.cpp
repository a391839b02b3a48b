/*
 * Builds the catalog page and turns a flat list of database rows into two views: the tree and the
 * form's folder choices. Rows arrive through show_entries, which keeps them in m_entries, refills
 * the tree and then the folder list. A tree row carries its entry id and m_parent_options pairs a
 * path label with a folder id, so a selection or a chosen label can be turned back into an id. A
 * refill leaves the edit target alone and keeps the chosen folder by its label.
 */
#include "app/settings/catalog_editor.h"

#include "app/widgets/entry_limits.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "pricing/catalog_method.h"
#include "pricing/item_enums.h"
#include "store/catalog_store.h"
#include "store/text_limits.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace {

constexpr int PAGE_MARGIN = 8;
// Used for the tree's minimum height, not as a limit on how many rows it holds.
constexpr int TREE_ROWS = 8;
// The form rows are laid out on grid columns 0 to 9; the first row, for example, spans 3 + 2 + 2 +
// 2 + 1 = 10.
constexpr int FORM_COLUMNS = 10;
const char* const HINT_COLOR = "#52616b";
const char* const HIDDEN_COLOR = "#7c8790";
constexpr int FOLDER_FONT_SIZE = 9;

// One column of the tree. The heading is a UTF-8 literal and has to go through QString::fromUtf8.
struct TreeColumn
{
    const char* heading;
    int width;
};

// The order is shared with _fill_tree, which lists the cell texts by position. A column added or
// moved here needs the same change in both text lists there.
constexpr TreeColumn TREE_COLUMNS[] = {
    {"Название", 330},    {"Тип печати", 150}, {"Способ расчёта", 190}, {"Цена", 90},
    {"Поверхность", 120}, {"Зоны", 70},        {"Визуализация", 100},   {"Активно", 70},
};
// Zero-based position of "Цена" in TREE_COLUMNS; it has to follow that column when the order
// changes.
constexpr int PRICE_COLUMN = 3;

// Flags are stored as 0 or 1. A null converts to 0 and so reads as "нет".
QString yes_no(const QVariant& flag)
{
    return flag.toLongLong() != 0 ? QStringLiteral("да") : QStringLiteral("нет");
}

bool is_folder(const database::Row& entry)
{
    return entry.value("is_folder").toLongLong() != 0;
}

// A null flag counts as 0, which makes the entry hidden.
bool is_active(const database::Row& entry)
{
    return entry.value("is_active").toLongLong() != 0;
}

// Folders first, then sort order, then name by character code.
bool entry_before(const database::Row& a, const database::Row& b)
{
    // The folder flag outranks the sort order: a folder with sort order 9 still comes before an
    // item with sort order 1.
    if (is_folder(a) != is_folder(b)) {
        return is_folder(a);
    }
    const qint64 sort_a = a.value("sort_order").toLongLong();
    const qint64 sort_b = b.value("sort_order").toLongLong();
    if (sort_a != sort_b) {
        return sort_a < sort_b;
    }
    // Equal names make neither entry smaller, so the stable sorts that use this keep such entries
    // in the order they came in.
    return a.value("name").toString() < b.value("name").toString();
}

} // namespace

// refresh_settings must hold a callable: it is invoked without a test for an empty function, and
// calling an empty std::function throws.
CatalogEditor::CatalogEditor(QWidget* parent, std::function<void()> refresh_settings)
    : QWidget(parent), m_refresh_settings(std::move(refresh_settings))
{
    setObjectName("catalog_editor");
    _build();
    // Writes into the widgets, so it has to follow _build. With m_entries still empty, the top
    // level is the one folder choice until show_entries runs.
    _reset_form(false);
}

// Read straight from the checkbox, so there is no second copy of the setting to keep in step.
bool CatalogEditor::shows_hidden() const
{
    return m_show_hidden->isChecked();
}

// Creates the widgets, then names them, then connects them. With the connections last, filling the
// fields here cannot call a slot on a half-built form.
void CatalogEditor::_build()
{
    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);
    auto* frame = new QGroupBox(QStringLiteral("Типовые изделия и работы"), this);
    auto* frame_layout = new QVBoxLayout(frame);
    page_layout->addWidget(frame);

    m_show_hidden = new QCheckBox(QStringLiteral("Показывать скрытые"), frame);
    m_show_hidden->setObjectName("show_hidden");
    frame_layout->addWidget(m_show_hidden);

    m_catalog_tree = new QTreeWidget(frame);
    m_catalog_tree->setObjectName("catalog_tree");
    QStringList headings;
    for (const TreeColumn& column : TREE_COLUMNS) {
        headings.append(QString::fromUtf8(column.heading));
    }
    m_catalog_tree->setHeaderLabels(headings);
    m_catalog_tree->setUniformRowHeights(true);
    // The selection readers take the first selected row alone, so a multiple selection would be
    // partly ignored.
    m_catalog_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_catalog_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_catalog_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QList<int> widths;
    for (const TreeColumn& column : TREE_COLUMNS) {
        widths.append(column.width);
    }
    app::_fit_list_columns(m_catalog_tree, widths, {PRICE_COLUMN}, 0);
    // Room for the eight rows plus two more lines and 8 pixels: a font height of 16 gives 10 * 16
    // + 8 = 168.
    m_catalog_tree->setMinimumHeight(m_catalog_tree->fontMetrics().height() * (TREE_ROWS + 2) + 8);
    app::_bind_tree_mousewheel(m_catalog_tree);
    frame_layout->addWidget(m_catalog_tree, 1);

    auto* form = new QWidget(frame);
    QGridLayout* grid = app::_form_grid(form);
    // Equal stretch shares spare width evenly, so a field's width follows from its column span.
    for (int column = 0; column < FORM_COLUMNS; ++column) {
        grid->setColumnStretch(column, 1);
    }
    frame_layout->addWidget(form);

    m_catalog_name = app::_labeled_entry(grid, QStringLiteral("Название"), 0, 0, 3);
    entry_limits::limit_typing(m_catalog_name, database::TEXT_LIMIT_NAME);
    // Starts without choices; _refresh_catalog_parent_options fills it, since the choices depend
    // on the entries and on the edit target.
    m_catalog_parent = app::_labeled_combo(grid, QStringLiteral("Папка"), {}, 0, 3, 2);
    m_catalog_print_type =
        app::_labeled_combo(grid, QStringLiteral("Тип"), pricing_engine::PRINT_TYPES, 0, 5, 2);
    m_catalog_method =
        app::_labeled_combo(grid, QStringLiteral("Способ"), pricing_engine::CALC_METHODS, 0, 7, 2);
    m_catalog_price = app::_labeled_entry(grid, QStringLiteral("Цена"), 0, 9);
    entry_limits::limit_typing(m_catalog_price, database::TEXT_LIMIT_NUMBER);

    m_catalog_surface =
        app::_labeled_combo(grid, QStringLiteral("Поверхность"), pricing_engine::SURFACE_TYPES, 1, 0, 2);
    m_catalog_sort_order = app::_labeled_entry(grid, QStringLiteral("Сорт."), 1, 2);
    entry_limits::limit_typing(m_catalog_sort_order, database::TEXT_LIMIT_NUMBER);
    m_catalog_note = app::_labeled_entry(grid, QStringLiteral("Примечание"), 1, 3, 4);
    m_catalog_multiple_zones = new QCheckBox(QStringLiteral("Несколько зон нанесения"), form);
    grid->addWidget(m_catalog_multiple_zones, 1, 7, 1, 3, Qt::AlignBottom);

    m_catalog_mockup = new QCheckBox(QStringLiteral("Визуализация изделия"), form);
    grid->addWidget(m_catalog_mockup, 2, 0, 1, 2);
    m_catalog_hint = new QLabel(form);
    m_catalog_hint->setWordWrap(true);
    m_catalog_hint->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromUtf8(HINT_COLOR)));
    grid->addWidget(m_catalog_hint, 2, 2, 1, 3);
    m_catalog_active = new QCheckBox(QStringLiteral("Активно"), form);
    grid->addWidget(m_catalog_active, 2, 5);
    m_new_item_button = app::_named_button(QStringLiteral("Новая"), "new_item_button", form);
    m_save_item_button = app::_named_button(QStringLiteral("Сохранить"), "save_item_button", form);
    // The caption is a starting value: loading an entry or resetting the form sets it to match the
    // active flag.
    m_toggle_item_button = app::_named_button(QStringLiteral("Скрыть"), "toggle_item_button", form);
    m_template_button = app::_named_button(QStringLiteral("Настроить макет"), "template_button", form);
    grid->addWidget(m_new_item_button, 2, 6);
    grid->addWidget(m_save_item_button, 2, 7);
    grid->addWidget(m_toggle_item_button, 2, 8);
    grid->addWidget(m_template_button, 2, 9);
    m_new_folder_button = app::_named_button(QStringLiteral("Новая папка"), "new_folder_button", form);
    m_delete_item_button = app::_named_button(QStringLiteral("Удалить"), "delete_item_button", form);
    grid->addWidget(m_new_folder_button, 3, 6);
    grid->addWidget(m_delete_item_button, 3, 8);

    // Each box as wide as its longest choice rather than a fixed count of characters: the four
    // boxes of a row then fit the settings page of the smallest window.
    for (QComboBox* combo : {m_catalog_parent, m_catalog_print_type, m_catalog_method, m_catalog_surface}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMinimumContentsLength(0);
    }

    // The list copies the pointers as they are now, so it has to stand after the last field is
    // created; a null one would crash in the loop below.
    const QList<std::pair<QWidget*, const char*>> names = {
        {m_catalog_name, "catalog_name"},
        {m_catalog_parent, "catalog_parent"},
        {m_catalog_print_type, "catalog_print_type"},
        {m_catalog_method, "catalog_method"},
        {m_catalog_price, "catalog_price"},
        {m_catalog_surface, "catalog_surface"},
        {m_catalog_sort_order, "catalog_sort_order"},
        {m_catalog_note, "catalog_note"},
        {m_catalog_multiple_zones, "catalog_multiple_zones"},
        {m_catalog_mockup, "catalog_mockup"},
        {m_catalog_active, "catalog_active"},
        {m_catalog_hint, "catalog_hint"},
    };
    for (const auto& [widget, name] : names) {
        widget->setObjectName(QString::fromUtf8(name));
    }

    // Both ways of the switch need a refill, because hidden entries are left out of the tree while
    // it is built rather than hidden in it.
    connect(m_show_hidden, &QCheckBox::toggled, this, [this] { m_refresh_settings(); });
    connect(m_catalog_tree, &QTreeWidget::itemSelectionChanged, this, &CatalogEditor::select_catalog_item);
    // activated is emitted for a user's choice and not for setCurrentIndex, so code that sets the
    // method neither triggers this slot nor makes it call itself.
    connect(m_catalog_method, &QComboBox::activated, this, &CatalogEditor::apply_catalog_method);
    connect(m_new_item_button, &QPushButton::clicked, this, &CatalogEditor::new_catalog_item);
    connect(m_new_folder_button, &QPushButton::clicked, this, &CatalogEditor::new_catalog_folder);
    connect(m_save_item_button, &QPushButton::clicked, this, &CatalogEditor::save_catalog_item);
    connect(m_toggle_item_button, &QPushButton::clicked, this, &CatalogEditor::toggle_catalog_item);
    connect(m_template_button, &QPushButton::clicked, this, &CatalogEditor::open_template_editor);
    connect(m_delete_item_button, &QPushButton::clicked, this, &CatalogEditor::delete_catalog_item);
}

// Expects hidden entries in the list too: the tree filters them itself, while the folder choices
// offer hidden folders as well.
void CatalogEditor::show_entries(const QList<database::Row>& entries)
{
    m_entries = entries;
    _fill_tree(entries);
    _refresh_catalog_parent_options(entries);
}

void CatalogEditor::_fill_tree(const QList<database::Row>& entries)
{
    // Clearing drops the selection. With the tree's signals blocked, that does not reach
    // select_catalog_item, and the form stays as the user left it.
    const QSignalBlocker blocker(m_catalog_tree);
    m_catalog_tree->clear();

    const bool show_hidden = shows_hidden();
    QList<database::Row> shown;
    QSet<qint64> shown_ids;
    for (const database::Row& entry : entries) {
        if (show_hidden || is_active(entry)) {
            shown.append(entry);
            shown_ids.insert(entry.value("id").toLongLong());
        }
    }
    // Children of a parent that is not shown go to the top level (key 0; ids start at 1).
    QHash<qint64, QList<database::Row>> children;
    for (const database::Row& entry : shown) {
        const QVariant parent = entry.value("parent_id");
        const qint64 parent_id = parent.isNull() ? 0 : parent.toLongLong();
        // With hidden entries off, an item 7 inside a hidden folder 5 finds no 5 among the shown
        // ids and is filed under 0. A null parent has become 0 already and ends up there as well.
        children[shown_ids.contains(parent_id) ? parent_id : 0].append(entry);
    }
    // Siblings are sorted within their own list; the nesting comes from the recursion below.
    for (auto& list : children) {
        std::stable_sort(list.begin(), list.end(), entry_before);
    }

    QFont folder_font = m_catalog_tree->font();
    folder_font.setBold(true);
    folder_font.setPointSize(FOLDER_FONT_SIZE);
    const QBrush hidden_brush{QColor(QString::fromUtf8(HIDDEN_COLOR))};

    // A std::function because the lambda has to call itself by name. It captures locals by
    // reference and so must not outlive this call.
    std::function<void(qint64, QTreeWidgetItem*)> add_children = [&](qint64 parent_id,
                                                                     QTreeWidgetItem* parent) {
        // value() gives an empty list for a folder without children and inserts nothing, unlike
        // operator[], so the hash does not change during the recursion.
        for (const database::Row& entry : children.value(parent_id)) {
            const qint64 id = entry.value("id").toLongLong();
            QStringList texts;
            if (is_folder(entry)) {
                texts = {entry.value("name").toString(),
                         QString(),
                         QStringLiteral("Папка"),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         yes_no(entry.value("is_active"))};
            } else {
                // A price of zero leaves the cell blank; 12.5 is shown as "12.50".
                const double price = pricing_engine::_catalog_fixed_price(entry);
                texts = {entry.value("name").toString(),
                         entry.value("print_type").toString(),
                         pricing_engine::_guess_catalog_calc_method(entry),
                         price == 0.0 ? QString() : QString::number(price, 'f', 2),
                         entry.value("default_surface_type").toString(),
                         yes_no(entry.value("allow_multiple_zones")),
                         yes_no(entry.value("allow_mockup")),
                         yes_no(entry.value("is_active"))};
            }
            // A parent item takes ownership in the constructor. A top-level item has no owner
            // until addTopLevelItem hands it to the tree.
            auto* item = parent != nullptr ? new QTreeWidgetItem(parent, texts) : new QTreeWidgetItem(texts);
            if (parent == nullptr) {
                m_catalog_tree->addTopLevelItem(item);
            }
            // The link from a row back to its entry: the selection readers take the id from column
            // 0 under this role.
            item->setData(0, Qt::UserRole, id);
            // Font and colour belong to a single cell of a tree item, so the whole row has to be
            // walked.
            for (int column = 0; column < item->columnCount(); ++column) {
                if (is_folder(entry)) {
                    item->setFont(column, folder_font);
                }
                if (!is_active(entry)) {
                    item->setForeground(column, hidden_brush);
                }
            }
            if (is_folder(entry)) {
                add_children(id, item);
            }
        }
    };
    add_children(0, nullptr);
    // clear() also discarded which folders were open, so a refill shows the tree fully expanded.
    m_catalog_tree->expandAll();
}

// Flattens the folder tree into path labels, depth first. A folder "Кружки" inside "Сувениры"
// becomes "Сувениры / Кружки" and follows its parent in the list. Depends on m_edit_target, so
// callers set or clear the target first.
void CatalogEditor::_refresh_catalog_parent_options(const QList<database::Row>& entries)
{
    QHash<qint64, QList<database::Row>> folders;
    for (const database::Row& entry : entries) {
        if (is_folder(entry)) {
            const QVariant parent = entry.value("parent_id");
            folders[parent.isNull() ? 0 : parent.toLongLong()].append(entry);
        }
    }
    for (auto& list : folders) {
        std::stable_sort(list.begin(), list.end(), entry_before);
    }

    // The top level stands first and has an invalid id. Index 0 is therefore the fallback when a
    // former choice is gone.
    m_parent_options = {{QString::fromUtf8(ROOT_LABEL), QVariant()}};
    // The edit target and everything below it stay out, so no folder can move into itself.
    QSet<qint64> visited;
    std::function<void(qint64, const QString&)> walk = [&](qint64 parent_id, const QString& prefix) {
        for (const database::Row& folder : folders.value(parent_id)) {
            const qint64 id = folder.value("id").toLongLong();
            // Skipping a folder also skips the walk into it: while folder 1 is edited, its
            // subfolder 2 is not offered either. The visited set keeps an id from being listed or
            // walked twice.
            if ((m_edit_target && *m_edit_target == id) || visited.contains(id)) {
                continue;
            }
            visited.insert(id);
            const QString name = folder.value("name").toString();
            const QString label = prefix.isEmpty() ? name : prefix + " / " + name;
            m_parent_options.append({label, id});
            walk(id, label);
        }
    };
    walk(0, QString());

    // Read before clear() empties the box. The choice is restored by its text, so a folder whose
    // path has changed falls back to the top level.
    const QString current = m_catalog_parent->currentText();
    QStringList labels;
    for (const auto& option : m_parent_options) {
        labels.append(option.first);
    }
    const QSignalBlocker blocker(m_catalog_parent);
    m_catalog_parent->clear();
    m_catalog_parent->addItems(labels);
    const int index = labels.indexOf(current);
    m_catalog_parent->setCurrentIndex(index >= 0 ? index : 0);
}

// Turns a folder id into its label in the current choices. A null id, or one that is not among
// them, gives the top-level label, so call it after the choices are refreshed.
QString CatalogEditor::_catalog_parent_label(const QVariant& parent_id) const
{
    if (!parent_id.isNull() && parent_id.isValid()) {
        for (const auto& option : m_parent_options) {
            if (option.second.isValid() && option.second.toLongLong() == parent_id.toLongLong()) {
                return option.first;
            }
        }
    }
    return QString::fromUtf8(ROOT_LABEL);
}

// Suggests where a new entry goes: into the selected folder, or beside the selected item. An item
// with parent_id 5 gives 5; no selection gives an invalid value, the top level. Looks in
// m_entries, so that list has to match the tree.
QVariant CatalogEditor::_selected_catalog_parent_for_new() const
{
    const QList<QTreeWidgetItem*> selected = m_catalog_tree->selectedItems();
    if (selected.isEmpty()) {
        return {};
    }
    const qint64 id = selected.first()->data(0, Qt::UserRole).toLongLong();
    for (const database::Row& entry : m_entries) {
        if (entry.value("id").toLongLong() == id) {
            if (is_folder(entry)) {
                return id;
            }
            const QVariant parent = entry.value("parent_id");
            return parent.isNull() ? QVariant() : QVariant(parent.toLongLong());
        }
    }
    return {};
}

// The reverse of _catalog_parent_label, matched by text. The top-level label and a label without a
// match both give an invalid value.
QVariant CatalogEditor::_chosen_parent_id() const
{
    const QString label = m_catalog_parent->currentText();
    for (const auto& option : m_parent_options) {
        if (option.first == label) {
            return option.second;
        }
    }
    return {};
}
