/*
 * Checks the shop report (revenue, months, print types, statuses, customers, debtors) against a
 * hand-written fixture, on SQLite and PostgreSQL. SetUp writes ORDERS and PROPOSALS straight into
 * the tables. The program's answer then comes from read_report_source() followed by make_report(),
 * and the first test compares it for several periods with expected_report(), which works from the
 * same arrays and never reads the database. The other tests pin figures added up by hand, so that
 * a mistake shared by both calculations would still show. A change to a fixture row therefore also
 * changes the literal numbers in those tests.
 */
#include "store/database.h"
#include "store/reports_store.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <QDate>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using store_ops_test::StoreOpsBackendTest;

// One position of an order. Its price feeds the sums by print type only; revenue comes from the
// order's own total, so the two need not agree.
struct FixtureItem
{
    const char* print_type;
    double price;
};

// An order as another program (or an older version) might have left it: written straight into the
// tables, with the day its date text stands for worked out by hand (invalid: the text is no date).
struct FixtureOrder
{
    const char* number;
    const char* customer;
    const char* date_text;
    QDate day;
    const char* status;
    QVariant total;
    QVariant prepayment;
    std::vector<FixtureItem> items;
};

// A stored proposal, with its day worked out by hand in the same way as for an order. It carries
// no customer, because the expected report counts proposals by day and status alone.
struct FixtureProposal
{
    const char* number;
    const char* date_text;
    QDate day;
    const char* status;
};

// The order matters: SetUp numbers the phones by position, so Борис, at index 1, gets the phone
// ending in 01 that two tests look for. Each customer named in ORDERS must be listed here, or the
// id lookup in SetUp would give 0.
const char* const CUSTOMERS[] = {"Анна", "Борис", "Вера", "Галина"};

// Around December 2026: its first and last day and the days just outside, the three other date
// forms a user may type, texts that are no date (31 February among them), a cancelled order, the
// same customer in several periods, and amounts another program left as text.
const std::vector<FixtureOrder> ORDERS = {
    {"A-1",
     "Анна",
     "01-12-2026",
     QDate(2026, 12, 1),
     "новый",
     1000.50,
     200.0,
     {{"прямая УФ", 600.25}, {"UV DTF листом", 400.25}}},
    {"A-2", "Борис", "31-12-2026", QDate(2026, 12, 31), "готов", 2500.0, 0.0, {{"прямая УФ", 2500.0}}},
    {"A-3",
     "Анна",
     "15-12-2026",
     QDate(2026, 12, 15),
     "отменён",
     9999.0,
     100.0,
     {{"UV DTF поштучно", 9999.0}}},
    {"A-4", "Анна", "30-11-2026", QDate(2026, 11, 30), "выдан", 700.0, 700.0, {{"UV DTF листом", 700.0}}},
    {"A-5", "Борис", "01-01-2027", QDate(2027, 1, 1), "новый", 300.0, 0.0, {}},
    {"A-6", "Вера", "31-02-2026", QDate(), "готов", 450.0, 0.0, {{"прямая УФ", 450.0}}},
    {"A-7", "Вера", "2026-12-10", QDate(2026, 12, 10), "в работе", 800.0, 300.0, {{"UV DTF листом", 800.0}}},
    {"A-8", "Борис", " 10.12.2026", QDate(2026, 12, 10), "выдан", 1200.0, 1200.0, {{"прямая УФ", 1200.0}}},
    {"A-9", "Вера", "скоро", QDate(), "новый", 100.0, 0.0, {}},
    {"A-10", "Анна", "15/12/2025", QDate(2025, 12, 15), "выдан", 5000.0, 5000.0, {{"прямая УФ", 5000.0}}},
    {"A-11", "Вера", "99-99-9999", QDate(), "отменён", 50.0, 0.0, {}},
    {"A-12",
     "Галина",
     "05-12-2026",
     QDate(2026, 12, 5),
     "готов",
     QString("много"),
     QString("12,5"),
     {{"прямая УФ", 0.0}}},
};

// Two proposals fall in December 2026, one of them accepted. KP-3 lies a month earlier, and KP-4
// is accepted but has no real date, so it must not be counted in any period.
const std::vector<FixtureProposal> PROPOSALS = {
    {"KP-1", "03-12-2026", QDate(2026, 12, 3), "принято"},
    {"KP-2", "20-12-2026", QDate(2026, 12, 20), "черновик"},
    {"KP-3", "15-11-2026", QDate(2026, 11, 15), "принято"},
    {"KP-4", "31-02-2026", QDate(), "принято"},
};

