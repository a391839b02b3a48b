/*
 * Words the report's figures, periods, month labels and axis amounts for display. The average and
 * the accepted share are worked out as optional numbers first, so that the workbook can use the
 * same values as numbers while _report_figure_texts() puts them into sentences. A value that
 * cannot be worked out is shown as a dash, not as zero.
 */
#include "app/reports/report_texts.h"

#include "app/widgets/form_values.h"
#include "pricing/pricing_values.h"

#include <QLocale>

#include <cmath>

namespace app {

namespace {

const char* const SHORT_MONTH_NAMES[12] = {"янв", "фев", "мар", "апр", "май", "июн",
                                           "июл", "авг", "сен", "окт", "ноя", "дек"};

QString money(double value)
{
    return pricing_engine::_money_text(value) + QStringLiteral(" руб.");
}

} // namespace

std::optional<double> _report_average(const database::ReportFigures& figures)
{
    // Without orders there is nothing to divide by, and a zero would read as a real average.
    if (figures.orders == 0) {
        return std::nullopt;
    }
    return figures.revenue / static_cast<double>(figures.orders);
}

std::optional<int> _report_accepted_percent(const database::ReportFigures& figures)
{
    if (figures.proposals == 0) {
        return std::nullopt;
    }
    // Rounded to the nearest whole, halves upwards: 1 accepted of 8 proposals is 12.5 and shows as
    // 13.
    return static_cast<int>(std::lround(100.0 * static_cast<double>(figures.accepted_proposals) /
                                        static_cast<double>(figures.proposals)));
}

ReportFigureTexts _report_figure_texts(const database::ReportFigures& figures)
{
    ReportFigureTexts texts;
    texts.orders = QStringLiteral("Заказов: %1").arg(figures.orders);
    texts.revenue = QStringLiteral("Выручка: ") + money(figures.revenue);
    texts.prepayment = QStringLiteral("Предоплата: ") + money(figures.prepayment);
    // The balance is derived here, not taken from the figures; the workbook's figures sheet does
    // the same subtraction, so the two have to change together.
    texts.balance = QStringLiteral("Остаток: ") + money(figures.revenue - figures.prepayment);
    const std::optional<double> average = _report_average(figures);
    texts.average = QStringLiteral("Средний чек: ") + (average ? money(*average) : QStringLiteral("—"));
    const std::optional<int> percent = _report_accepted_percent(figures);
    // Each arg() fills the lowest marker left, so the calls must keep the order of the numbers in
    // the text. The last percent sign has no digit after it and stays as it is.
    texts.proposals = QStringLiteral("КП: %1, из них в заказ: %2 (%3 %)")
                          .arg(figures.proposals)
                          .arg(figures.accepted_proposals)
                          .arg(percent ? QString::number(*percent) : QStringLiteral("—"));
    texts.undated = QStringLiteral("Без даты: %1").arg(figures.undated_orders);
    return texts;
}

QString _report_period_text(const database::ReportPeriod& period)
{
    const auto day = [](const QDate& date) {
        return date.isValid() ? _date_for_input(date) : QStringLiteral("…");
    };
    return day(period.from) + QStringLiteral(" – ") + day(period.to);
}

QString _report_month_label(const QDate& month, bool with_year)
{
    // The month must be a valid date: an invalid QDate has month 0, which would index before the
    // array.
    const QString name = QString::fromUtf8(SHORT_MONTH_NAMES[month.month() - 1]);
    // The year in two digits: a chart of two years stands its labels on end, and Qt gives them no
    // more than two fifths of the chart's height.
    return with_year ? name + QLatin1Char(' ') +
                           QString::number(month.year() % 100).rightJustified(2, QLatin1Char('0'))
                     : name;
}

QString _report_axis_amount(double value, int decimals)
{
    // A fixed locale keeps the digit grouping and the decimal comma the same whatever language the
    // system runs in.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(value, 'f', decimals);
}

} // namespace app
