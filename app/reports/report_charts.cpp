#include "app/reports/report_charts.h"

#include "app/documents/order_status_colours.h"
#include "app/reports/report_texts.h"
#include "app/widgets/calendar_popup.h"
#include "pricing/pricing_values.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor REVENUE_COLOUR("#2563eb");
const QColor YEAR_BEFORE_COLOUR("#a5c4f7");
const QColor PRINT_TYPE_COLOUR("#0d9488");
// A bar of a status the list leaves uncoloured: the list's plain white row, with a grey outline.
const QColor PLAIN_STATUS_FILL("#ffffff");
const QColor PLAIN_STATUS_OUTLINE("#6b7280");
constexpr int MOST_AXIS_STEPS = 5;
// Qt gives the axes beside a chart at most 0.4 of its width and cuts longer labels.
constexpr double SIDE_AXIS_SHARE = 0.4;
constexpr int SIDE_AXIS_PADDING = 24;
// What Qt puts around a label's text: the rich-text margins and its padding on both sides.
constexpr int LABEL_FRAME = 20;
constexpr int MONTHLY_MIN_HEIGHT = 220;
// A chart of bars lying: its title and amounts, and room for each bar's label. Qt shares the
// chart's height among the labels and one more, and cuts a label taller than its share.
constexpr int BARS_CHART_FRAME = 70;
constexpr int BAR_LINE = 26;
constexpr int CHART_MARGIN = 4;
constexpr int PICTURE_MARGIN = 8;
// Up to this many months a chart names them in full ("январь").
constexpr int FULL_MONTH_NAMES = 3;
constexpr int MONTHS_IN_A_YEAR = 12;

QString money(double value)
{
    return pricing_engine::_money_text(value) + QStringLiteral(" руб.");
}

// Round steps from 0 past the largest value: 1, 2, 2.5 or 5 times a power of ten; whole steps for
// counts.
struct AxisScale
{
    double step = 1.0;
    int steps = 1;
    int decimals = 0;
};

AxisScale axis_scale(double largest, bool whole, int most_steps)
{
    AxisScale scale;
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return scale;
    }
    const double raw = largest / std::max(1, most_steps);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double residual = raw / magnitude;
    double nice = 10.0;
    for (const double candidate : {1.0, 2.0, 2.5, 5.0}) {
        if (residual <= candidate && !(whole && candidate == 2.5)) {
            nice = candidate;
            break;
        }
    }
    scale.step = whole ? std::max(1.0, nice * magnitude) : nice * magnitude;
    scale.steps = std::max(1, static_cast<int>(std::ceil(largest / scale.step - 1e-9)));
    while (scale.decimals < 3) {
        const double shifted = scale.step * std::pow(10.0, scale.decimals);
        if (std::abs(shifted - std::round(shifted)) < 1e-6) {
            break;
        }
        ++scale.decimals;
    }
    return scale;
}

QString top_label(const AxisScale& scale)
{
    return app::_report_axis_amount(scale.step * scale.steps, scale.decimals);
}

// Puts the scale's labels on the axis: one step, two steps ..., and 0 beside the chart, where a
// label stands in the room of its own category. Under the chart Qt gives each label an equal share
// of the width, and one more for 0 would leave too little for the amounts.
void fill_amount_axis(QCategoryAxis* axis, const AxisScale& scale, bool with_zero)
{
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const QString& label : axis->categoriesLabels()) {
        axis->remove(label);
    }
    // The label of 0 stands on 0 itself: its category has to begin just below.
    axis->setStartValue(with_zero ? -scale.step / 1000.0 : 0.0);
    for (int index = with_zero ? 0 : 1; index <= scale.steps; ++index) {
        const double value = scale.step * index;
        axis->append(app::_report_axis_amount(value, scale.decimals), value);
    }
    axis->setRange(0.0, scale.step * scale.steps);
}

// Qt draws axis labels as rich text: a print type or status with "<" or "&" in it has to be escaped.
QString side_label(const QString& text)
{
    return text.toHtmlEscaped();
}

