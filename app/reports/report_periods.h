#pragma once

#include "store/reports_store.h"

#include <QDate>
#include <QStringList>

// The periods the "Отчёты" tab offers, as days of a calendar.
namespace app {

enum class ReportPeriodChoice
{
    ThisMonth,
    LastMonth,
    ThisQuarter,
    ThisYear,
    LastYear,
    AllTime,
    Custom,
};

// The choices' names in the order of ReportPeriodChoice.
inline const QStringList REPORT_PERIOD_NAMES{"Этот месяц",  "Прошлый месяц", "Этот квартал", "Этот год",
                                             "Прошлый год", "Весь период",   "Выбрать..."};

// Whole calendar months, quarters and years around `today`; all time has no ends. A custom period
// has its days from the fields: here it is all time.
database::ReportPeriod _report_period(ReportPeriodChoice choice, const QDate& today);

} // namespace app
