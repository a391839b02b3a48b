/*
 * Checks how the next order and proposal numbers are derived from those already stored. The year
 * comes from the test clock, the starting point is the greatest number of that year compared as
 * text, and numbers already taken are stepped over. Orders and proposals are counted separately.
 */
#include "store/numbering.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <gtest/gtest.h>

namespace {

using store_ops_test::StoreOpsBackendTest;

class NumberingTest : public StoreOpsBackendTest
{
};

TEST_P(NumberingTest, NextNumberFollowsTheTextMaximumOfTheYear)
{
    struct Case
    {
        const char* name;
        QDate today;
        QStringList existing;
        QString expected;
    };
    const QDate day = QDate(2026, 12, 20);
    // Text order explains the odd results. "UV-2026-12" sorts after "UV-2026-0100", so 13 follows.
    // "UV-2026-9999" sorts after "UV-2026-10000", so 10000 is tried first, and since it and 10001
    // are taken the answer is 10002. A greatest number ending in "A" gives no count, so the search
    // starts at 1.
    const Case cases[] = {
        {"first of the year", day, {}, "UV-2026-0001"},
        {"new year restarts", QDate(2027, 1, 1), {"UV-2026-0050", "UV-2026-0051"}, "UV-2027-0001"},
        {"four digits", day, {"UV-2026-0009", "UV-2026-0010"}, "UV-2026-0011"},
        {"last part not a number", day, {"UV-2026-0005-A"}, "UV-2026-0001"},
        {"not a number and 0001 taken", day, {"UV-2026-0001", "UV-2026-0005-A"}, "UV-2026-0002"},
        {"short hand-typed number", day, {"UV-2026-0100", "UV-2026-12"}, "UV-2026-0013"},
        {"lower case counts and wins", day, {"UV-2026-0100", "uv-2026-0042"}, "UV-2026-0043"},
        {"past 9999", day, {"UV-2026-9998", "UV-2026-9999"}, "UV-2026-10000"},
        {"past 9999 with 10000 taken",
         day,
         {"UV-2026-9999", "UV-2026-10000", "UV-2026-10001"},
         "UV-2026-10002"},
        {"other year ignored", day, {"UV-2027-0500", "UV-2026-0003"}, "UV-2026-0004"},
    };
    const qint64 customer = add_customer("Клиент");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case must see only its own numbers.
        run("DELETE FROM orders");
        for (const QString& number : row.existing) {
            add_order(number, customer);
        }
        set_clock(QDateTime(row.today, QTime(12, 0)));
        EXPECT_EQ(database::generate_order_number(), row.expected);
    }
}

TEST_P(NumberingTest, ProposalsHaveTheirOwnSequence)
{
    const qint64 customer = add_customer("Клиент");
    add_order("UV-2026-0007", customer);
    EXPECT_EQ(database::generate_proposal_number(), "KP-2026-0001");
    add_proposal("KP-2026-0009", customer);
    add_proposal("kp-2026-0010", customer);
    EXPECT_EQ(database::generate_proposal_number(), "KP-2026-0011");
    database::sql::Connection connection = database::connect();
    // The proposals up to 0010 have no effect on orders. This call also covers the use of the
    // caller's connection.
    EXPECT_EQ(database::generate_order_number(&connection), "UV-2026-0008");
}

UV_INSTANTIATE_STORE_BACKENDS(NumberingTest);

} // namespace
