/*
 * Checks which first and last dates a period choice yields for a given day, both ends belonging to
 * the period. Today is passed in as an argument, so no result depends on the clock.
 */
#include "app/reports/report_periods.h"
#include "tests/test_support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using app::ReportPeriodChoice;

TEST(ReportPeriods, WholeMonthsQuartersAndYearsAroundToday)
{
    // The month rows pin down uneven lengths: from 31 March 2026 the last month must end on 28
    // February, while 10 February 2028 gives a month that runs to the 29th.
    const struct
    {
        const char* name;
        ReportPeriodChoice choice;
        QDate today;
        QDate from;
        QDate to;
    } cases[] = {
        {"this month, in a leap February", ReportPeriodChoice::ThisMonth, QDate(2028, 2, 10),
         QDate(2028, 2, 1), QDate(2028, 2, 29)},
        {"last month from January: the December before", ReportPeriodChoice::LastMonth, QDate(2027, 1, 3),
         QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {"last month from the 31st of March", ReportPeriodChoice::LastMonth, QDate(2026, 3, 31),
         QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {"the first quarter from its last day", ReportPeriodChoice::ThisQuarter, QDate(2026, 3, 31),
         QDate(2026, 1, 1), QDate(2026, 3, 31)},
        {"the fourth quarter from its first day", ReportPeriodChoice::ThisQuarter, QDate(2026, 10, 1),
         QDate(2026, 10, 1), QDate(2026, 12, 31)},
        {"this year", ReportPeriodChoice::ThisYear, QDate(2026, 6, 15), QDate(2026, 1, 1),
         QDate(2026, 12, 31)},
        {"last year", ReportPeriodChoice::LastYear, QDate(2027, 1, 1), QDate(2026, 1, 1),
         QDate(2026, 12, 31)},
        {"all time has no ends", ReportPeriodChoice::AllTime, QDate(2026, 6, 15), QDate(), QDate()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const database::ReportPeriod period = app::_report_period(row.choice, row.today);
        // For all time both dates are null, and two null dates compare equal in Qt.
        EXPECT_EQ(period.from, row.from);
        EXPECT_EQ(period.to, row.to);
    }
}

} // namespace
