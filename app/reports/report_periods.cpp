/*
 * Turns a named period and a given day into the period's first and last day, both belonging to it.
 */
#include "app/reports/report_periods.h"

namespace app {

namespace {

database::ReportPeriod months_from(const QDate& first_day, int months)
{
    // The last day is the day before the next stretch begins, so month lengths and leap years take
    // care of themselves: 01-02-2024 gives 01-03-2024, less one day 29-02-2024.
    return {first_day, first_day.addMonths(months).addDays(-1)};
}

} // namespace

database::ReportPeriod _report_period(ReportPeriodChoice choice, const QDate& today)
{
    const QDate month(today.year(), today.month(), 1);
    switch (choice) {
    case ReportPeriodChoice::ThisMonth:
        return months_from(month, 1);
    case ReportPeriodChoice::LastMonth:
        return months_from(month.addMonths(-1), 1);
    case ReportPeriodChoice::ThisQuarter:
        // Integer division finds the quarter's first month: for August (8 - 1) / 3 * 3 + 1 = 7, so
        // July.
        return months_from(QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1), 3);
    case ReportPeriodChoice::ThisYear:
        return months_from(QDate(today.year(), 1, 1), 12);
    case ReportPeriodChoice::LastYear:
        return months_from(QDate(today.year() - 1, 1, 1), 12);
    case ReportPeriodChoice::AllTime:
    case ReportPeriodChoice::Custom:
        break;
    }
    return {};
}

} // namespace app
