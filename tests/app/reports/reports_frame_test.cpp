#include "app/app.h"
#include "app/orders/orders_frame.h"
#include "app/widgets/form_values.h"
#include "store/database.h"
#include "tests/app/reports/reports_fixture.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using reports_gui::ReportsGuiTest;

// The figures of the fixture's periods, added up by hand from its table.
const QStringList DECEMBER = {"Заказов: 3",
                              "Выручка: 4300.50 руб.",
                              "Предоплата: 500.00 руб.",
                              "Остаток: 3800.50 руб.",
                              "Средний чек: 1433.50 руб.",
                              "КП: 2, из них в заказ: 1 (50 %)",
                              "Без даты: 1"};

TEST_F(ReportsGuiTest, EveryPeriodChosenWithTheKeyboardShowsItsFigures)
{
    show_reports();
    auto* combo = frame()->findChild<QComboBox*>("period_combo");
    EXPECT_EQ(combo->currentText(), "Этот месяц");
    EXPECT_EQ(figures(), DECEMBER);

    const struct
    {
        const char* period;
        QStringList figures;
    } cases[] = {
        {"Прошлый месяц",
         {"Заказов: 1", "Выручка: 700.10 руб.", "Предоплата: 700.00 руб.", "Остаток: 0.10 руб.",
          "Средний чек: 700.10 руб.", "КП: 1, из них в заказ: 1 (100 %)", "Без даты: 1"}},
        {"Этот квартал",
         {"Заказов: 4", "Выручка: 5000.60 руб.", "Предоплата: 1200.00 руб.", "Остаток: 3800.60 руб.",
          "Средний чек: 1250.15 руб.", "КП: 3, из них в заказ: 2 (67 %)", "Без даты: 1"}},
        {"Этот год",
         {"Заказов: 5", "Выручка: 6200.60 руб.", "Предоплата: 2200.00 руб.", "Остаток: 4000.60 руб.",
          "Средний чек: 1240.12 руб.", "КП: 3, из них в заказ: 2 (67 %)", "Без даты: 1"}},
        {"Прошлый год",
         {"Заказов: 1", "Выручка: 5000.00 руб.", "Предоплата: 5000.00 руб.", "Остаток: 0.00 руб.",
          "Средний чек: 5000.00 руб.", "КП: 0, из них в заказ: 0 (— %)", "Без даты: 1"}},
        {"Весь период",
         {"Заказов: 6", "Выручка: 11200.60 руб.", "Предоплата: 7200.00 руб.", "Остаток: 4000.60 руб.",
          "Средний чек: 1866.77 руб.", "КП: 3, из них в заказ: 2 (67 %)", "Без даты: 1"}},
        {"Этот месяц", DECEMBER},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.period);
        choose_period(QString::fromUtf8(row.period));
        EXPECT_EQ(figures(), row.figures);
        EXPECT_FALSE(frame()->findChild<QWidget*>("custom_range")->isVisible());
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ReportsGuiTest, ACustomPeriodIsTypedOrPickedFromTheCalendar)
{
    show_reports();
    choose_period("Выбрать...");
    auto* from = frame()->findChild<QLineEdit*>("from_date_entry");
    auto* to = frame()->findChild<QLineEdit*>("to_date_entry");
    ASSERT_TRUE(from->isVisible());
    ASSERT_TRUE(to->isVisible());
    // It starts from the days on screen, so choosing it alone changes nothing.
    EXPECT_EQ(from->text(), "01-12-2026");
    EXPECT_EQ(to->text(), "31-12-2026");
    EXPECT_EQ(figures(), DECEMBER);

    // Another accepted form, applied with Return: UV-1 and UV-6.
    real_input::retype(to, "10.12.2026");
    real_input::press_enter_in(to);
    EXPECT_EQ(figures(), (QStringList{"Заказов: 2", "Выручка: 1800.50 руб.", "Предоплата: 500.00 руб.",
                                      "Остаток: 1300.50 руб.", "Средний чек: 900.25 руб.",
                                      "КП: 1, из них в заказ: 1 (100 %)", "Без даты: 1"}));
    EXPECT_TRUE(m_messages.empty());

    // The calendar beside "По": the 31st, then "Обновить", and UV-2 of the last day is in.
    QPushButton* calendar_button = nullptr;
    for (QPushButton* button : to->parentWidget()->findChildren<QPushButton*>()) {
        calendar_button = button;
    }
    ASSERT_NE(calendar_button, nullptr);
    real_input::click(calendar_button);
    QWidget* popup = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "calendar_popup" && widget->isVisible()) {
            popup = widget;
        }
    }
    ASSERT_NE(popup, nullptr);
    QPushButton* day = nullptr;
    for (QPushButton* cell : popup->findChild<QWidget*>("days")->findChildren<QPushButton*>()) {
        if (cell->text() == "31") {
            day = cell;
        }
    }
    ASSERT_NE(day, nullptr);
    real_input::click(day);
    EXPECT_EQ(to->text(), "31-12-2026");
    click("refresh_button");
    EXPECT_EQ(figures(), DECEMBER);

    // A day that does not exist: the warning, and the figures stay.
    real_input::retype(to, "31-02-2026");
    real_input::press_enter_in(to);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Warning);
    EXPECT_EQ(m_messages[0].title, "Дата");
    EXPECT_EQ(m_messages[0].text, app::DATE_INPUT_MESSAGE);
    EXPECT_EQ(figures(), DECEMBER);

    // A blank end is open: from the 10th on, UV-6 and UV-2 (and the new year's orders, none here).
    real_input::retype(from, "10-12-2026");
    real_input::retype(to, "");
    click("refresh_button");
    EXPECT_EQ(label("orders_label"), "Заказов: 2");
    EXPECT_EQ(label("revenue_label"), "Выручка: 3300.00 руб.");
}

