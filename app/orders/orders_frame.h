#pragma once

#include "app/orders/orders_list_rules.h"
#include "app/widgets/cached_rows_model.h"
#include "app/widgets/list_sort.h"
#include "support/usage_telemetry.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class MainWindowInterface;
namespace app {
class OrdersReadAhead;
}
class OrdersTableModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

// The "Список заказов" tab: every saved order with search, filters, sorting by heading click,
// colours by status and due date, totals, and the actions on the selected order.
class OrdersFrame : public QWidget
{
    Q_OBJECT

public:
    // main_window opens orders for editing and reports usage; may be null.
    OrdersFrame(QWidget* parent, MainWindowInterface* main_window);
    ~OrdersFrame() override;

    // Reads the orders on a thread of its own while the window waits for the user; the first
    // showing takes them if the database is still as read. Nothing when already read.
    void read_ahead();
    // True while a read made ahead is not yet taken.
    bool reading_ahead() const { return m_ahead != nullptr; }
    // True when that read is done but not yet taken.
    bool read_ahead_done() const;

    // Replaces where usage events go (tests); by default the main window's reporter.
    void set_track_function(usage_telemetry::Tracker track) { m_track = std::move(track); }

    void clear_filters();
    // Only the customer's orders, whatever their status and date; the name goes into the search
    // field, and editing it or "Сбросить" shows every customer's again.
    void show_customer_orders(qint64 customer_id, const QString& name);
    // The current column reverses the direction; another column starts in its own direction.
    void sort_by_column(const QString& column);
    void open_blank();
    // The selected order's form as PDF in the exports folder.
    void save_pdf();
    void edit_selected_order();
    void set_selected_status(const QString& status);

    const QString& sort_column() const { return m_sort.column; }
    bool sort_descending() const { return m_sort.descending; }
    OrdersTableModel* model() const { return m_model; }
    // Order ids in table row order.
    const QList<qint64>& row_ids() const { return m_row_ids; }
    app::OrdersFilter current_filter() const;
    // The right button's menu on a row: the row's actions as the buttons below the list do them.
    QMenu* context_menu() const { return m_context_menu; }

public Q_SLOTS:
    // Filters, sorts and redraws the table, the sort marker and the totals line; the orders are
    // read again first when the data changed since the last read (or were never read).
    void refresh();
    // Reads the orders again whatever the data version, then refreshes ("Обновить").
    void reload();

protected:
    // The first showing reads the orders, so that building the window reads nothing.
    void showEvent(QShowEvent* event) override;

private:
    void _read_if_changed(bool always);
    void _clear_cache();
    // Waits for the read made ahead and keeps its orders unless something was read since.
    void _take_read_ahead();
    // Puts the order as stored now in place of its cached entry (at `position` in the cache).
    // False when it is gone, and the cache is then to be read whole.
    bool _reread_entry(int position);
    // Reads only the orders changed since the cached read and puts them in; false when the cache
    // has no change number to go from or the orders were emptied whole, and is then to be read whole.
    bool _merge_changes();
    // Filters and sorts the cached orders into the table; reads nothing unless never read.
    void _present();
    void _build();
    QWidget* _build_filters(QWidget* parent);
    QWidget* _build_table(QWidget* parent);
    QWidget* _build_actions(QWidget* parent);
    void _build_context_menu();
    // The status buttons with the status each sets.
    QList<std::pair<QPushButton*, const char*>> _status_buttons() const;
    void _update_headings();
    std::optional<int> _selected_row() const;
    std::optional<qint64> _selected_order_id() const;

    MainWindowInterface* m_main_window = nullptr;
    usage_telemetry::Tracker m_track;

    app::ListSort m_sort{"date", true};
    QList<qint64> m_row_ids;
    std::shared_ptr<QList<app::OrderListEntry>> m_entries;
    // The text shapes of m_entries when they came with the read, until the model takes them.
    app::RowShapes m_entries_shapes;
    std::unique_ptr<app::OrdersReadAhead> m_ahead;
    // The data version the cached orders were read at; meaningful only while m_entries is set.
    quint64 m_read_version = 0;
    // The change number the cached orders hold everything up to; 0: unknown.
    qint64 m_change_seq = 0;
    quint64 m_change_generation = 0;
    // Whether the table was ever filled (the first showing fills it).
    bool m_presented = false;
    app::OrderListKeys m_keys;
    std::optional<qint64> m_customer_id;

    QLineEdit* m_search_entry = nullptr;
    QComboBox* m_status_combo = nullptr;
    QLineEdit* m_from_date_entry = nullptr;
    QLineEdit* m_to_date_entry = nullptr;
    QPushButton* m_apply_button = nullptr;
    QPushButton* m_reset_button = nullptr;
    QTreeView* m_orders_view = nullptr;
    OrdersTableModel* m_model = nullptr;
    QLabel* m_totals_label = nullptr;
    QPushButton* m_refresh_button = nullptr;
    QPushButton* m_open_blank_button = nullptr;
    QPushButton* m_save_pdf_button = nullptr;
    QPushButton* m_edit_button = nullptr;
    QPushButton* m_in_work_button = nullptr;
    QPushButton* m_ready_button = nullptr;
    QPushButton* m_issued_button = nullptr;
    QPushButton* m_cancelled_button = nullptr;
    QMenu* m_context_menu = nullptr;
};
