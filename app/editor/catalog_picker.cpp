/*
 * Shows the catalog as a tree of folders and entries and writes the chosen entry's name into a
 * combo box. The constructor builds the widgets first, then fills the tree from the flat item list
 * by parent id, then marks the entry the combo box already names. Double click, Enter and the
 * select button all end in select(), which toggles a folder but takes an entry and closes the
 * dialog.
 */
#include "app/editor/catalog_picker.h"

#include "app/widgets/form_helpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ENTRY_INDEX_ROLE = Qt::UserRole;
// Set on column 0 of every row; select() and _select_current_entry() read it to tell folders from
// entries.
constexpr int IS_FOLDER_ROLE = Qt::UserRole + 1;
constexpr int VISIBLE_ROWS = 12;

// A null or non-numeric id becomes 0, the key that also stands for the top level.
qlonglong id_of(const QVariant& value)
{
    bool ok = false;
    const qlonglong id = value.toLongLong(&ok);
    return ok ? id : 0;
}

bool is_folder(const database::Row& entry)
{
    return entry.value("is_folder").toLongLong() != 0;
}

} // namespace

CatalogPicker::CatalogPicker(QWidget* parent, const QList<database::Row>& items, QComboBox* variable,
                             std::function<void()> on_select)
    : QDialog(parent), m_items(items), m_variable(variable), m_on_select(std::move(on_select))
{
    setObjectName("catalog_picker");
    setWindowTitle("Выбор типового изделия");
    setWindowModality(Qt::ApplicationModal);
    // The dialog deletes itself once closed, so it must be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 360);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("tree");
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({"Типовое изделие или работа", "Тип печати"});
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    // select() already toggles a folder on double click; the tree's own toggle would undo it.
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tree->setUniformRowHeights(true);
    int longest = 0;
    for (const database::Row& entry : m_items) {
        longest = std::max(longest, static_cast<int>(entry.value("name").toString().size()));
    }
    // Estimates 8 pixels per character within limits: 40 characters give 320, raised to 520; 100
    // give 800; 200 give 1600, cut to 1400.
    m_tree->setColumnWidth(0, std::clamp(longest * 8, 520, 1400));
    m_tree->setColumnWidth(1, 160);
    const int row_height = m_tree->fontMetrics().height() + 6;
    m_tree->setMinimumHeight(row_height * VISIBLE_ROWS + m_tree->header()->sizeHint().height());
    app::_bind_tree_mousewheel(m_tree);
    layout->addWidget(m_tree, 1);

    layout->addLayout(app::_select_cancel_buttons(this, [this] { select(); }));
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { select(); });
    // Key presses go to the focused tree, not to the dialog, so Enter has to be caught there.
    m_tree->installEventFilter(this);

    _build_tree();
    _select_current_entry();
}

bool CatalogPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            select();
            // Stops the event here, so that Enter is not handled a second time by the tree or the
            // dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CatalogPicker::_build_tree()
{
    // All ids are gathered before any parent is looked up, since a child may come before its
    // folder in the list.
    QSet<qlonglong> ids;
    for (const database::Row& entry : m_items) {
        ids.insert(id_of(entry.value("id")));
    }
    // An entry whose parent is not listed (an inactive folder, say) goes to the top level.
    for (int index = 0; index < m_items.size(); ++index) {
        const qlonglong parent = id_of(m_items[index].value("parent_id"));
        // With ids 1 and 2 listed, parent 1 files the entry under 1, while parent 9 or none files
        // it under 0.
        m_children.insert(parent != 0 && ids.contains(parent) ? parent : 0, index);
    }
    _add_children(nullptr, 0);
}

// Adds the children of one key and recurses into each folder; a null parent_row puts the rows at
// the top level.
void CatalogPicker::_add_children(QTreeWidgetItem* parent_row, qlonglong parent_key)
{
    QList<int> children = m_children.values(parent_key);
    // Folders come first, then sort_order, then name. The list position settles full ties, so
    // equal entries keep their order from m_items.
    std::sort(children.begin(), children.end(), [this](int left, int right) {
        const database::Row& a = m_items[left];
        const database::Row& b = m_items[right];
        if (is_folder(a) != is_folder(b)) {
            return is_folder(a);
        }
        const qlonglong order_a = a.value("sort_order").toLongLong();
        const qlonglong order_b = b.value("sort_order").toLongLong();
        if (order_a != order_b) {
            return order_a < order_b;
        }
        const QString name_a = a.value("name").toString();
        const QString name_b = b.value("name").toString();
        if (name_a != name_b) {
            return name_a < name_b;
        }
        return left < right;
    });
    QFont folder_font = m_tree->font();
    folder_font.setBold(true);
    folder_font.setPointSize(9);
    for (const int index : children) {
        const database::Row& entry = m_items[index];
        const bool folder = is_folder(entry);
        auto* row = parent_row != nullptr ? new QTreeWidgetItem(parent_row) : new QTreeWidgetItem(m_tree);
        row->setText(0, entry.value("name").toString());
        row->setText(1, folder ? QString() : entry.value("print_type").toString());
        row->setData(0, ENTRY_INDEX_ROLE, index);
        row->setData(0, IS_FOLDER_ROLE, folder);
        if (folder) {
            row->setFont(0, folder_font);
            row->setFont(1, folder_font);
            // A folder without a usable id must not recurse: key 0 would add the whole top level
            // beneath it, over and over.
            const qlonglong id = id_of(entry.value("id"));
            // A folder cannot hold itself; guard against a self-parent row all the same.
            if (id != 0 && id != parent_key) {
                _add_children(row, id);
            }
            row->setExpanded(true);
        }
    }
}

void CatalogPicker::_select_current_entry()
{
    if (m_variable == nullptr) {
        return;
    }
    const QString current = m_variable->currentText();
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
        QTreeWidgetItem* row = *it;
        // Matching goes by name, so among entries of the same name the first in tree order is
        // marked; a folder of that name is passed over.
        if (!row->data(0, IS_FOLDER_ROLE).toBool() && row->text(0) == current) {
            m_tree->setCurrentItem(row);
            m_tree->scrollToItem(row);
            return;
        }
    }
}

void CatalogPicker::select()
{
    QTreeWidgetItem* row = m_tree->currentItem();
    // A tree can have a current row that is not selected; only a selected one counts as a choice.
    if (row == nullptr || !row->isSelected()) {
        return;
    }
    if (row->data(0, IS_FOLDER_ROLE).toBool()) {
        row->setExpanded(!row->isExpanded());
        return;
    }
    const QString name = row->text(0);
    if (m_variable != nullptr) {
        // A listed name is chosen by index. For an unlisted one setCurrentText() fills the text of
        // an editable combo box, but leaves a non-editable one unchanged.
        const int index = m_variable->findText(name);
        if (index >= 0) {
            m_variable->setCurrentIndex(index);
        } else {
            m_variable->setCurrentText(name);
        }
    }
    // Runs after the combo box is updated, so the callback can read the new choice from it, and
    // before the dialog closes.
    if (m_on_select) {
        m_on_select();
    }
    accept();
}
