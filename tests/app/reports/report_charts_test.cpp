/*
 * Tests the charts of the reports tab by reading the chart objects: small helpers dig the bar
 * series and axes out of a view, and the tests compare them with the figures of the fixture's
 * orders. A test adds its extra orders first, then shows the tab, picks a period where it needs
 * one, and only then reads the series. Two tests go beyond the data: one moves the mouse over a
 * bar, the other checks the layout at fixed window sizes.
 */
#include "app/documents/order_status_colours.h"
#include "app/reports/report_charts.h"
#include "tests/app/reports/reports_fixture.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using reports_gui::ReportsGuiTest;

// Gives null unless the chart holds exactly one series and that is a bar series, so asserting
// non-null also proves that a period change left no second series behind.
QAbstractBarSeries* bars_of(QChartView* view)
{
    const QList<QAbstractSeries*> series = view->chart()->series();
    return series.size() == 1 ? qobject_cast<QAbstractBarSeries*>(series.first()) : nullptr;
}

QBarCategoryAxis* categories_of(QChartView* view)
{
    for (QAbstractAxis* axis : view->chart()->axes()) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) {
            return categories;
        }
    }
    return nullptr;
}

// QCategoryAxis is a value axis with texts at chosen values and no relative of QBarCategoryAxis,
// so this cast cannot pick up the axis of month or status names.
QCategoryAxis* amounts_of(QChartView* view)
{
    for (QAbstractAxis* axis : view->chart()->axes()) {
        if (auto* amounts = qobject_cast<QCategoryAxis*>(axis)) {
            return amounts;
        }
    }
    return nullptr;
}

QStringList plain(const QStringList& labels)
{
    QStringList texts;
    for (const QString& label : labels) {
        texts.append(QTextDocumentFragment::fromHtml(label).toPlainText());
    }
    return texts;
}

QList<double> values_of(const QBarSet* set)
{
    QList<double> values;
    for (int index = 0; index < set->count(); ++index) {
        values.append(set->at(index));
    }
    return values;
}

QBarSet* set_named(QAbstractBarSeries* series, const QString& label)
{
    for (QBarSet* set : series->barSets()) {
        if (set->label() == label) {
            return set;
        }
    }
    return nullptr;
}

TEST_F(ReportsGuiTest, TheChartsCarryThePeriodsFiguresInTheirSeries)
{
    show_reports();
    ReportCharts* charts = frame()->charts();
    // Month names are full for a month or a quarter, short within one year, and short with a
    // two-digit year for all time. Months without orders keep a 0, so both series stay as long as
    // the list of categories. The 5000.0 of December 2025 stands twice in the last row: as its own
    // month's revenue and as the year before of December 2026.
    const struct
    {
        const char* period;
        QStringList months;
        QList<double> revenue;
        QList<double> year_before;
    } cases[] = {
        {"Этот месяц", {"декабрь"}, {4300.50}, {5000.0}},
        {"Этот квартал", {"октябрь", "ноябрь", "декабрь"}, {0, 700.10, 4300.50}, {0, 0, 5000.0}},
        {"Этот год",
         {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
         {0, 0, 1200.0, 0, 0, 0, 0, 0, 0, 0, 700.10, 4300.50},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000.0}},
        // December 2025 to December 2026: more than a year, so each month with its year.
        {"Весь период",
         {"дек 25", "янв 26", "фев 26", "мар 26", "апр 26", "май 26", "июн 26", "июл 26", "авг 26", "сен 26",
          "окт 26", "ноя 26", "дек 26"},
         {5000.0, 0, 0, 1200.0, 0, 0, 0, 0, 0, 0, 0, 700.10, 4300.50},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000.0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.period);
        choose_period(QString::fromUtf8(row.period));
        QAbstractBarSeries* months = bars_of(charts->monthly_view());
        ASSERT_NE(months, nullptr);
        ASSERT_NE(categories_of(charts->monthly_view()), nullptr);
        EXPECT_EQ(categories_of(charts->monthly_view())->categories(), row.months);
        ASSERT_NE(set_named(months, "Выручка"), nullptr);
        ASSERT_NE(set_named(months, "Годом ранее"), nullptr);
        EXPECT_EQ(values_of(set_named(months, "Выручка")), row.revenue);
        EXPECT_EQ(values_of(set_named(months, "Годом ранее")), row.year_before);
        // The year before is the paler series.
        EXPECT_GT(set_named(months, "Годом ранее")->color().lightness(),
                  set_named(months, "Выручка")->color().lightness());
    }

    // December's print types from the items, drawn bottom up: the largest last, at the top.
    choose_period("Этот месяц");
    QAbstractBarSeries* print_types = bars_of(charts->print_type_view());
    ASSERT_NE(print_types, nullptr);
    EXPECT_EQ(plain(categories_of(charts->print_type_view())->categories()),
              (QStringList{"UV DTF листом", "прямая УФ"}));
    ASSERT_EQ(print_types->barSets().size(), 1);
    // The two print types add up to the month's revenue: 1200.25 + 3100.25 = 4300.50. Index 1 is
    // the upper bar.
    EXPECT_EQ(values_of(print_types->barSets().first()), (QList<double>{1200.25, 3100.25}));
    EXPECT_EQ(charts->tooltip_of(print_types->barSets().first(), 1), "прямая УФ: 3100.25 руб.");
    // Category 0 is December 2026, but a bar of the year before must name its own year, 2025.
    EXPECT_EQ(charts->tooltip_of(set_named(bars_of(charts->monthly_view()), "Годом ранее"), 0),
              "декабрь 2025: 5000.00 руб.");
}

