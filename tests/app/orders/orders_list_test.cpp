/*
 * Drives the orders tab through its filter entries, buttons and column headings, and checks the
 * rows, totals, headings, colours and cell texts that come out. Most tests insert orders first,
 * then build the tab and compare the order numbers in table order, so one comparison covers both
 * filtering and sorting. The expected values rest on the fixture's fixed day, 20-12-2026, and on
 * its growing creation times, which settle ties. Two tests need no window: they call the sort key
 * and the rank sort directly.
 */
#include "app/orders/orders_list_rules.h"
#include "app/orders/orders_table_model.h"
#include "tests/app/orders/orders_fixture.h"
#include "tests/test_support/gui_input.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTreeView>

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace orders_gui {
namespace {

// With no rows the sums still come out as 0.00 rather than as blanks, and the four figures stay in
// place.
TEST_F(OrdersGuiTest, EmptyDatabaseShowsNoRowsAndZeroTotals)
{
    make_frame();
    EXPECT_EQ(m_frame->model()->rowCount(), 0);
    EXPECT_EQ(totals_text(), "Найдено: 0   Итого: 0.00 руб.   Предоплата: 0.00 руб.   Остаток: 0.00 руб.");
}

// On a narrow window the line wraps, but never between a name, its amount and "руб.": each line
// holds whole figures, and the label is never narrower than its widest figure.
TEST_F(OrdersGuiTest, TotalsLineBreaksBetweenFiguresOnly)
{
    const qint64 shop = insert_customer("ООО Ромашка", "+7 912 000-00-00");
    // Seven-digit amounts make the line long enough to need wrapping at some of the widths below.
    // The last figure is the difference, 234567.89.
    insert_order({"UV-2026-0001", "01-12-2026", "", "новый", shop, 1234567.89, 1000000.0});
    make_frame();
    auto* label = m_frame->findChild<QLabel*>("totals_label");
    // Three plain spaces separate the figures, while the spaces inside a figure are no-break ones.
    // Splitting on the plain ones therefore gives four parts, and a plain space left inside a part
    // is a place where the line could break wrongly.
    const QStringList figures = label->text().split("   ");
    ASSERT_EQ(figures.size(), 4);
    int widest = 0;
    for (const QString& figure : figures) {
        EXPECT_FALSE(figure.contains(' ')) << figure.toStdString();
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(figure));
    }
    int most_lines = 0;
    for (const int width : {1400, 1180, 980}) {
        SCOPED_TRACE(width);
        m_frame->resize(width, 700);
        // The new size reaches the label through the event loop, so its rectangle is read only
        // after events have run.
        QApplication::processEvents();
        QApplication::processEvents();
        // Word wrap does not split a word that is too long, it lets it run over the edge. A label
        // narrower than its widest figure would therefore pass the loop below with its text cut
        // off, so the width is checked first.
        ASSERT_GE(label->contentsRect().width(), widest);
        // The lines as the label breaks them: Qt's text layout with word wrap over its width.
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        // createLine hands out an invalid line once the text is used up, which ends the loop. The
        // width must be set before the line's start and length are read, because it decides where
        // the line ends.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            ++lines;
            // Trimming drops the separator left at a break. What remains is one or more whole
            // figures, so a break inside one would leave a part such as a bare name that is not in
            // the list.
            const QString text = label->text().mid(line.textStart(), line.textLength()).trimmed();
            for (const QString& part : text.split("   ")) {
                EXPECT_TRUE(figures.contains(part)) << "broken figure: " << part.toStdString();
            }
        }
        layout.endLayout();
        most_lines = std::max(most_lines, lines);
    }
    // Without this the test would pass even if the text fitted on one line at all three widths and
    // no break was ever tried.
    EXPECT_GT(most_lines, 1) << "the line never had to wrap";
}

// Four orders shared by two customers, with three dates, three statuses and one order without a
// date, so that each filter can be seen to keep some rows and drop others.
class OrdersFilterTest : public OrdersGuiTest
{
protected:
    void SetUp() override
    {
        OrdersGuiTest::SetUp();
        const qint64 ivanov = insert_customer("Иванов Пётр", "89001112233");
        const qint64 shop = insert_customer("ООО Ромашка", "+7 912 000-00-00");
        insert_order({"UV-2026-0001", "01-12-2026", "", "новый", ivanov, 1000.0, 200.0});
        insert_order({"UV-2026-0002", "10-12-2026", "", "в работе", shop, 2500.5, 0.0});
        insert_order({"UV-2026-0003", "20-12-2026", "", "готов", ivanov, 300.25, 300.25});
        // The undated order passes whatever date bounds are set, and it comes last when dates
        // descend. That is why 0004 turns up in the date cases below.
        insert_order({"UV-2026-0004", "", "", "новый", shop, 50.0, 10.0});
        make_frame();
    }
};