QChartView* chart_view(const QString& title, const QString& name, QWidget* parent)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    // The program's font, not the chart theme's: the charts grow with the rest of the window.
    QFont title_font = parent->font();
    title_font.setBold(true);
    chart->setTitleFont(title_font);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(CHART_MARGIN, CHART_MARGIN, CHART_MARGIN, CHART_MARGIN));
    chart->legend()->hide();
    chart->legend()->setFont(parent->font());
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    // A picture to look at: the keyboard goes from the period to the tables.
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* horizontal, QAbstractAxis* vertical,
            const QFont& font)
{
    chart->addSeries(series);
    for (QAbstractAxis* axis : {horizontal, vertical}) {
        axis->setLabelsFont(font);
        chart->addAxis(axis, axis == horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(axis);
    }
}

// New values into a set that stays: Qt keeps the bars it has, where a new series would leave the
// old one's pieces in the scene.
void set_values(QBarSet* set, const QList<qreal>& values)
{
    if (set->count() != values.size()) {
        set->remove(0, set->count());
        set->append(values);
        return;
    }
    for (int index = 0; index < set->count(); ++index) {
        if (set->at(index) != values[index]) {
            set->replace(index, values[index]);
        }
    }
}

void set_categories(QBarCategoryAxis* axis, const QStringList& categories)
{
    if (axis->categories() != categories) {
        axis->setCategories(categories);
    }
}

QString years_of(const QList<database::ReportMonth>& months)
{
    if (months.isEmpty()) {
        return {};
    }
    const int first = months.first().month.year();
    const int last = months.last().month.year();
    return first == last ? QString::number(first) : QStringLiteral("%1–%2").arg(first).arg(last);
}

} // namespace

ReportCharts::ReportCharts(QWidget* parent) : QWidget(parent)
{
    setObjectName("report_charts");
    // One above the other, each as wide as the column: the labels beside the bars and the amounts
    // under them then fit whole, where two charts side by side would cut them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_monthly = chart_view("Выручка по месяцам", "monthly_chart", this);
    m_print_types = chart_view("Выручка по видам печати", "print_type_chart", this);
    m_statuses = chart_view("Заказы по статусам", "status_chart", this);
    m_monthly->setMinimumHeight(MONTHLY_MIN_HEIGHT);
    m_monthly->chart()->legend()->show();
    m_monthly->chart()->legend()->setAlignment(Qt::AlignTop);
    // The bars lying take the height their bars need; the months take the rest.
    layout->addWidget(m_monthly, 1);
    layout->addWidget(m_print_types, 0);
    layout->addWidget(m_statuses, 0);

    // The series and axes stay for the life of the tab; a report only changes their values.
    m_year_before = new QBarSet("Годом ранее");
    m_revenue = new QBarSet("Выручка");
    m_year_before->setColor(YEAR_BEFORE_COLOUR);
    m_year_before->setBorderColor(YEAR_BEFORE_COLOUR);
    m_revenue->setColor(REVENUE_COLOUR);
    m_revenue->setBorderColor(REVENUE_COLOUR);
    auto* months = new QBarSeries(this);
    months->append(m_year_before);
    months->append(m_revenue);
    m_month_axis = new QBarCategoryAxis(this);
    _add_bars(m_monthly, months, m_month_axis, false);

    m_print_type_revenue = new QBarSet("Выручка");
    m_print_type_revenue->setColor(PRINT_TYPE_COLOUR);
    m_print_type_revenue->setBorderColor(PRINT_TYPE_COLOUR);
    auto* print_types = new QHorizontalBarSeries(this);
    print_types->append(m_print_type_revenue);
    m_print_type_axis = new QBarCategoryAxis(this);
    _add_bars(m_print_types, print_types, m_print_type_axis, true);

    m_status_series = new QHorizontalStackedBarSeries(this);
    m_status_axis = new QBarCategoryAxis(this);
    _add_bars(m_statuses, m_status_series, m_status_axis, true);
}

void ReportCharts::_add_bars(QChartView* view, QAbstractBarSeries* series, QBarCategoryAxis* categories,
                             bool lying)
{
    auto* amounts = new QCategoryAxis(this);
    if (lying) {
        attach(view->chart(), series, amounts, categories, font());
    } else {
        attach(view->chart(), series, categories, amounts, font());
    }
    m_amount_axes.insert(view, {amounts, 0.0, view == m_statuses, lying, 0, 0.0});
    _watch_hover(series);
    // Laid out anew (a resize, new labels): the labels are fitted to the new room.
    connect(view->chart(), &QChart::plotAreaChanged, this, [this, view] { _fit_amount_axis(view); });
}