// Only a double counts, so amounts in ORDERS have to be written as 200.0: a plain 200 would make
// an int QVariant and be read here as 0. The texts "много" and "12,5" both give 0.
double amount(const QVariant& value)
{
    // As the lists read a stored amount: a text that is no number is 0.
    return value.typeId() == QMetaType::Double ? value.toDouble() : 0.0;
}

// Both ends are included, and an invalid end means there is no limit on that side. An invalid day
// is in no period, not even an unlimited one. If the end lies before the start, no day can pass
// both tests.
bool within(const QDate& day, const database::ReportPeriod& period)
{
    return day.isValid() && (!period.from.isValid() || day >= period.from) &&
           (!period.to.isValid() || day <= period.to);
}

// A cancelled order brings in no money and is left out of every sum; it is still counted in the
// table of statuses.
bool earns(const FixtureOrder& order)
{
    return QString::fromUtf8(order.status) != "отменён";
}

// The report worked out from the fixture directly, with none of the program's own reading.
database::Report expected_report(const database::ReportPeriod& period)
{
    database::Report report;
    // A reference, so filling in the open ends below also fills in the period that the report
    // gives back.
    database::ReportPeriod& days = report.period;
    days = period;
    // An open end becomes the day of the earliest or latest dated order, cancelled ones included.
    // For "all time" that gives 15.12.2025 (A-10) to 01.01.2027 (A-5). This has to be finished
    // before anything is summed, since the sums, the proposals and the months all use the
    // completed period.
    for (const FixtureOrder& order : ORDERS) {
        if (!order.day.isValid()) {
            continue;
        }
        if (!period.from.isValid() && (!days.from.isValid() || order.day < days.from)) {
            days.from = order.day;
        }
        if (!period.to.isValid() && (!days.to.isValid() || order.day > days.to)) {
            days.to = order.day;
        }
    }
    // QMap keeps its keys sorted, which settles the order of equal revenues later on; the statuses
    // need no order, as they are listed from a fixed sequence.
    QMap<QString, double> print_types;
    QHash<QString, qint64> statuses;
    QMap<QString, database::ReportCustomer> customers;
    for (const FixtureOrder& order : ORDERS) {
        // Undated orders are counted whatever the period is, so this comes before the period
        // check. A-6 and A-9 make 2 in every case; A-11 is cancelled and adds nothing.
        if (!order.day.isValid()) {
            report.figures.undated_orders += earns(order) ? 1 : 0;
            continue;
        }
        if (!within(order.day, days)) {
            continue;
        }
        // Counted before cancelled orders are skipped, so that "отменён" gets its number too: for
        // December 2026 it is 1, from A-3.
        statuses[QString::fromUtf8(order.status)] += 1;
        if (!earns(order)) {
            continue;
        }
        report.figures.orders += 1;
        report.figures.revenue += amount(order.total);
        report.figures.prepayment += amount(order.prepayment);
        database::ReportCustomer& customer = customers[QString::fromUtf8(order.customer)];
        customer.name = QString::fromUtf8(order.customer);
        customer.orders += 1;
        customer.revenue += amount(order.total);
        // What is still owed on the orders of the period: for Анна in December 1000.50 - 200.00 =
        // 800.50.
        customer.balance += amount(order.total) - amount(order.prepayment);
        for (const FixtureItem& item : order.items) {
            print_types[QString::fromUtf8(item.print_type)] += item.price;
        }
    }
    // The completed period is used here as well, so with an open end a proposal counts only if it
    // lies between the first and last dated order.
    for (const FixtureProposal& proposal : PROPOSALS) {
        if (within(proposal.day, days)) {
            report.figures.proposals += 1;
            report.figures.accepted_proposals += QString::fromUtf8(proposal.status) == "принято" ? 1 : 0;
        }
    }
    // The comparison of the ends is needed although the loop has its own condition. For 31.12.2026
    // to 01.12.2026 both ends round to 1 December, and without it the backward period would get
    // one month instead of none.
    if (days.from.isValid() && days.to.isValid() && days.from <= days.to) {
        QDate month(days.from.year(), days.from.month(), 1);
        const QDate last(days.to.year(), days.to.month(), 1);
        while (month <= last) {
            report.months.append({month, 0.0, 0.0});
            month = month.addMonths(1);
        }
        // Keeps the last 24 months, dropping the oldest. With 24 or fewer the start is 0 and
        // nothing is cut; "all time" in this fixture spans 14 months.
        report.months = report.months.mid(std::max<qsizetype>(0, report.months.size() - 24));
    }
    for (database::ReportMonth& month : report.months) {
        const QDate month_end = month.month.addMonths(1).addDays(-1);
        for (const FixtureOrder& order : ORDERS) {
            if (!earns(order) || !order.day.isValid()) {
                continue;
            }
            // The period is checked as well as the month, because a period may begin or end inside
            // a month: from 10 December on, A-1 of 1 December must not add to December's revenue.
            if (within(order.day, days) && order.day >= month.month && order.day <= month_end) {
                month.revenue += amount(order.total);
            }
            // Last year's order is moved forward a year and then tested like one of this year, so
            // the comparison covers the same days of the period. A-10 of 15.12.2025 becomes
            // 15.12.2026 and puts 5000.00 beside December 2026, although the order itself is
            // outside that month.
            const QDate a_year_on = order.day.addYears(1);
            if (within(a_year_on, days) && a_year_on >= month.month && a_year_on <= month_end) {
                month.year_before += amount(order.total);
            }
        }
    }
    for (auto it = print_types.cbegin(); it != print_types.cend(); ++it) {
        report.print_types.append({it.key(), it.value()});
    }
    // The sort must be stable: print types with equal revenue then stay in the key order of the
    // QMap, and the lines compare the same on each run. The customers below depend on this in the
    // same way.
    std::stable_sort(report.print_types.begin(), report.print_types.end(),
                     [](const auto& left, const auto& right) { return left.revenue > right.revenue; });
    // All six statuses are listed in this fixed order, including those without orders. "ожидает
    // согласования" occurs nowhere in the fixture, so its line is there to show a 0.
    for (const char* status : {"новый", "в работе", "ожидает согласования", "готов", "выдан", "отменён"}) {
        report.statuses.append({QString::fromUtf8(status), statuses.value(QString::fromUtf8(status))});
    }
    for (const database::ReportCustomer& customer : customers) {
        report.top_customers.append(customer);
    }
    std::stable_sort(report.top_customers.begin(), report.top_customers.end(),
                     [](const auto& left, const auto& right) { return left.revenue > right.revenue; });
    return report;
}

