#pragma once

#include "store/reports_store.h"

#include <QDate>
#include <QString>

// The texts of the "Отчёты" tab: its figures, months and amounts as the tab and its workbook show them.
namespace app {

// One line per figure, in the order the tab shows them.
struct ReportFigureTexts
{
    QString orders;
    QString revenue;
    QString prepayment;
    QString balance;
    QString average;
    QString proposals;
    QString undated;
};

ReportFigureTexts _report_figure_texts(const database::ReportFigures& figures);
// The average order, none without orders.
std::optional<double> _report_average(const database::ReportFigures& figures);
// The share of proposals that became orders in whole percent, none without proposals.
std::optional<int> _report_accepted_percent(const database::ReportFigures& figures);

// "01-01-2027 – 31-01-2027"; an open end shows as "…".
QString _report_period_text(const database::ReportPeriod& period);
// "янв" on a chart of at most twelve months, "янв 26" on a longer one.
QString _report_month_label(const QDate& month, bool with_year);
// An amount on a chart's axis: whole roubles in groups of three digits ("1 250 000"), or with the
// decimals a small step needs.
QString _report_axis_amount(double value, int decimals);

} // namespace app
