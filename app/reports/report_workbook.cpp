/*
 * Builds what the report's export writes: four sheets of headers and rows, and the path of the
 * file. The sheets are made from a finished report and nothing is written here. Amounts pass
 * through amount() and counts through count(), so that cells hold numbers that can be summed, not
 * formatted text. The path depends on the period and the extension alone, so the workbook and the
 * picture of one period differ only in their extension.
 */
#include "app/reports/report_workbook.h"

#include "app/reports/report_texts.h"
#include "app/widgets/calendar_popup.h"
#include "base/app_paths.h"

#include <QDir>

#include <cmath>

namespace app {

namespace {

// An amount as a number cell, in whole kopecks as the tab shows it.
QVariant amount(double value)
{
    // Rounding the value times a hundred drops fractions of a kopeck: 10.456 becomes 1045.6, then
    // 1046, then 10.46.
    return std::round(value * 100.0) / 100.0;
}

QVariant count(qint64 value)
{
    return static_cast<qlonglong>(value);
}

QVariant optional_number(const std::optional<double>& value)
{
    // A missing value becomes a dash as text, since an empty or zero cell could be taken for a
    // figure.
    return value ? amount(*value) : QVariant(QStringLiteral("—"));
}

excel_export::Sheet figures_sheet(const database::Report& report)
{
    const database::ReportFigures& figures = report.figures;
    const std::optional<int> percent = _report_accepted_percent(figures);
    excel_export::Sheet sheet{REPORT_FIGURES_SHEET, {"Показатель", "Значение"}, {}};
    // Each row pairs a caption with its value, matching the two headers. The balance is revenue
    // less prepayment, the same sum as in _report_figure_texts().
    sheet.rows = {
        {"Период", _report_period_text(report.period)},
        {"Заказов", count(figures.orders)},
        {"Выручка, руб.", amount(figures.revenue)},
        {"Предоплата, руб.", amount(figures.prepayment)},
        {"Остаток, руб.", amount(figures.revenue - figures.prepayment)},
        {"Средний чек, руб.", optional_number(_report_average(figures))},
        {"КП", count(figures.proposals)},
        {"Из них в заказ", count(figures.accepted_proposals)},
        {"В заказ, %", percent ? QVariant(*percent) : QVariant(QStringLiteral("—"))},
        {"Без даты", count(figures.undated_orders)},
    };
    return sheet;
}

excel_export::Sheet customers_sheet(const QString& name, const QList<database::ReportCustomer>& customers,
                                    bool with_revenue)
{
    excel_export::Sheet sheet{name, {"Клиент", "Телефон", "Заказов"}, {}};
    // The revenue column depends on the same flag here and in the loop below; if the two places
    // disagreed, the balances would stand under the wrong heading.
    if (with_revenue) {
        sheet.headers.append("Выручка, руб.");
    }
    sheet.headers.append("Остаток, руб.");
    for (const database::ReportCustomer& customer : customers) {
        excel_export::CellRow row{customer.name, customer.phone, count(customer.orders)};
        if (with_revenue) {
            row.append(amount(customer.revenue));
        }
        row.append(amount(customer.balance));
        sheet.rows.append(row);
    }
    return sheet;
}

excel_export::Sheet months_sheet(const QList<database::ReportMonth>& months)
{
    excel_export::Sheet sheet{REPORT_MONTHS_SHEET, {"Месяц", "Выручка, руб.", "Годом ранее, руб."}, {}};
    for (const database::ReportMonth& month : months) {
        sheet.rows.append(
            {_calendar_month_title(month.month), amount(month.revenue), amount(month.year_before)});
    }
    return sheet;
}

QString file_day(const QDate& day)
{
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("all");
}

} // namespace

QList<excel_export::Sheet> _report_sheets(const database::Report& report)
{
    // The list's order is the order of the sheets. Debtors go without the revenue column, as their
    // table on the tab does.
    return {figures_sheet(report), customers_sheet(REPORT_TOP_CUSTOMERS_SHEET, report.top_customers, true),
            customers_sheet(REPORT_DEBTORS_SHEET, report.debtors, false), months_sheet(report.months)};
}

QString _report_file_path(const database::ReportPeriod& period, const QString& extension)
{
    // All three values go in with one arg() call, so nothing inside a value is taken for a marker.
    // January 2026 gives report_2026-01-01_2026-01-31.xlsx, and all time gives
    // report_all_all.xlsx.
    return QDir(app_paths::EXPORTS_DIR())
        .filePath(
            QStringLiteral("report_%1_%2.%3").arg(file_day(period.from), file_day(period.to), extension));
}

} // namespace app