// The smallest window a shop has (980x650 less the title bar), with the days of a custom period shown:
// nothing runs out sideways, the period's fields and buttons are wholly in sight.
TEST_F(ReportsGuiTest, TheSmallestWindowKeepsThePeriodRowInSight)
{
    show_reports(980, 625);
    choose_period("Выбрать...");
    QTest::qWait(50);
    auto* panel = frame()->findChild<QScrollArea*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->horizontalScrollBar()->isVisible());
    for (const char* name : {"period_combo", "from_date_entry", "to_date_entry", "refresh_button",
                             "save_workbook_button", "save_picture_button"}) {
        SCOPED_TRACE(name);
        auto* widget = frame()->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->visibleRegion().boundingRect().size(), widget->size());
        const QPoint right = widget->mapTo(panel->viewport(), QPoint(widget->width(), 0));
        EXPECT_LE(right.x(), panel->viewport()->width());
    }
}

TEST_F(ReportsGuiTest, TheSumsAreReadWhenFirstShownAndAfterACommitOnly)
{
    EXPECT_EQ(frame()->reads(), 0) << "building the window reads nothing";
    show_reports();
    EXPECT_EQ(frame()->reads(), 1);
    QTabWidget* tabs = m_app->notebook();
    const int reports_tab = tabs->indexOf(frame());
    const int orders_tab = tabs->indexOf(m_app->orders);
    real_input::click_tab(tabs, orders_tab);
    real_input::click_tab(tabs, reports_tab);
    EXPECT_EQ(frame()->reads(), 1) << "shown again with nothing changed";

    // A save of this program: the next showing reads again.
    insert_order("UV-9", "Вера", "20-12-2026", "новый", 99.50, 0.0);
    real_input::click_tab(tabs, orders_tab);
    real_input::click_tab(tabs, reports_tab);
    EXPECT_EQ(frame()->reads(), 2);
    EXPECT_EQ(label("revenue_label"), "Выручка: 4400.00 руб.");

    // Another program's write: the next showing reads again, as after a save of this program.
    {
        // A connection of its own, none of this program's commit counting.
        database::sql::Connection other(database::connection_options());
        other.exec("INSERT INTO orders (order_number, order_date, status, customer_id, total) "
                   "SELECT 'UV-10', '19-12-2026', 'готов', id, 600 FROM customers WHERE name = 'Борис'");
    }
    real_input::click_tab(tabs, orders_tab);
    real_input::click_tab(tabs, reports_tab);
    EXPECT_EQ(frame()->reads(), 3);
    EXPECT_EQ(label("orders_label"), "Заказов: 5");
    click("refresh_button");
    EXPECT_EQ(frame()->reads(), 4);
    EXPECT_EQ(label("revenue_label"), "Выручка: 5000.00 руб.");
}

} // namespace
