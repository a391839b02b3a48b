#pragma once

#include "app/widgets/list_sort.h"
#include "store/customers_list_store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class MainWindowInterface;
namespace app {
template <typename Entry> class CachedRowsModel;
}
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

// The "Клиенты" tab: the customer base with search and sortable columns, and the ways on from a
// customer to a new order, a new proposal or the customer's card.
class CustomersFrame : public QWidget
{
    Q_OBJECT

public:
    // Column keys in display order.
    static const QStringList COLUMNS;

    // main_window takes the new orders and proposals started here; may be null.
    CustomersFrame(QWidget* parent, MainWindowInterface* main_window);

    // Empties the search and refreshes; the sort is kept.
    void clear_search();
    // The sort column reverses its direction; another column becomes the sort column, ascending.
    void sort_by_column(const QString& column);
    void new_order_for_selected();
    void new_proposal_for_selected();
    void edit_selected_customer();

    // ---- State ----
    // The customers in table order.
    QList<database::CustomerListRow> displayed_customers() const;
    const QString& sort_column() const { return m_sort.column; }
    bool sort_descending() const { return m_sort.descending; }
    QTreeView* table() const { return m_table; }
    QMenu* context_menu() const { return m_context_menu; }

    // The discount as shown in its column: "12.5%", empty for 0.
    static QString _format_discount(double discount_percent);
    // Positions of the customers that match the search text (or, for a search written as a phone,
    // whose phone key holds its key), sorted; `customers` come in name order. Sort keys are kept in
    // `key_cache` by column.
    static QList<int> _filter_and_sort(const QList<database::CustomerListRow>& customers,
                                       const QString& search, const QString& sort_column, bool descending,
                                       QHash<QString, QStringList>& key_cache);

public Q_SLOTS:
    // Filters, sorts and redraws; the customers are read again first when the data changed since
    // the last read.
    void refresh();
    // Reads the customers again whatever the data version, then refreshes ("Обновить").
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build();
    void _read(bool always);
    void _present();
    void _update_headings();
    // The full record of the selected customer, or none after showing why.
    std::optional<database::Row> _selected_customer();
    void _warn(const QString& text);

    MainWindowInterface* m_main_window = nullptr;
    std::shared_ptr<const QList<database::CustomerListRow>> m_customers;
    quint64 m_read_version = 0;
    QHash<QString, QStringList> m_sort_keys;
    app::ListSort m_sort{"name", false};

    QLineEdit* m_search_entry = nullptr;
    QPushButton* m_search_button = nullptr;
    QPushButton* m_reset_button = nullptr;
    QTreeView* m_table = nullptr;
    app::CachedRowsModel<database::CustomerListRow>* m_model = nullptr;
    QMenu* m_context_menu = nullptr;
    QLabel* m_count_label = nullptr;
    QPushButton* m_refresh_button = nullptr;
    QPushButton* m_edit_button = nullptr;
    QPushButton* m_new_order_button = nullptr;
};
