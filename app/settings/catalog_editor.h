#pragma once

#include "store/sql_values.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The "Справочник" page of the settings: the catalog tree of folders and items with the form that
// creates, changes, hides and deletes entries. The edit target and the form survive refreshes.
class CatalogEditor : public QWidget
{
    Q_OBJECT

public:
    // Opens the mockup template editor: (parent, item id, item name, called after its changes).
    using TemplateEditorFunction = std::function<void(QWidget* parent, qint64 item_id, const QString& name,
                                                      std::function<void()> changed)>;

    static constexpr const char* ROOT_LABEL = "Корень";
    static constexpr const char* TITLE = "Типовые изделия";
    static constexpr const char* FOLDER_HINT =
        "Папка нужна только для группировки изделий. В заказах и КП она не выбирается.";
    static constexpr int MAX_LISTED_LINES = 12;

    // refresh_settings rereads the whole settings tab (which calls show_entries back).
    CatalogEditor(QWidget* parent, std::function<void()> refresh_settings);

    // Installed by the main window once the template editor exists; without one the button only logs.
    static void set_template_editor_function(TemplateEditorFunction function);

    // The catalog part of the settings refresh: rebuilds the tree and the folder choices from all entries.
    void show_entries(const QList<database::Row>& entries);
    bool shows_hidden() const;

    std::optional<qint64> edit_target() const { return m_edit_target; }
    // Folder choices in their order: label and folder id (invalid for the top level).
    const QList<QPair<QString, QVariant>>& parent_options() const { return m_parent_options; }

    void _refresh_catalog_parent_options(const QList<database::Row>& entries);
    QString _catalog_parent_label(const QVariant& parent_id) const;
    QVariant _selected_catalog_parent_for_new() const;

public Q_SLOTS:
    void select_catalog_item();
    void apply_catalog_method();
    void new_catalog_item();
    void new_catalog_folder();
    // False when a check refused it or the store failed.
    bool save_catalog_item();
    void toggle_catalog_item();
    void open_template_editor();
    void delete_catalog_item();

private:
    void _build();
    void _reset_form(bool folder);
    void _fill_tree(const QList<database::Row>& entries);
    QVariant _chosen_parent_id() const;
    QString _usage_text(qint64 id) const;
    QString _children_text(qint64 id) const;
    std::optional<database::Row> _read_entry(qint64 id) const;

    std::function<void()> m_refresh_settings;
    QList<database::Row> m_entries;
    QList<QPair<QString, QVariant>> m_parent_options;
    std::optional<qint64> m_edit_target;
    bool m_form_is_folder = false;
    QString m_price_rule_code;

    QCheckBox* m_show_hidden = nullptr;
    QTreeWidget* m_catalog_tree = nullptr;
    QLineEdit* m_catalog_name = nullptr;
    QComboBox* m_catalog_parent = nullptr;
    QComboBox* m_catalog_print_type = nullptr;
    QComboBox* m_catalog_method = nullptr;
    QLineEdit* m_catalog_price = nullptr;
    QComboBox* m_catalog_surface = nullptr;
    QLineEdit* m_catalog_sort_order = nullptr;
    QLineEdit* m_catalog_note = nullptr;
    QCheckBox* m_catalog_multiple_zones = nullptr;
    QCheckBox* m_catalog_mockup = nullptr;
    QCheckBox* m_catalog_active = nullptr;
    QLabel* m_catalog_hint = nullptr;
    QPushButton* m_new_item_button = nullptr;
    QPushButton* m_save_item_button = nullptr;
    QPushButton* m_toggle_item_button = nullptr;
    QPushButton* m_template_button = nullptr;
    QPushButton* m_new_folder_button = nullptr;
    QPushButton* m_delete_item_button = nullptr;
};
