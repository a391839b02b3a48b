#pragma once

#include "app/reports/report_periods.h"
#include "app/widgets/list_sort.h"
#include "store/reports_store.h"

#include <QWidget>

#include <memory>
#include <optional>

class MainWindowInterface;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class ReportCharts;
class ReportCustomersModel;

// The "Отчёты" tab: a period's takings, debts, print types, customers and proposals, as figures,
// charts and two customer tables, with the workbook and the picture of them.
class ReportsFrame : public QWidget
{
    Q_OBJECT

public:
    // main_window opens the orders list of a customer; may be null.
    ReportsFrame(QWidget* parent, MainWindowInterface* main_window);
    ~ReportsFrame() override;

    const database::Report& report() const { return m_report; }
    ReportCharts* charts() const { return m_charts; }
    // How many times the sums were read from the database.
    int reads() const { return m_reads; }

    // Writes the report's workbook, or the picture of its charts, into the exports folder.
    void save_workbook();
    void save_picture();

public Q_SLOTS:
    // Shows the chosen period; the sums are read again first only when the data changed since the
    // last read (or were never read).
    void refresh();
    // Reads the sums again whatever the data version, then shows the period ("Обновить").
    void reload();

protected:
    // The first showing reads the sums, so that building the window reads nothing.
    void showEvent(QShowEvent* event) override;

private:
    void _build();
    QWidget* _build_period_row(QWidget* parent);
    QWidget* _build_figures(QWidget* parent);
    QWidget* _build_tables(QWidget* parent);
    QTreeView* _customer_table(QWidget* parent, ReportCustomersModel* model, const char* name);
    void _read_if_changed(bool always);
    // The period chosen now; none (and a warning) when a typed date cannot be read.
    std::optional<database::ReportPeriod> _chosen_period();
    void _period_chosen(int index);
    void _present();
    using CustomerRows = std::shared_ptr<const QList<database::ReportCustomer>>;
    void _show_table(ReportCustomersModel* model, const CustomerRows& rows, const app::ListSort& sort);
    void _sort_table(ReportCustomersModel* model, app::ListSort& sort, int section);
    void _fit_top_view();
    void _open_customer_orders(const ReportCustomersModel* model, int row);
    // The one message about a saved file.
    void _show_saved(const QString& path);

    MainWindowInterface* m_main_window = nullptr;
    std::shared_ptr<const database::ReportSource> m_source;
    quint64 m_read_version = 0;
    int m_reads = 0;
    database::Report m_report;
    // The period as asked when m_report was made (all time has no ends here, unlike the report's).
    std::optional<database::ReportPeriod> m_shown_period;
    std::shared_ptr<const QList<database::ReportCustomer>> m_top_rows;
    std::shared_ptr<const QList<database::ReportCustomer>> m_debtor_rows;
    // The read the debtors' table shows.
    std::shared_ptr<const database::ReportSource> m_debtors_read;
    app::ListSort m_top_sort{"revenue", true};
    app::ListSort m_debtor_sort{"balance", true};

    QComboBox* m_period_combo = nullptr;
    QWidget* m_custom_range = nullptr;
    QLineEdit* m_from_date_entry = nullptr;
    QLineEdit* m_to_date_entry = nullptr;
    QPushButton* m_refresh_button = nullptr;
    QPushButton* m_save_workbook_button = nullptr;
    QPushButton* m_save_picture_button = nullptr;
    QLabel* m_orders_label = nullptr;
    QLabel* m_revenue_label = nullptr;
    QLabel* m_prepayment_label = nullptr;
    QLabel* m_balance_label = nullptr;
    QLabel* m_average_label = nullptr;
    QLabel* m_proposals_label = nullptr;
    QLabel* m_undated_label = nullptr;
    ReportCharts* m_charts = nullptr;
    QTreeView* m_top_view = nullptr;
    QTreeView* m_debtors_view = nullptr;
    ReportCustomersModel* m_top_model = nullptr;
    ReportCustomersModel* m_debtors_model = nullptr;
};