// Each status has a bar set of its own, which lets it have its own colour; the set therefore holds
// 0 everywhere except at its own bar.
TEST_F(ReportsGuiTest, StatusBarsCountEveryStatusInTheOrdersListsColours)
{
    show_reports();
    QChartView* view = frame()->charts()->status_view();
    QAbstractBarSeries* series = bars_of(view);
    ASSERT_NE(series, nullptr);
    // The list's order from the top down, the cancelled order of December included.
    const QStringList statuses{"новый", "в работе", "ожидает согласования", "готов", "выдан", "отменён"};
    QStringList bottom_up = statuses;
    std::reverse(bottom_up.begin(), bottom_up.end());
    EXPECT_EQ(plain(categories_of(view)->categories()), bottom_up);
    // Statuses left out here have no orders: value() gives 0.0 for them, and their bars must exist
    // all the same.
    const QHash<QString, double> orders{
        {"новый", 1}, {"готов", 1}, {"ожидает согласования", 1}, {"отменён", 1}};
    ASSERT_EQ(series->barSets().size(), statuses.size());
    for (QBarSet* set : series->barSets()) {
        SCOPED_TRACE(set->label().toStdString());
        // With the six names reversed, "готов" stands at 2, so its set must read 0, 0, 1, 0, 0, 0.
        // An unexpected label gives -1 and ends the test.
        const auto bar = static_cast<int>(bottom_up.indexOf(set->label()));
        ASSERT_GE(bar, 0);
        for (int index = 0; index < set->count(); ++index) {
            EXPECT_EQ(set->at(index), index == bar ? orders.value(set->label()) : 0.0);
        }
        const QColor list_colour = app::_order_tag_background(app::_order_status_tag(set->label()));
        // A status without a background in the list gives an invalid colour, which leaves nothing
        // to compare with.
        if (list_colour.isValid()) {
            EXPECT_EQ(set->color(), list_colour);
        }
        EXPECT_EQ(frame()->charts()->tooltip_of(set, bar),
                  set->label() + ": " + QString::number(orders.value(set->label())));
    }
}

