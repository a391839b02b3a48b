#pragma once

#include "documents/excel_export.h"
#include "store/reports_store.h"

#include <QList>
#include <QString>

// What "Сохранить в Excel" and "Сохранить картинку" write.
namespace app {

inline const QString REPORT_FIGURES_SHEET = QStringLiteral("Показатели");
inline const QString REPORT_TOP_CUSTOMERS_SHEET = QStringLiteral("Лучшие клиенты");
inline const QString REPORT_DEBTORS_SHEET = QStringLiteral("Должники");
inline const QString REPORT_MONTHS_SHEET = QStringLiteral("По месяцам");

// The report's figures, its two customer tables and its months, one sheet each; amounts as numbers.
QList<excel_export::Sheet> _report_sheets(const database::Report& report);
// EXPORTS_DIR/report_{from}_{to}.{extension}, the days as yyyy-MM-dd ("all" for an open end), so
// that a report of the same period replaces its earlier file.
QString _report_file_path(const database::ReportPeriod& period, const QString& extension);

} // namespace app
