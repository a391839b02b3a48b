/*
 * Gives each store test a started backend with empty tables and a fixed time, plus short helpers
 * for adding and reading rows. SetUp starts the backend before it creates the schema and clears
 * the tables, and TearDown undoes this in reverse. The helpers each open a connection of their own
 * for a single call. Rows have to be added from parent to child: a customer, then an order or
 * proposal, then its items, each step using the id returned by the one before.
 */
#include "tests/store_ops/store_ops_fixture.h"

#include "base/clock.h"
#include "store/customers_store.h"
#include "store/database.h"

#include <QDate>
#include <QTime>

namespace store_ops_test {

namespace {

// Children before parents, so the foreign keys allow each delete.
const char* const TABLES[] = {"order_item_mockups",
                              "proposal_item_mockups",
                              "order_item_zones",
                              "proposal_item_zones",
                              "order_history",
                              "proposal_items",
                              "order_items",
                              "proposals",
                              "orders",
                              "customers",
                              "employees",
                              "catalog_mockup_views",
                              "catalog_items",
                              "price_rules",
                              "settings"};

} // namespace

void StoreOpsTest::SetUp()
{
    DataRootTest::SetUp();
    m_backend = std::make_unique<test_support::ScopedStoreBackend>();
    m_backend->start(backend());
    // A fatal failure or skip inside start() returns only from start(), so without this check
    // init_db() would run with no backend ready.
    if (HasFatalFailure() || IsSkipped()) {
        return;
    }
    database::init_db();
    // Empties the tables whatever rows they hold after init_db(), so that tests can count on exact
    // row counts. A new table has to be added to TABLES ahead of the tables it refers to.
    for (const char* table : TABLES) {
        run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    // A fixed moment, 20 December 2026, 14:03:05.123, makes whatever is derived from app_clock the
    // same on each run. A test that needs another time calls set_clock() again.
    set_clock(QDateTime(QDate(2026, 12, 20), QTime(14, 3, 5, 123)));
}

void StoreOpsTest::TearDown()
{
    // The backend goes first, while what the base class set up is still there.
    m_backend.reset();
    DataRootTest::TearDown();
}

void StoreOpsTest::set_clock(const QDateTime& moment)
{
    // The moment is captured by value, since the function is called long after the argument is
    // gone. The clock stands still: each call returns the same moment.
    app_clock::set_now_function([moment] { return moment; });
}

QList<database::Row> StoreOpsTest::rows(const QString& sql, const QVariantList& values)
{
    database::sql::Connection connection = database::connect();
    return database::query_rows(connection, sql, values);
}

QVariant StoreOpsTest::scalar(const QString& sql, const QVariantList& values)
{
    const QList<database::Row> result = rows(sql, values);
    // No row gives an invalid QVariant, which toLongLong() turns into 0, so a test cannot tell a
    // missing row from a stored 0 that way. Only one value is returned, so the query should select
    // a single column.
    if (result.isEmpty() || result.first().isEmpty()) {
        return QVariant();
    }
    return result.first().first();
}

void StoreOpsTest::run(const QString& sql, const QVariantList& values)
{
    database::sql::Connection connection = database::connect();
    database::execute(connection, sql, values);
}

// Category, value type and unit are fixed; an empty name becomes "Правило " followed by the code.
// As in the other helpers, the new id is asked of the same connection that did the insert.
qint64 StoreOpsTest::add_rule(const QString& code, double value, const QVariant& note, int sort_order,
                              const QString& name)
{
    database::sql::Connection connection = database::connect();
    database::execute(
        connection,
        "INSERT INTO price_rules (code, name, category, value, value_type, unit, note, sort_order) "
        "VALUES (?, ?, 'Прямая УФ', ?, 'money', 'руб', ?, ?)",
        {code, name.isEmpty() ? "Правило " + code : name, value, note, sort_order});
    return connection.last_insert_id();
}

qint64 StoreOpsTest::add_customer(const QString& name, const QString& phone, const QString& organization,
                                  const QString& created_at)
{
    database::sql::Connection connection = database::connect();
    // An empty phone is stored as NULL, not as an empty text, so a customer without a phone can be
    // set up.
    database::execute(connection,
                      "INSERT INTO customers (name, phone, organization, created_at) VALUES (?, ?, ?, ?)",
                      {name, phone.isEmpty() ? QVariant() : QVariant(phone), organization, created_at});
    // Read right after the insert, before the phone keys are filled in, because further statements
    // on this connection could change the last id.
    const qint64 id = connection.last_insert_id();
    // With its phone key, as every customer the program writes.
    database::_fill_missing_phone_keys(connection);
    return id;
}

// The order is new with a total of 100, and its items do not change that total. The customer must
// exist already.
qint64 StoreOpsTest::add_order(const QString& number, qint64 customer_id, const QString& date,
                               const QString& created_at)
{
    database::sql::Connection connection = database::connect();
    database::execute(connection,
                      "INSERT INTO orders (order_number, order_date, status, customer_id, total, created_at) "
                      "VALUES (?, ?, 'новый', ?, 100, ?)",
                      {number, date, customer_id, created_at});
    return connection.last_insert_id();
}

// A draft with a total of 200, different from the 100 of add_order(), so the two kinds can be told
// apart in a result.
qint64 StoreOpsTest::add_proposal(const QString& number, qint64 customer_id, const QString& date,
                                  const QString& created_at)
{
    database::sql::Connection connection = database::connect();
    database::execute(
        connection,
        "INSERT INTO proposals (proposal_number, proposal_date, status, customer_id, total, created_at) "
        "VALUES (?, ?, 'черновик', ?, 200, ?)",
        {number, date, customer_id, created_at});
    return connection.last_insert_id();
}

// An invalid QVariant as the catalog id stores NULL, for an item that does not come from the
// catalog.
qint64 StoreOpsTest::add_order_item(qint64 order_id, const QVariant& catalog_item_id)
{
    database::sql::Connection connection = database::connect();
    database::execute(connection,
                      "INSERT INTO order_items (order_id, print_type, product_source, material, price, "
                      "catalog_item_id) VALUES (?, 'прямая УФ', 'изделие клиента', 'Кружка', 450, ?)",
                      {order_id, catalog_item_id});
    return connection.last_insert_id();
}

// Like add_order_item(), but with a price of 300 and no material, which is left to the column's
// default.
qint64 StoreOpsTest::add_proposal_item(qint64 proposal_id, const QVariant& catalog_item_id)
{
    database::sql::Connection connection = database::connect();
    database::execute(
        connection,
        "INSERT INTO proposal_items (proposal_id, print_type, product_source, price, catalog_item_id) "
        "VALUES (?, 'прямая УФ', 'изделие клиента', 300, ?)",
        {proposal_id, catalog_item_id});
    return connection.last_insert_id();
}

} // namespace store_ops_test
