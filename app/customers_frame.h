#pragma once

#include "store/sql_values.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class App;
class QAbstractTableModel;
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

    CustomersFrame(QWidget* parent, App* app);

    // Empties the search and refreshes; the sort is kept.
    void clear_search();
    // The sort column reverses its direction; another column becomes the sort column, ascending.
    void sort_by_column(const QString& column);
    void new_order_for_selected();
    void new_proposal_for_selected();
    void edit_selected_customer();

    // ---- State ----
    const QList<database::Row>& displayed_customers() const { return m_displayed; }
    const QString& sort_column() const { return m_sort_column; }
    bool sort_descending() const { return m_sort_descending; }
    QTreeView* table() const { return m_table; }
    QMenu* context_menu() const { return m_context_menu; }

    // The discount as shown in its column: "12.5%", empty for 0.
    static QString _format_discount(double discount_percent);
    // The customers that match the search text, sorted; `customers` come in name order.
    static QList<database::Row> _filter_and_sort(const QList<database::Row>& customers, const QString& search,
                                                 const QString& sort_column, bool descending);

public Q_SLOTS:
    // Reloads, filters, sorts and redraws.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build();
    void _update_headings();
    // The full record of the selected customer, or none after showing why.
    std::optional<database::Row> _selected_customer();
    void _warn(const QString& text);

    App* m_app = nullptr;
    QList<database::Row> m_displayed;
    QString m_sort_column = "name";
    bool m_sort_descending = false;
    QHash<QString, QString> m_headings;

    QLineEdit* m_search_entry = nullptr;
    QPushButton* m_search_button = nullptr;
    QPushButton* m_reset_button = nullptr;
    QTreeView* m_table = nullptr;
    QAbstractTableModel* m_model = nullptr;
    QMenu* m_context_menu = nullptr;
    QLabel* m_count_label = nullptr;
    QPushButton* m_refresh_button = nullptr;
    QPushButton* m_edit_button = nullptr;
    QPushButton* m_new_order_button = nullptr;
};