void ReportCharts::show_report(const database::Report& report)
{
    _show_months(report.months);
    _show_print_types(report.print_types);
    _show_statuses(report.statuses);
}

void ReportCharts::_show_months(const QList<database::ReportMonth>& months)
{
    const QString years = years_of(months);
    m_monthly->chart()->setTitle(years.isEmpty() ? QStringLiteral("Выручка по месяцам")
                                                 : QStringLiteral("Выручка по месяцам, ") + years);
    // Up to a year the month names say it all; beyond, a name comes back in another year.
    const bool with_year = months.size() > MONTHS_IN_A_YEAR;
    QStringList categories;
    QList<qreal> revenue;
    QList<qreal> year_before;
    QStringList revenue_tips;
    QStringList year_before_tips;
    double largest = 0.0;
    for (const database::ReportMonth& month : months) {
        const QString title = app::_calendar_month_title(month.month);
        categories.append(months.size() <= FULL_MONTH_NAMES
                              ? title.section(QLatin1Char(' '), 0, 0)
                              : app::_report_month_label(month.month, with_year));
        revenue.append(month.revenue);
        year_before.append(month.year_before);
        revenue_tips.append(title + QStringLiteral(": ") + money(month.revenue));
        year_before_tips.append(app::_calendar_month_title(month.month.addYears(-1)) + QStringLiteral(": ") +
                                money(month.year_before));
        largest = std::max({largest, month.revenue, month.year_before});
    }
    set_categories(m_month_axis, categories);
    m_month_axis->setLabelsAngle(with_year ? -90 : 0);
    set_values(m_year_before, year_before);
    set_values(m_revenue, revenue);
    m_tooltips.insert(m_revenue, revenue_tips);
    m_tooltips.insert(m_year_before, year_before_tips);
    _set_largest(m_monthly, largest);
}

void ReportCharts::_show_print_types(const QList<database::ReportPrintType>& print_types)
{
    QStringList categories;
    QList<qreal> revenue;
    QStringList tips;
    double largest = 0.0;
    // A horizontal chart draws its first category at the bottom: the largest goes last, to the top.
    for (auto it = print_types.crbegin(); it != print_types.crend(); ++it) {
        const QString name =
            it->print_type.trimmed().isEmpty() ? QStringLiteral("не указан") : it->print_type;
        categories.append(side_label(name));
        revenue.append(it->revenue);
        tips.append(name + QStringLiteral(": ") + money(it->revenue));
        largest = std::max(largest, it->revenue);
    }
    set_categories(m_print_type_axis, categories);
    set_values(m_print_type_revenue, revenue);
    m_tooltips.insert(m_print_type_revenue, tips);
    _keep_labels_whole(m_print_types, categories);
    _set_largest(m_print_types, largest);
}

void ReportCharts::_show_statuses(const QList<database::ReportStatus>& statuses)
{
    // One set per status, each with its one bar, so that every bar takes its status' colour. Drawn
    // from the bottom up: the list's first status goes last, to the top.
    QStringList names;
    QStringList categories;
    QStringList tips;
    qint64 largest = 0;
    for (auto it = statuses.crbegin(); it != statuses.crend(); ++it) {
        names.append(it->status);
        categories.append(side_label(it->status));
        tips.append(it->status + QStringLiteral(": ") + QString::number(it->orders));
        largest = std::max(largest, it->orders);
    }
    QStringList set_names;
    for (const QBarSet* set : m_status_series->barSets()) {
        set_names.append(set->label());
    }
    // The same statuses as before (nearly always): their sets stay.
    if (set_names != names) {
        for (QBarSet* set : m_status_series->barSets()) {
            m_tooltips.remove(set);
        }
        m_status_series->clear();
        for (const QString& name : names) {
            auto* set = new QBarSet(name);
            const QString tag = app::_order_status_tag(name);
            const QColor fill = app::_order_tag_background(tag);
            const QColor text = app::_order_tag_foreground(tag);
            set->setColor(fill.isValid() ? fill : PLAIN_STATUS_FILL);
            set->setBorderColor(text.isValid()   ? text
                                : fill.isValid() ? fill.darker(150)
                                                 : PLAIN_STATUS_OUTLINE);
            m_status_series->append(set);
        }
    }
    set_categories(m_status_axis, categories);
    const QList<QBarSet*> sets = m_status_series->barSets();
    for (qsizetype bar = 0; bar < sets.size(); ++bar) {
        QList<qreal> values(categories.size(), 0.0);
        values[bar] = static_cast<qreal>(statuses[statuses.size() - 1 - bar].orders);
        set_values(sets[bar], values);
        m_tooltips.insert(sets[bar], tips);
    }
    _keep_labels_whole(m_statuses, categories);
    _set_largest(m_statuses, static_cast<double>(largest));
}