// Amounts are compared as text with two decimals, so a tiny difference from adding doubles in
// another order does not fail a test.
QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// The lists are turned into lines of text so that one EXPECT_EQ compares their length, order and
// values together, and a failure prints readable rows.
QStringList month_lines(const QList<database::ReportMonth>& months)
{
    QStringList lines;
    for (const database::ReportMonth& month : months) {
        lines.append(month.month.toString("MM.yyyy") + " " + money(month.revenue) + " / " +
                     money(month.year_before));
    }
    return lines;
}

QStringList print_type_lines(const QList<database::ReportPrintType>& print_types)
{
    QStringList lines;
    for (const database::ReportPrintType& print_type : print_types) {
        lines.append(print_type.print_type + " " + money(print_type.revenue));
    }
    return lines;
}

QStringList status_lines(const QList<database::ReportStatus>& statuses)
{
    QStringList lines;
    for (const database::ReportStatus& status : statuses) {
        lines.append(status.status + " " + QString::number(status.orders));
    }
    return lines;
}

// Leaves out the phone, which expected_report() does not fill in; the tests with hand-made figures
// check it separately.
QStringList customer_lines(const QList<database::ReportCustomer>& customers)
{
    QStringList lines;
    for (const database::ReportCustomer& customer : customers) {
        lines.append(QString("%1 %2 %3 %4")
                         .arg(customer.name)
                         .arg(customer.orders)
                         .arg(money(customer.revenue), money(customer.balance)));
    }
    return lines;
}

// The figures on SQLite and on PostgreSQL, from the same fixture.
class ReportsStoreTest : public StoreOpsBackendTest
{
protected:
    // PostgreSQL keeps numbers only in a number column: there the amounts left as text (which count
    // as 0) are stored as the 0 they count as.
    QVariant stored_amount(const QVariant& amount) const
    {
        return on_postgres() && amount.typeId() != QMetaType::Double ? QVariant(0.0) : amount;
    }

