#pragma once

#include "store/sql_values.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// "Выбор типового изделия": the catalog as a tree of folders and entries. Choosing an entry
// (double click, Enter or "Выбрать") writes its name into the editor's "Работа" field, runs the
// callback and closes; choosing a folder opens or closes it. Application-modal, deleted when closed; the
// caller shows it.
class CatalogPicker : public QDialog
{
    Q_OBJECT

public:
    // items: catalog entries with id, name, parent_id, is_folder, print_type, sort_order.
    CatalogPicker(QWidget* parent, const QList<database::Row>& items, QComboBox* variable,
                  std::function<void()> on_select = {});

    void select();

    QTreeWidget* tree() const { return m_tree; }

protected:
    // Enter in the tree chooses the current row, as "Выбрать" does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build_tree();
    void _add_children(QTreeWidgetItem* parent_row, qlonglong parent_key);
    void _select_current_entry();

    QList<database::Row> m_items;
    QPointer<QComboBox> m_variable;
    std::function<void()> m_on_select;
    QTreeWidget* m_tree = nullptr;
    QMultiHash<qlonglong, int> m_children; // parent key (0: top level) -> index into m_items
};