void ReportCharts::_set_largest(QChartView* view, double largest)
{
    AmountAxis& amounts = m_amount_axes[view];
    amounts.largest = largest;
    // Fitted afresh: the same number of steps may now be steps of another size.
    amounts.steps = 0;
    _fit_amount_axis(view);
}

void ReportCharts::_fit_amount_axis(QChartView* view)
{
    const auto found = m_amount_axes.find(view);
    if (found == m_amount_axes.end() || found->axis == nullptr) {
        return;
    }
    AmountAxis& amounts = found.value();
    const QFontMetrics metrics(amounts.axis->labelsFont());
    int most = MOST_AXIS_STEPS;
    if (amounts.below) {
        // Qt gives each label under the chart the chart's width, less its margins, shared by the
        // labels and one more.
        const int label =
            metrics.horizontalAdvance(top_label(axis_scale(amounts.largest, amounts.whole, most)));
        const QMargins margins = view->chart()->margins();
        const int width = static_cast<int>(view->chart()->size().width()) - margins.left() - margins.right();
        most = std::clamp(width / (label + LABEL_FRAME) - 1, 1, MOST_AXIS_STEPS);
    } else {
        const int height = static_cast<int>(view->chart()->plotArea().height());
        most = std::clamp(height / (2 * metrics.height()), 1, MOST_AXIS_STEPS);
    }
    const AxisScale scale = axis_scale(amounts.largest, amounts.whole, most);
    // Filling the same labels again would lay the chart out again, and come back here.
    if (scale.steps == amounts.steps && scale.step == amounts.step) {
        return;
    }
    amounts.steps = scale.steps;
    amounts.step = scale.step;
    fill_amount_axis(amounts.axis, scale, !amounts.below);
    if (amounts.below) {
        // The last label is centred on the plot's right edge: half of it would stand outside.
        const int half = metrics.horizontalAdvance(top_label(scale)) / 2;
        view->chart()->setMargins(QMargins(CHART_MARGIN, CHART_MARGIN, CHART_MARGIN + half, CHART_MARGIN));
    }
}

void ReportCharts::_keep_labels_whole(QChartView* view, const QStringList& labels) const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& label : labels) {
        widest =
            std::max(widest, metrics.horizontalAdvance(QTextDocumentFragment::fromHtml(label).toPlainText()));
    }
    view->setMinimumWidth(static_cast<int>(std::ceil((widest + SIDE_AXIS_PADDING) / SIDE_AXIS_SHARE)));
    view->setFixedHeight(BARS_CHART_FRAME +
                         BAR_LINE * static_cast<int>(std::max<qsizetype>(1, labels.size())));
}

void ReportCharts::_watch_hover(QAbstractBarSeries* series)
{
    connect(series, &QAbstractBarSeries::hovered, this, [this](bool entered, int index, QBarSet* set) {
        if (entered) {
            QToolTip::showText(QCursor::pos(), tooltip_of(set, index), this);
        } else {
            QToolTip::hideText();
        }
    });
}

QString ReportCharts::tooltip_of(const QBarSet* set, int index) const
{
    return m_tooltips.value(set).value(index);
}

QImage ReportCharts::picture(const QString& caption)
{
    // On white, as a page is: the window's grey between the charts would print as smudges.
    const QFontMetrics metrics(font());
    const int caption_height = metrics.height() + 2 * PICTURE_MARGIN;
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(width(), height() + caption_height) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(PICTURE_MARGIN, 0, width() - 2 * PICTURE_MARGIN, caption_height),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    render(&painter, QPoint(0, caption_height), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}