    void SetUp() override
    {
        StoreOpsBackendTest::SetUp();
        // A failed assertion or a skip in the base SetUp only ends that function, so it must be
        // checked here before the database is touched.
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        QHash<QString, qint64> customer_ids;
        database::sql::Connection connection = database::connect();
        for (const char* name : CUSTOMERS) {
            // No phone key: a row as a program that never heard of it writes one.
            customer_ids.insert(
                QString::fromUtf8(name),
                database::insert_returning_id(
                    connection, "INSERT INTO customers (name, phone) VALUES (?, ?)",
                    {QString::fromUtf8(name), QString("8 900 000-00-0%1").arg(customer_ids.size())}));
        }
        // Customers go in first because each order needs a customer id, and the order id returned
        // here is needed by its items. The date text is stored exactly as the fixture has it,
        // leading blank and all, since reading such texts is part of what is tested.
        for (const FixtureOrder& order : ORDERS) {
            const qint64 order_id = database::insert_returning_id(
                connection,
                "INSERT INTO orders (order_number, order_date, status, customer_id, total, "
                "prepayment) VALUES (?, ?, ?, ?, ?, ?)",
                {order.number, QString::fromUtf8(order.date_text), QString::fromUtf8(order.status),
                 customer_ids.value(QString::fromUtf8(order.customer)), stored_amount(order.total),
                 stored_amount(order.prepayment)});
            for (const FixtureItem& item : order.items) {
                database::execute(connection,
                                  "INSERT INTO order_items (order_id, print_type, product_source, price) "
                                  "VALUES (?, ?, 'изделие клиента', ?)",
                                  {order_id, QString::fromUtf8(item.print_type), item.price});
            }
        }
        for (const FixtureProposal& proposal : PROPOSALS) {
            database::execute(connection,
                              "INSERT INTO proposals (proposal_number, proposal_date, status, customer_id) "
                              "VALUES (?, ?, ?, ?)",
                              {proposal.number, QString::fromUtf8(proposal.date_text),
                               QString::fromUtf8(proposal.status), customer_ids.value("Анна")});
        }
    }
};

TEST_P(ReportsStoreTest, EveryPeriodAgreesWithTheSumsOfTheStoredRows)
{
    const struct
    {
        const char* name;
        database::ReportPeriod period;
    } cases[] = {
        {"December 2026: its first and last day, three date forms",
         {QDate(2026, 12, 1), QDate(2026, 12, 31)}},
        {"November 2026: the same customer a month earlier", {QDate(2026, 11, 1), QDate(2026, 11, 30)}},
        {"the year 2025", {QDate(2025, 1, 1), QDate(2025, 12, 31)}},
        {"all time", {}},
        {"from a day on", {QDate(2026, 12, 10), QDate()}},
        {"a period without orders", {QDate(2020, 3, 1), QDate(2020, 3, 31)}},
        {"an end before the start", {QDate(2026, 12, 31), QDate(2026, 12, 1)}},
    };
    // Read once and used for every period: the rows do not change between the cases, which differ
    // only in the period given to make_report().
    const database::ReportSource source = database::read_report_source();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const database::Report expected = expected_report(row.period);
        const database::Report report = database::make_report(source, row.period);
        EXPECT_EQ(report.period.from, expected.period.from);
        EXPECT_EQ(report.period.to, expected.period.to);
        EXPECT_EQ(report.figures.orders, expected.figures.orders);
        EXPECT_EQ(money(report.figures.revenue), money(expected.figures.revenue));
        EXPECT_EQ(money(report.figures.prepayment), money(expected.figures.prepayment));
        EXPECT_EQ(report.figures.proposals, expected.figures.proposals);
        EXPECT_EQ(report.figures.accepted_proposals, expected.figures.accepted_proposals);
        EXPECT_EQ(report.figures.undated_orders, expected.figures.undated_orders);
        EXPECT_EQ(month_lines(report.months), month_lines(expected.months));
        EXPECT_EQ(print_type_lines(report.print_types), print_type_lines(expected.print_types));
        EXPECT_EQ(status_lines(report.statuses), status_lines(expected.statuses));
        EXPECT_EQ(customer_lines(report.top_customers), customer_lines(expected.top_customers));
    }
}

