#pragma once

#include "store/reports_store.h"

#include <QHash>
#include <QImage>
#include <QStringList>
#include <QWidget>

class QAbstractBarSeries;
class QBarCategoryAxis;
class QBarSet;
class QHorizontalStackedBarSeries;
class QCategoryAxis;
class QChartView;

// The three charts of the "Отчёты" tab: revenue by month against the year before, revenue by print
// type, orders by status. Each bar tells its exact figure in a tooltip; the amount axes carry
// their labels in groups of three digits, as many as fit.
class ReportCharts : public QWidget
{
    Q_OBJECT

public:
    explicit ReportCharts(QWidget* parent);

    void show_report(const database::Report& report);
    // The three charts as they are drawn now, in one picture under the caption.
    QImage picture(const QString& caption);

    QChartView* monthly_view() const { return m_monthly; }
    QChartView* print_type_view() const { return m_print_types; }
    QChartView* status_view() const { return m_statuses; }
    // The text the bar's tooltip shows.
    QString tooltip_of(const QBarSet* set, int index) const;

private:
    // A chart's amount axis and what its labels are made from.
    struct AmountAxis
    {
        QCategoryAxis* axis = nullptr;
        double largest = 0.0;
        // Counts take whole steps only.
        bool whole = false;
        // Under the chart (the bars lie), rather than beside it.
        bool below = false;
        // The scale the labels show now; 0 steps for none yet.
        int steps = 0;
        double step = 0.0;
    };

    // Puts the series on the view's chart with its categories and an amount axis; lying bars have
    // the categories beside them and the amounts under them.
    void _add_bars(QChartView* view, QAbstractBarSeries* series, QBarCategoryAxis* categories, bool lying);
    void _show_months(const QList<database::ReportMonth>& months);
    void _show_print_types(const QList<database::ReportPrintType>& print_types);
    void _show_statuses(const QList<database::ReportStatus>& statuses);
    // Makes the series' bars tell their figures on hovering.
    void _watch_hover(QAbstractBarSeries* series);
    void _set_largest(QChartView* view, double largest);
    // As many labels on the view's amount axis as its plot has room for.
    void _fit_amount_axis(QChartView* view);
    // Wide enough that Qt does not cut the category labels beside the bars, tall enough for a line
    // each.
    void _keep_labels_whole(QChartView* view, const QStringList& labels) const;

    QChartView* m_monthly = nullptr;
    QChartView* m_print_types = nullptr;
    QChartView* m_statuses = nullptr;
    QBarSet* m_year_before = nullptr;
    QBarSet* m_revenue = nullptr;
    QBarCategoryAxis* m_month_axis = nullptr;
    QBarSet* m_print_type_revenue = nullptr;
    QBarCategoryAxis* m_print_type_axis = nullptr;
    QHorizontalStackedBarSeries* m_status_series = nullptr;
    QBarCategoryAxis* m_status_axis = nullptr;
    QHash<const QChartView*, AmountAxis> m_amount_axes;
    QHash<const QBarSet*, QStringList> m_tooltips;
};
