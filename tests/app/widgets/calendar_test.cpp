/*
 * Checks CalendarPopup through real clicks: which month it opens on, how many day cells it lays
 * out, how stepping crosses a year, and what a picked day writes into the line edit. The fixture
 * pins the clock to 20 December 2026, so the month used for unreadable text is known. Some tests
 * leave their popup open; TearDown() deletes those by object name.
 */
#include "app/widgets/calendar_popup.h"
#include "app/widgets/form_helpers.h"
#include "base/clock.h"
#include "tests/test_support/qstring_printer.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

QString header_of(CalendarPopup* popup)
{
    return popup->findChild<QLabel*>("month_header")->text();
}

class CalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app_clock::set_now_function([] { return QDateTime(QDate(2026, 12, 20), QTime(9, 0)); });
        window = std::make_unique<QWidget>();
        field = new QLineEdit(window.get());
        window->show();
    }
    void TearDown() override
    {
        // topLevelWidgets() returns a list of its own, so deleting during the loop doesn't disturb
        // it. The popups go while their parent window still exists.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "calendar_popup") {
                delete widget;
            }
        }
        // The clock function is shared by the whole program, so a pinned time left behind would
        // reach later tests.
        app_clock::set_now_function({});
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* field = nullptr;
};

TEST_F(CalendarTest, OpensOnTheFieldsMonth)
{
    field->setText("27-06-2026");
    auto* popup = new CalendarPopup(field, field);
    EXPECT_EQ(popup->windowTitle(), "Выбор даты");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isModal());
    // The popup is given the field as parent but attaches itself to the field's window.
    EXPECT_EQ(popup->parentWidget(), window.get());
    EXPECT_EQ(header_of(popup), "июнь 2026");

    // June 2026 starts on a Monday: five weeks, 30 days, the five trailing cells blank and disabled.
    const QList<QPushButton*> cells = popup->findChild<QWidget*>("days")->findChildren<QPushButton*>();
    ASSERT_EQ(cells.size(), 35);
    int blank = 0;
    for (QPushButton* cell : cells) {
        if (cell->text().isEmpty()) {
            ++blank;
            EXPECT_FALSE(cell->isEnabled());
        }
    }
    EXPECT_EQ(blank, 5);
    QStringList weekdays;
    // The weekday captions are the popup's unnamed direct labels; the month header has a name and
    // is skipped.
    for (QLabel* label : popup->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->objectName().isEmpty()) {
            weekdays << label->text();
        }
    }
    EXPECT_EQ(weekdays, (QStringList{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"}));
}

TEST_F(CalendarTest, StepsAcrossYearsAndFillsTheField)
{
    field->setText("15.01.2026");
    // A QPointer turns null when the popup deletes itself, which the last check relies on.
    QPointer<CalendarPopup> popup = new CalendarPopup(field, field);
    EXPECT_EQ(header_of(popup), "январь 2026");
    QTest::mouseClick(popup->findChild<QPushButton*>("previous_month"), Qt::LeftButton);
    EXPECT_EQ(header_of(popup), "декабрь 2025");
    QTest::mouseClick(popup->findChild<QPushButton*>("next_month"), Qt::LeftButton);
    QTest::mouseClick(popup->findChild<QPushButton*>("next_month"), Qt::LeftButton);
    EXPECT_EQ(header_of(popup), "февраль 2026");
    // Back from February to December 2025, so day 5 below gives 05-12-2025. Stepping alone leaves
    // the field untouched.
    QTest::mouseClick(popup->findChild<QPushButton*>("previous_month"), Qt::LeftButton);
    QTest::mouseClick(popup->findChild<QPushButton*>("previous_month"), Qt::LeftButton);
    EXPECT_EQ(field->text(), "15.01.2026");

    QTest::mouseClick(popup->findChild<QPushButton*>("day_5"), Qt::LeftButton);
    // Dots are accepted when reading, but a picked date is written with dashes.
    EXPECT_EQ(field->text(), "05-12-2025");
    // No event loop is running here, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(CalendarTest, WholeWeeksCoverTheMonth)
{
    // Leading blanks plus days, rounded up to whole weeks: August 2026 has 5 + 31 = 36, so 42
    // cells; February 2026 has 6 + 28 = 34, so 35.
    const std::pair<const char*, int> months[] = {
        {"01-02-2027", 28}, // starts on a Monday, 28 days: four rows
        {"10-06-2026", 35},
        {"31-08-2026", 42}, // starts on a Saturday, 31 days: six rows
        {"01-02-2026", 35}, // starts on a Sunday
    };
    for (const auto& [text, cells] : months) {
        SCOPED_TRACE(text);
        field->setText(text);
        auto* popup = new CalendarPopup(field, field);
        EXPECT_EQ(popup->findChild<QWidget*>("days")->findChildren<QPushButton*>().size(), cells);
        delete popup;
    }
}

TEST_F(CalendarTest, TextThatIsNoDateOpensTodaysMonth)
{
    field->setText("скоро");
    auto* popup = new CalendarPopup(field, field);
    EXPECT_EQ(header_of(popup), "декабрь 2026");
    popup->close();
    EXPECT_EQ(field->text(), "скоро");
}

TEST_F(CalendarTest, DateEntryButtonOpensThePopup)
{
    auto* grid = app::_form_grid(window.get());
    const app::DateField due = app::_labeled_date_entry(grid, "Срок", 0, 0);
    due.entry->setText("01-03-2026");
    QTest::mouseClick(due.button, Qt::LeftButton);
    CalendarPopup* popup = nullptr;
    // The button's handler creates the popup, so the test has no pointer to it and searches the
    // visible top-level windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CalendarPopup*>(widget); found && found->isVisible()) {
            popup = found;
        }
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(header_of(popup), "март 2026");
    QTest::mouseClick(popup->findChild<QPushButton*>("day_31"), Qt::LeftButton);
    EXPECT_EQ(due.entry->text(), "31-03-2026");
}

} // namespace