TEST_P(ReportsStoreTest, TheFixtureSaysWhatTheRulesMean)
{
    // The table above only agrees with the program; these are the figures a shop owner would add up.
    const database::ReportSource source = database::read_report_source();
    // Revenue is A-1, A-2, A-7, A-8 and A-12: 1000.50 + 2500 + 800 + 1200 + 0 = 5500.50. The
    // prepayments are 200 + 0 + 300 + 1200 + 0 = 1700.
    const database::Report december =
        database::make_report(source, {QDate(2026, 12, 1), QDate(2026, 12, 31)});
    // and A-12 (whose amounts are text: 0); the cancelled A-3 is left out.
    EXPECT_EQ(december.figures.orders, 5);
    EXPECT_EQ(money(december.figures.revenue), "5500.50");
    EXPECT_EQ(money(december.figures.prepayment), "1700.00");
    // 31-02-2026 and "скоро"; the cancelled 99-99-9999 is in no figure at all.
    EXPECT_EQ(december.figures.undated_orders, 2);
    EXPECT_EQ(december.figures.proposals, 2);
    EXPECT_EQ(december.figures.accepted_proposals, 1);
    // ASSERT rather than EXPECT, because months[0] on an empty list would be out of range. The
    // value(0) calls below need no such guard: they give a default customer, and the comparison
    // simply fails.
    ASSERT_EQ(december.months.size(), 1);
    EXPECT_EQ(money(december.months[0].year_before), "5000.00");
    // Борис leads with A-2 and A-8, 2500 + 1200 = 3700, ahead of Анна with 1000.50.
    EXPECT_EQ(december.top_customers.value(0).name, "Борис");
    EXPECT_EQ(december.top_customers.value(0).phone, "8 900 000-00-01");
}

TEST_P(ReportsStoreTest, DebtorsOweForReadyAndIssuedOrdersOfAnyDate)
{
    // A debtor's line shows the number of ready and issued orders, their total and the balance.
    // Борис has A-2 and A-8, so 2 orders, 3700.00 and 2500.00 owed; his new order A-5 is not
    // included. Вера's A-7 is still in work and is left out too. The larger debt comes first.
    const database::Report report = database::make_report(database::read_report_source(), {});
    // Борис: A-2 is owed, A-8 paid; Вера: A-6, whose date is no date. Анна paid for all hers, A-3 is
    // cancelled, and Галина's amounts are text.
    EXPECT_EQ(customer_lines(report.debtors),
              (QStringList{"Борис 2 3700.00 2500.00", "Вера 1 450.00 450.00"}));
    EXPECT_EQ(report.debtors.value(0).phone, "8 900 000-00-01");
}

TEST_P(ReportsStoreTest, TheTopTenAreTheLargestRevenueAndALongPeriodShowsItsLastMonths)
{
    // Items go before orders because they refer to them. The fixture's customers stay, now without
    // orders, so the revenue below comes only from the rows this test adds.
    run("DELETE FROM order_items");
    run("DELETE FROM orders");
    const qint64 customer = scalar("SELECT MIN(id) FROM customers").toLongLong();
    database::sql::Connection connection = database::connect();
    // Twelve customers, each with one order a month later and 100 roubles larger than the last.
    for (int index = 0; index < 12; ++index) {
        const qint64 customer_id = database::insert_returning_id(
            connection, "INSERT INTO customers (name) VALUES (?)", {QString("Клиент %1").arg(index)});
        database::execute(connection,
                          "INSERT INTO orders (order_number, order_date, status, customer_id, total) "
                          "VALUES (?, ?, 'выдан', ?, ?)",
                          {QString("B-%1").arg(index),
                           QDate(2024, 1, 1).addMonths(index * 3).toString("dd-MM-yyyy"), customer_id,
                           1000.0 + 100 * index});
    }
    // An early order with a total of 1 stretches the period back to 2020 without coming near the
    // top ten.
    database::execute(connection,
                      "INSERT INTO orders (order_number, order_date, status, customer_id, total) "
                      "VALUES ('B-old', '01-01-2020', 'выдан', ?, 1)",
                      {customer});
    const database::Report report = database::make_report(database::read_report_source(), {});
    ASSERT_EQ(report.top_customers.size(), 10);
    EXPECT_EQ(report.top_customers.first().name, "Клиент 11");
    EXPECT_EQ(report.top_customers.last().name, "Клиент 2");
    // January 2020 to October 2026: the chart keeps the last 24 months, November 2024 on.
    ASSERT_EQ(report.months.size(), database::REPORT_MONTHS_SHOWN);
    EXPECT_EQ(report.months.first().month, QDate(2024, 11, 1));
    EXPECT_EQ(report.months.last().month, QDate(2026, 10, 1));
    // Only the list of months is cut; the period still starts with the very first order.
    EXPECT_EQ(report.period.from, QDate(2020, 1, 1));
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters, here
// the store backends.
UV_INSTANTIATE_STORE_BACKENDS(ReportsStoreTest);

} // namespace
