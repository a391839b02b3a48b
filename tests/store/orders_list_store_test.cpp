/*
 * Checks two promises of the orders list on each storage backend. A single order read by id must
 * match the row the whole list gives, including for missing or odd values. A stamp filled by a
 * list read must stay current until data changes, whether the change comes from a separate
 * connection, from this program's own or from an explicit note. Each case calls init_db() first
 * and writes its own rows.
 */
#include "base/app_paths.h"
#include "store/data_version.h"
#include "store/database.h"
#include "store/orders_list_store.h"
#include "store/sql_values.h"
#include "tests/store/store_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace store_test;

class OrdersListStoreTest : public StoreBackendTest
{
};

// Uses EXPECT rather than ASSERT, so one run reports every differing field. A field added to the
// row is compared only once it gets a line here.
void expect_same_row(const database::OrderListRow& actual, const database::OrderListRow& expected)
{
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.order_number, expected.order_number);
    EXPECT_EQ(actual.order_date, expected.order_date);
    EXPECT_EQ(actual.due_date, expected.due_date);
    EXPECT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.customer_name, expected.customer_name);
    EXPECT_EQ(actual.phone, expected.phone);
    EXPECT_EQ(actual.total, expected.total);
    EXPECT_EQ(actual.prepayment, expected.prepayment);
}

TEST_P(OrdersListStoreTest, OneOrderIsReadAsTheWholeListReadsIt)
{
    database::init_db();
    {
        database::sql::Connection connection = database::connect();
        database::execute(connection, "INSERT INTO customers (name, phone) VALUES ('Смирнова Анна', '8900')");
        // Taken before the orders go in, since a later insert would replace the last id.
        const qint64 customer = connection.last_insert_id();
        // A missing due date, an amount stored as text, one that is no number (which a PostgreSQL
        // column refuses, so that there it is an order without a total).
        const QVariant no_number = on_postgres() ? QVariant(0) : QVariant("много");
        // Values follow the column order of the INSERT below. The last two orders share
        // created_at, so only their ids decide which comes first: 0003, 0002, 0001.
        const QVariantList orders[] = {
            {"UV-2026-0001", "01-12-2026", "05-12-2026", "новый", customer, 1500.5, 500.0,
             "2026-12-01 09:00:00"},
            {"UV-2026-0002", "02-12-2026", QVariant(), "готов", customer, "75.25", 0, "2026-12-02 09:00:00"},
            {"UV-2026-0003", "", "", "выдан", customer, no_number, 0, "2026-12-02 09:00:00"},
        };
        for (const QVariantList& order : orders) {
            database::execute(connection,
                              "INSERT INTO orders (order_number, order_date, due_date, status, customer_id, "
                              "total, prepayment, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                              order);
        }
    }
    const QList<database::OrderListRow> rows = database::list_order_rows();
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].order_number, "UV-2026-0003") << "newest first, then the higher id";
    EXPECT_EQ(rows[1].total, 75.25);
    // The due date stored as NULL comes back as an empty string.
    EXPECT_EQ(rows[1].due_date, "");
    EXPECT_EQ(rows[0].total, 0.0);
    for (const database::OrderListRow& row : rows) {
        SCOPED_TRACE(row.order_number.toStdString());
        const std::optional<database::OrderListRow> one = database::read_order_row(row.id);
        ASSERT_TRUE(one.has_value());
        expect_same_row(*one, row);
    }
    // rows[0] has the highest id of the three, so adding 100 reaches no order.
    EXPECT_FALSE(database::read_order_row(rows[0].id + 100).has_value());
}

TEST_P(OrdersListStoreTest, AStampedReadKnowsWhenAnyConnectionCommittedSince)
{
    database::init_db();
    const auto insert_order = [](database::sql::Connection& connection, const char* number) {
        database::execute(connection, "INSERT INTO customers (name, phone) VALUES ('Анна', '1')");
        database::execute(connection,
                          "INSERT INTO orders (order_number, order_date, status, customer_id) "
                          "VALUES (?, '01-12-2026', 'новый', ?)",
                          {number, static_cast<qlonglong>(connection.last_insert_id())});
    };
    // A stamp no read has filled counts as stale.
    database::ReadStamp empty;
    EXPECT_FALSE(empty.still_current());
    database::ReadStamp stamp;
    // An empty result fills the stamp too.
    EXPECT_TRUE(database::list_order_rows(&stamp).isEmpty());
    EXPECT_TRUE(stamp.still_current());
    EXPECT_TRUE(stamp.still_current()) << "asking changes nothing";
    {
        // Another program: a connection of its own, none of this program's commit counting.
        database::sql::Connection other(database::connection_options());
        insert_order(other, "UV-1");
    }
    EXPECT_FALSE(stamp.still_current());

    // Reading again into the same stamp renews it, so each later step starts from a current one.
    EXPECT_EQ(database::list_order_rows(&stamp).size(), 1);
    EXPECT_TRUE(stamp.still_current());
    {
        database::sql::Connection own = database::connect();
        insert_order(own, "UV-2");
    }
    EXPECT_FALSE(stamp.still_current());

    EXPECT_EQ(database::list_order_rows(&stamp).size(), 2);
    database::_note_data_changed(); // a file put in place of the database
    EXPECT_FALSE(stamp.still_current());
}

UV_INSTANTIATE_STORE_BACKENDS(OrdersListStoreTest);

} // namespace
