#pragma once

#include "app/widgets/list_sort.h"
#include "store/price_list_store.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace app {
template <typename Entry> class CachedRowsModel;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// The "Прайс-лист" tab: the price rules by section with search, section filter and sortable
// columns, and the value and note of one rule edited at a time.
class PriceListFrame : public QWidget
{
    Q_OBJECT

public:
    // Column keys in display order.
    static const QStringList COLUMNS;
    static constexpr const char* ALL_SECTIONS = "все";

    explicit PriceListFrame(QWidget* parent);

    // Empties the search, shows every section and refreshes; the sort is kept.
    void clear_filters();
    // The sort column reverses its direction; another column becomes the sort column, descending
    // for the value and ascending for the rest.
    void sort_by_column(const QString& column);
    // Writes the edit fields into the selected rule (Enter in "Значение" too); a refresh keeps the
    // rule selected while it is listed.
    void save_rule();

    // ---- State ----
    // The rules in table order.
    QList<database::PriceRuleListRow> displayed_rules() const;
    std::optional<qint64> selected_rule_id() const { return m_selected_rule_id; }
    const QString& sort_column() const { return m_sort.column; }
    bool sort_descending() const { return m_sort.descending; }
    QTreeView* table() const { return m_table; }

    // A value in its shortest exact form with a decimal point: 700.0, 1.25.
    static QString _format_value(double value);
    // Positions of the rules of the section ("все": any) that match the search, sorted; `rules`
    // come in list order.
    static QList<int> _filter_and_sort(const QList<database::PriceRuleListRow>& rules, const QString& section,
                                       const QString& search, const QString& sort_column, bool descending);

public Q_SLOTS:
    // Rebuilds the sections, filters, sorts and redraws; the rules are read again first when the
    // data changed since the last read.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The section choices of the rules read, keeping the chosen one while it is still there.
    void _fill_sections();
    void _present();
    void _build();
    void _update_headings();
    void _on_row_selected();
    void _select_target_again();
    // The edit fields and "Сохранить" for the rule, or emptied and off without one. keep_typed:
    // texts the user changed since they were copied in stay.
    void _show_target(const database::PriceRuleListRow* rule, bool keep_typed = false);

    std::shared_ptr<const QList<database::PriceRuleListRow>> m_rules;
    quint64 m_read_version = 0;
    app::ListSort m_sort{"category", false};
    // The rule the edit fields belong to: the selected row, or none.
    std::optional<qint64> m_selected_rule_id;
    // The texts copied into the edit fields from that rule.
    QString m_filled_value;
    QString m_filled_note;

    QLineEdit* m_search_entry = nullptr;
    QComboBox* m_section_combo = nullptr;
    QPushButton* m_apply_button = nullptr;
    QPushButton* m_reset_button = nullptr;
    QTreeView* m_table = nullptr;
    app::CachedRowsModel<database::PriceRuleListRow>* m_model = nullptr;
    QLabel* m_count_label = nullptr;
    QLabel* m_rule_label = nullptr;
    QLineEdit* m_value_entry = nullptr;
    QLineEdit* m_note_entry = nullptr;
    QPushButton* m_save_button = nullptr;
};