TEST_F(OrdersFilterTest, FiltersAndSearchKeepOnlyMatchingRows)
{
    // The tester listens to the model's signals during all the cases and aborts the run on an
    // inconsistent row count, index or change signal.
    QAbstractItemModelTester tester(m_frame->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case
    {
        const char* name;
        QString search;
        QString status;
        QString from;
        QString to;
        QStringList expected; // newest created first (default sort by date, ties by query order)
    };
    // The search runs over the joined row text: "пётр 8900" matches "Иванов Пётр 89001112233"
    // across the gap between name and phone. For bounds 10-12 to 20-12, order 0001 of 01-12 falls
    // out and both end days stay. The word "скоро" is read as 20-12, which leaves 0003 and the
    // undated 0004.
    const Case cases[] = {
        {"no filter", "", "все", "", "", {"UV-2026-0003", "UV-2026-0002", "UV-2026-0001", "UV-2026-0004"}},
        {"search is trimmed and case-blind in Cyrillic",
         "  РОМАШКА ",
         "все",
         "",
         "",
         {"UV-2026-0002", "UV-2026-0004"}},
        {"search spans the name end and the phone start",
         "пётр 8900",
         "все",
         "",
         "",
         {"UV-2026-0003", "UV-2026-0001"}},
        {"search matches the status", "в работе", "все", "", "", {"UV-2026-0002"}},
        {"status filter is exact", "", "новый", "", "", {"UV-2026-0001", "UV-2026-0004"}},
        {"bounds are inclusive",
         "",
         "все",
         "10-12-2026",
         "20-12-2026",
         {"UV-2026-0003", "UV-2026-0002", "UV-2026-0004"}},
        {"dates in any input form", "", "все", "2026-12-01", "1.12.2026", {"UV-2026-0001", "UV-2026-0004"}},
        {"from after to keeps only orders without date",
         "",
         "все",
         "20-12-2026",
         "01-12-2026",
         {"UV-2026-0004"}},
        {"a from text that is no date counts as today",
         "",
         "все",
         "скоро",
         "",
         {"UV-2026-0003", "UV-2026-0004"}},
        {"all filters together", "иванов", "готов", "01-12-2026", "", {"UV-2026-0003"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Every case sets all four inputs, so nothing carries over from the case before.
        set_filter(row.search, row.status, row.from, row.to);
        click("apply_button");
        EXPECT_EQ(shown_numbers(), row.expected);
        // The ids must stay in step with the visible rows, since row numbers are turned into order
        // ids through this list.
        EXPECT_EQ(m_frame->row_ids().size(), row.expected.size());
    }
}

TEST_F(OrdersFilterTest, TotalsCoverTheFilteredRows)
{
    // The sums are 1000 + 2500.50 + 50 = 3550.50 and 200 + 0 + 10 = 210, which leaves 3340.50.
    // Order 0003 of 20-12 lies past the upper bound and adds nothing.
    set_filter("", "все", "01-12-2026", "10-12-2026");
    click("apply_button");
    // 0001, 0002 and the undated 0004.
    EXPECT_EQ(totals_text(),
              "Найдено: 3   Итого: 3550.50 руб.   Предоплата: 210.00 руб.   Остаток: 3340.50 руб.");
}

TEST_F(OrdersFilterTest, TypingAloneDoesNotRefreshAndResetKeepsTheSort)
{
    m_frame->sort_by_column("number"); // ascending
    set_filter("ромашка", "новый", "", "");
    // The entries are filled in but not applied, so all four rows are still there.
    EXPECT_EQ(shown_numbers().size(), 4);

    click("apply_button");
    // Both conditions must hold: 0002 has the same customer but is "в работе", and 0001 is "новый"
    // but belongs to the other customer.
    EXPECT_EQ(shown_numbers(), QStringList{"UV-2026-0004"});

    // Reset clears the entries and refreshes the list by itself, with no click on the apply
    // button. The sort column and direction are not part of the filter and survive it.
    click("reset_button");
    EXPECT_EQ(m_frame->findChild<QLineEdit*>("search_entry")->text(), "");
    EXPECT_EQ(m_frame->current_filter().status, "все");
    EXPECT_EQ(shown_numbers(), (QStringList{"UV-2026-0001", "UV-2026-0002", "UV-2026-0003", "UV-2026-0004"}));
    EXPECT_EQ(m_frame->sort_column(), "number");
    EXPECT_FALSE(m_frame->sort_descending());
}

TEST_F(OrdersGuiTest, HeadingClicksSortAndMarkTheColumn)
{
    const qint64 customer_a = insert_customer("Борисов", "1");
    // The lower-case initial matters: by character code "Б" comes before "а", so a sort that minds
    // case would put Борисов first and fail the customer steps.
    const qint64 customer_b = insert_customer("алексеев", "2");
    insert_order({"A-1", "05-12-2026", "", "новый", customer_a, 500.0, 0.0});
    insert_order({"A-2", "06-12-2026", "", "новый", customer_b, 100.0, 0.0});
    insert_order({"A-3", "07-12-2026", "", "новый", customer_a, 500.0, 0.0});
    make_frame();
    QHeaderView* header = m_frame->findChild<QTreeView*>("orders_view")->header();
    // A key's place in ORDER_LIST_COLUMNS serves as its header section and its model column. The
    // click lands ten pixels inside the section, clear of the border, where a header may take a
    // press as the start of a resize.
    const auto click_heading = [&](const QString& key) {
        const int section = static_cast<int>(app::ORDER_LIST_COLUMNS.indexOf(key));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    };
    const auto heading = [&](const QString& key) {
        return m_frame->model()
            ->headerData(static_cast<int>(app::ORDER_LIST_COLUMNS.indexOf(key)), Qt::Horizontal)
            .toString();
    };

    // Before any click the list is sorted by date, newest first, and the heading already carries
    // the mark.
    EXPECT_EQ(shown_numbers(), (QStringList{"A-3", "A-2", "A-1"}));
    EXPECT_EQ(heading("date"), "Дата ▼");

    struct Step
    {
        const char* name;
        QString click;
        QStringList expected;
        QString marked_heading;
    };
    // Equal totals keep newest-created-first in both directions.
    const Step steps[] = {
        {"total first click descends", "total", {"A-3", "A-1", "A-2"}, "Итого ▼"},
        {"total second click ascends", "total", {"A-2", "A-3", "A-1"}, "Итого ▲"},
        {"customer starts ascending, case-blind", "customer", {"A-2", "A-3", "A-1"}, "Клиент ▲"},
        {"customer again descends", "customer", {"A-3", "A-1", "A-2"}, "Клиент ▼"},
        {"number starts ascending", "number", {"A-1", "A-2", "A-3"}, "Номер ▲"},
    };
    // The steps build on each other and must run in this order: a second click on the same column
    // turns the direction, while a click on another column starts with that column's own
    // direction, descending for totals and ascending for customer and number.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        click_heading(step.click);
        EXPECT_EQ(shown_numbers(), step.expected);
        EXPECT_EQ(heading(step.click), step.marked_heading);
        // Only the sorted column may carry an arrow, so the date heading has to lose the one it
        // started with.
        EXPECT_EQ(heading("date"), "Дата");
    }
}

TEST_F(OrdersGuiTest, DateColumnsSortEmptyFirstAndNoDateAsToday)
{
    const qint64 customer = insert_customer("Клиент", "1");
    insert_order({"D-1", "19-12-2026", "25-12-2026", "новый", customer});
    insert_order({"D-2", "21-12-2026", "", "новый", customer});
    // A due text that is no date sorts as today, 20-12, and so lands between 25-12 and 18-12.
    insert_order({"D-3", "01-01-2026", "когда-нибудь", "новый", customer});
    insert_order({"D-4", "", "18-12-2026", "новый", customer});
    make_frame();
    m_frame->sort_by_column("due"); // descending: 25-12, "today" 20-12, 18-12, empty
    EXPECT_EQ(shown_numbers(), (QStringList{"D-1", "D-3", "D-4", "D-2"}));
    // The first click on a date column descends, so ascending order takes two. The undated D-4
    // then comes first, ahead of 01-01.
    m_frame->sort_by_column("date");
    m_frame->sort_by_column("date"); // ascending
    EXPECT_EQ(shown_numbers(), (QStringList{"D-4", "D-3", "D-1", "D-2"}));
}

// Keys split a number into text and digit runs. "a2" comes before "a10" because 2 is less than 10,
// digits come before letters ("ab9" before "abc"), and a key that is the start of another comes
// first. The long run of nines does not fit a 64-bit integer and must still compare as larger than
// 1.
TEST(OrderNumberSortKey, ComparesDigitRunsAsNumbers)
{
    struct Case
    {
        const char* smaller;
        const char* larger;
    };
    const Case cases[] = {
        {"UV-2026-0009", "UV-2026-0010"},
        {"UV-2025-0100", "UV-2026-0001"},
        {"UV-2026", "UV-2026-0001"},
        {"", "1"},
        {"a2", "a10"},
        {"uv-1", "uv-99999999999999999999999"},
        {"A-1", "b-1"},
        {"9", "a"},
        {"ab9", "abc"},
        {"a-9", "a-09b"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.smaller) + " < " + row.larger);
        EXPECT_TRUE(app::_order_number_sort_key(row.smaller) < app::_order_number_sort_key(row.larger));
        // Checking the reverse as well shows the order is strict, which a sort needs from its
        // comparison.
        EXPECT_FALSE(app::_order_number_sort_key(row.larger) < app::_order_number_sort_key(row.smaller));
    }
    // Leading zeros and letter case do not count, so these two numbers are equal as keys.
    EXPECT_TRUE(app::_order_number_sort_key("UV-0009") == app::_order_number_sort_key("uv-9"));
}

TEST_F(OrdersGuiTest, RowsAreColouredByStatusThenDueDate)
{
    struct Case
    {
        const char* number;
        QString status;
        QString due;
        QString tag;
        QString background; // empty: default
        QString foreground;
    };
    // A status with its own colour wins over the due date: C-06 is past due yet ready, and C-09 is
    // due today yet cancelled. The other statuses go by the date, where 19-12 is overdue, 20-12 is
    // today, and a later or empty date gets no colour. Text that is no date counts as today, as in
    // C-05.
    const Case cases[] = {
        {"C-01", "новый", "19-12-2026", "overdue", "#ffe1e1", ""},
        {"C-02", "в работе", "20-12-2026", "today", "#fff3c4", ""},
        {"C-03", "новый", "21-12-2026", "", "", ""},
        {"C-04", "новый", "", "", "", ""},
        {"C-05", "в работе", "не знаю", "today", "#fff3c4", ""},
        {"C-06", "готов", "01-12-2026", "ready", "#dff3df", ""},
        {"C-07", "ожидает согласования", "01-12-2026", "approval", "#e5efff", ""},
        {"C-08", "выдан", "01-12-2026", "issued", "", "#6b7280"},
        {"C-09", "отменён", "20-12-2026", "cancelled", "#eeeeee", "#777777"},
        {"C-10", "на паузе", "2026-12-19", "overdue", "#ffe1e1", ""},
    };
    const qint64 customer = insert_customer("Клиент", "1");
    for (const Case& row : cases) {
        insert_order({row.number, "01-12-2026", row.due, row.status, customer});
    }
    make_frame();
    // The padded numbers C-01 to C-10 sort in the order of the table above, so row index and case
    // index match in the loop.
    m_frame->sort_by_column("number");
    ASSERT_EQ(m_frame->model()->rowCount(), static_cast<int>(std::size(cases)));
    for (int index = 0; index < static_cast<int>(std::size(cases)); ++index) {
        const Case& row = cases[index];
        SCOPED_TRACE(row.number);
        const QModelIndex cell = m_frame->model()->index(index, 3);
        ASSERT_EQ(m_frame->model()->index(index, 0).data().toString(), row.number);
        EXPECT_EQ(cell.data(OrdersTableModel::TAG_ROLE).toString(), row.tag);
        const QVariant background = cell.data(Qt::BackgroundRole);
        const QVariant foreground = cell.data(Qt::ForegroundRole);
        // An invalid variant means the model sets no colour and the view uses its own. It is
        // mapped to an empty string, so a black brush would not pass for "no colour".
        EXPECT_EQ(background.isValid() ? background.value<QBrush>().color().name() : QString(),
                  row.background);
        EXPECT_EQ(foreground.isValid() ? foreground.value<QBrush>().color().name() : QString(),
                  row.foreground);
    }
}

TEST_F(OrdersGuiTest, CellsShowNormalisedDatesAndTwoDecimals)
{
    const qint64 customer = insert_customer("Петров", "+7 900");
    // Both dates are stored in loose forms, year first without a leading zero and with dots, and
    // the cells must show them as dd-MM-yyyy.
    insert_order({"UV-2026-0042", "2026-12-5", "7.1.2027", "новый", customer, 1234.5, 100.0});
    make_frame();
    QStringList cells;
    for (int column = 0; column < m_frame->model()->columnCount(); ++column) {
        cells.append(m_frame->model()->index(0, column).data().toString());
    }
    EXPECT_EQ(cells, (QStringList{"UV-2026-0042", "05-12-2026", "07-01-2027", "новый", "Петров", "+7 900",
                                  "1234.50", "100.00"}));
    // The alignment value may also hold a vertical flag, so the mask leaves only the horizontal
    // part of the total's column to compare.
    EXPECT_EQ(m_frame->model()->index(0, 6).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

} // namespace
} // namespace orders_gui

namespace orders_gui {
namespace {

TEST_F(OrdersGuiTest, ReturnInAFilterEntryAppliesTheFilterAndNothingElse)
{
    const qint64 anna = insert_customer("Анна", "1");
    const qint64 boris = insert_customer("Борис", "2");
    insert_order({"A-1", "05-12-2026", "", "новый", anna, 500.0, 0.0});
    insert_order({"A-2", "20-12-2026", "", "новый", boris, 100.0, 0.0});
    make_frame();
    const struct
    {
        const char* entry;
        const char* text;
        QStringList shown;
    } cases[] = {
        {"search_entry", "борис", {"A-2"}},
        {"from_date_entry", "10-12-2026", {"A-2"}},
        {"to_date_entry", "10-12-2026", {"A-1"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.entry);
        // Reset empties the entry used by the previous case, so each row tests one entry alone.
        QTest::mouseClick(m_frame->findChild<QPushButton*>("reset_button"), Qt::LeftButton);
        auto* entry = m_frame->findChild<QLineEdit*>(row.entry);
        entry->setFocus();
        test_support::type_text(entry, row.text);
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_EQ(shown_numbers(), row.shown);
        // The typed text stays in the entry, and the two checks after it make sure Return opened
        // no dialog and raised no message.
        EXPECT_EQ(entry->text(), row.text);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(m_messages.empty());
    }
}

TEST(OrderTextSort, RanksFollowQtLowerCasingInEveryAlphabet)
{
    // Russian and Latin letters are lower-cased on a fast path, the rest by Qt: both must agree
    // with a plain sort of the lower-cased texts, stable for equal keys.
    const QStringList names{"Ёлкин", "ёлкин", "Яковлев", "ЕЛКИН", "Äpfel", "apfel", "İlker", "ilker",
                            "Zeta",  "zeta",  "Ωmega",   "ωmega", "",      "Ѐрик",  "ѐрик",  "Öz"};
    QList<app::OrderListEntry> entries;
    for (const QString& name : names) {
        app::OrderListEntry entry;
        entry.row.customer_name = name;
        entries.append(entry);
    }
    // The reference is a list of positions, not names, so the order of equal keys such as "Ёлкин"
    // and "ёлкин" is compared too.
    QList<int> expected(entries.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int left, int right) { return names[left].toLower() < names[right].toLower(); });
    for (const bool descending : {false, true}) {
        QList<int> positions(entries.size());
        std::iota(positions.begin(), positions.end(), 0);
        // Each direction gets its own ranks object, so the second run cannot lean on ranks built
        // by the first.
        app::OrderSortRanks ranks;
        app::_sort_order_entries(entries, positions, "customer", descending, &ranks);
        QList<int> wanted = expected;
        // Descending is not the ascending list reversed. Equal keys keep their input order in both
        // directions: "Ёлкин" at position 0 stays ahead of "ёлкин" at position 1, which a plain
        // reversal would swap.
        if (descending) {
            std::stable_sort(wanted.begin(), wanted.end(), [&](int left, int right) {
                return names[right].toLower() < names[left].toLower();
            });
        }
        EXPECT_EQ(positions, wanted) << (descending ? "descending" : "ascending");
    }
}

} // namespace
} // namespace orders_gui