TEST_F(ReportsGuiTest, AmountAxesGroupTheirThousands)
{
    insert_order("UV-9", "Вера", "12-12-2026", "новый", 1234567.89, 0.0);
    show_reports();
    ReportCharts* charts = frame()->charts();
    // In groups of three digits with Qt's Russian group sign, rising from 0 past the largest bar.
    const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(\u00a0[0-9]{3})*$"));
    // The pattern takes "0", "500" or a separated "1 500 000" but not "1500000", since at most
    // three digits may stand before the first sign. Decimals fail too, on the status axis as well.
    for (QChartView* view : {charts->monthly_view(), charts->print_type_view(), charts->status_view()}) {
        SCOPED_TRACE(view->objectName().toStdString());
        QCategoryAxis* amounts = amounts_of(view);
        ASSERT_NE(amounts, nullptr);
        const QStringList labels = amounts->categoriesLabels();
        ASSERT_FALSE(labels.isEmpty());
        for (const QString& label : labels) {
            EXPECT_TRUE(grouped.match(label).hasMatch()) << label.toStdString();
        }
        EXPECT_GE(amounts->max(), amounts->endValue(labels.last()));
    }
    const QStringList monthly = amounts_of(charts->monthly_view())->categoriesLabels();
    EXPECT_EQ(monthly.first(), "0");
    EXPECT_GE(amounts_of(charts->monthly_view())->max(), 1234567.89 + 4300.50);
    // Labels below a thousand match the pattern without any sign, so this makes sure that a
    // grouped one was really seen.
    EXPECT_TRUE(monthly.last().contains(QChar(0x00a0))) << monthly.last().toStdString();
}

TEST_F(ReportsGuiTest, HoveringABarTellsItsExactFigure)
{
    show_reports();
    QChartView* view = frame()->charts()->monthly_view();
    QBarSet* revenue = set_named(bars_of(view), "Выручка");
    ASSERT_NE(revenue, nullptr);
    // The middle of December's revenue bar: half its height, a little right of the category's middle,
    // where the second of the two bars stands.
    QChart* chart = view->chart();
    // On a bar chart category 0 lies at x = 0 and categories are one unit apart; y is an amount,
    // here 4300.50 / 2 = 2150.25.
    const QPointF centre = chart->mapToPosition(QPointF(0.2, revenue->at(0) / 2), bars_of(view));
    // From chart to scene to viewport pixels: mapFromScene gives viewport coordinates, so the
    // mouse event goes to the viewport.
    const QPoint at = view->mapFromScene(chart->mapToScene(centre));
    QTest::mouseMove(view->viewport(), at);
    QTest::qWait(50);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "декабрь 2026: 4300.50 руб.");
    // The tooltip belongs to the whole application, so it is put away before another test runs.
    QToolTip::hideText();
}

// At the sizes a shop has: no label of a chart is cut, the tables stand beside the charts, and the
// tab does not scroll sideways.
TEST_F(ReportsGuiTest, NothingOfTheChartsIsCutAtTheShopsScreenSizes)
{
    // The amounts of a busy decade, and the longest print type.
    const qint64 big = insert_order("UV-9", "Вера", "12-12-2026", "новый", 38972686580.0, 0.0);
    insert_item(big, "UV DTF с переносом", 38972686580.0);
    const struct
    {
        int width;
        int height;
    } sizes[] = {{1366, 768}, {1920, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width).arg(size.height).toStdString());
        show_reports(size.width, size.height);
        // These periods give 1, 12 and 13 months, from the emptiest month axis to the most crowded
        // one.
        for (const char* period : {"Этот месяц", "Этот год", "Весь период"}) {
            SCOPED_TRACE(period);
            choose_period(QString::fromUtf8(period));
            QTest::qWait(20);
            ReportCharts* charts = frame()->charts();
            for (QChartView* view :
                 {charts->monthly_view(), charts->print_type_view(), charts->status_view()}) {
                SCOPED_TRACE(view->objectName().toStdString());
                // Qt Charts ends a label that does not fit with "...", so the dots in a visible
                // text of the scene give away a cut label. Hidden texts are passed over, as the
                // user never sees them.
                for (QGraphicsItem* item : view->scene()->items()) {
                    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                    if (text != nullptr && text->isVisible()) {
                        EXPECT_FALSE(text->toPlainText().contains("..."))
                            << text->toPlainText().toStdString();
                    }
                }
            }
            const QWidget* tables = frame()->findChild<QWidget*>("tables");
            // Both edges are mapped into the frame to be comparable: the tables may not begin left
            // of where the charts end.
            EXPECT_GE(tables->mapTo(frame(), QPoint(0, 0)).x(),
                      charts->mapTo(frame(), QPoint(charts->width(), 0)).x());
            auto* panel = frame()->findChild<QScrollArea*>();
            ASSERT_NE(panel, nullptr);
            EXPECT_FALSE(panel->horizontalScrollBar()->isVisible());
        }
    }
}

} // namespace
