/*
 * Pins down how a phone number typed in different ways leads to one customer. The first two tests
 * call phone_key and phone_search_key directly with tables of spellings. The tests on
 * PhoneMatchTest then go through the database: saving orders, the three look-ups, and a row
 * inserted past the store's own functions. Each of them begins with the empty customer table that
 * SetUp leaves, so the counts and name lists hold only what the test itself put in.
 */
#include "base/app_paths.h"
#include "store/customers_store.h"
#include "store/documents_store.h"
#include "store/phone_key.h"
#include "tests/store/store_fixture.h"

#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>
#include <optional>

namespace {

using database::Row;
using store_test::scalar;

// The key is the digits of the text, brought to the form with a leading 7 when the number reads as
// Russian. Ten digits without a plus get a 7 in front, so "916 111 22 33" becomes 79161112233, and
// eleven digits starting with 8 have the 8 replaced. After a plus the digits stay as they are:
// "+81 3 1234 5678" keeps its 8, and the ten digits of "+49 30 123456" get no 7.
TEST(PhoneKeyTest, SpellingsOfOneNumberShareAKeyOtherNumbersKeepTheirDigits)
{
    struct Case
    {
        const char* name;
        QString text;
        // Empty when the text holds no digit.
        QString key;
    };
    const Case cases[] = {
        {"+7, blanks and dashes", "+7 916 111-22-33", "79161112233"},
        {"8 and brackets", "8 (916) 111-22-33", "79161112233"},
        {"8, digits only", "89161112233", "79161112233"},
        {"7 without the plus", "7 916 1112233", "79161112233"},
        {"10 digits", "916 111 22 33", "79161112233"},
        {"10 digits, brackets and no blanks", "(916)111-22-33", "79161112233"},
        {"dots and a typographic dash", "8.916.111\u201322\u201333", "79161112233"},
        {"blanks before the plus", "  +7 916 111 22 33 ", "79161112233"},
        {"words around the number", "моб. 8 916 111 22 33 (Анна)", "79161112233"},
        {"full-width digits", "\uFF18\uFF19\uFF11\uFF16\uFF11\uFF11\uFF11\uFF12\uFF12\uFF13\uFF13",
         "79161112233"},
        {"too short", "8-900", "8900"},
        {"9 digits", "916 111 22 3", "916111223"},
        {"11 digits not starting with 8", "9 916 111 22 33", "99161112233"},
        {"12 digits", "380 44 123 45 67", "380441234567"},
        {"foreign, +44", "+44 20 7946 0958", "442079460958"},
        {"foreign, 11 digits after a plus, starting with 8", "+81 3 1234 5678", "81312345678"},
        {"foreign, 10 digits after a plus", "+49 30 123456", "4930123456"},
        {"no digits", "нет", ""},
        {"empty", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(database::phone_key(row.text), row.key);
    }
}

// A search key is stricter than a stored key: letters rule it out, so "Анна 89161112233" has none,
// while phone_key accepts words around a number. "89161" keeps its 8, because only a full number
// of eleven digits is rewritten.
TEST(PhoneKeyTest, OnlyASearchWrittenAsAPhoneWithFiveDigitsHasASearchKey)
{
    struct Case
    {
        const char* name;
        QString search;
        // Empty when the search does not count as a phone.
        QString key;
    };
    const Case cases[] = {
        {"written phone", "+7 916 111-22-33", "79161112233"},
        {"10 digits", "9001234567", "79001234567"},
        {"five digits", "111-22", "11122"},
        {"part of a number beginning with 8", "89161", "89161"},
        {"four digits", "1112", ""},
        {"a name and a number", "Анна 89161112233", ""},
        {"an order number", "UV-2026-0001", ""},
        {"blank", "   ", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(database::phone_search_key(row.search), row.key);
    }
}

class PhoneMatchTest : public store_test::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        database::init_db();
    }

    // Commits by hand, because SQLite::Transaction rolls back in its destructor when it was not
    // committed.
    static qint64 upsert(const Row& customer)
    {
        SQLite::Database connection = database::connect();
        SQLite::Transaction transaction(connection);
        const qint64 id = database::upsert_customer(connection, customer);
        transaction.commit();
        return id;
    }
    // Opens a connection of its own, so it sees only what is already committed. It also serves for
    // an UPDATE, whose empty result is dropped.
    static QList<Row> rows(const QString& sql, const QVariantList& values = {})
    {
        SQLite::Database connection = database::connect();
        return database::query_rows(connection, sql, values);
    }
    // Goes through the whole save. The customer is given by name and phone without an id, so only
    // the phone can tie the order to a stored row.
    static database::SavedDocument save_order(const QString& number, const QString& name,
                                              const QString& phone)
    {
        database::DocumentDraft draft;
        draft.header.number = number;
        draft.header.date = "05-07-2026";
        draft.header.status = "новый";
        draft.customer = {{"name", name}, {"phone", phone}};
        draft.items = {pricing_engine::ItemRecord{
            {"print_type", "прямая УФ"}, {"width_mm", 100.0}, {"height_mm", 50.0}, {"quantity", 10}}};
        return database::save_document(draft);
    }
    // Keeps the order of the rows, so comparing the lists checks the sorting too.
    static QStringList names_of(const QList<Row>& customers)
    {
        QStringList names;
        for (const Row& customer : customers) {
            names.append(customer.value("name").toString());
        }
        return names;
    }
};

TEST_F(PhoneMatchTest, TheSaveTakesTheStoredCustomerWhateverTheWayThePhoneIsTyped)
{
    const database::SavedDocument first = save_order("UV-2026-0001", "Анна", "89161112233");
    SQLite::Database db = database::connect();
    // Set in the table between the two saves. No draft carries a discount, so the 10 percent of
    // the second order can come only from the stored row.
    database::execute(db, "UPDATE customers SET discount_percent = 10 WHERE id = ?", {first.customer_id});

    const database::SavedDocument second = save_order("UV-2026-0002", "Анна Смирнова", "+7 916 111-22-33");
    EXPECT_EQ(second.customer_id, first.customer_id);
    EXPECT_DOUBLE_EQ(second.discount.percent, 10) << "the stored customer's discount priced the order";
    const QList<Row> customers = rows("SELECT id, name, phone FROM customers");
    // The second save updates the name of the one row instead of adding another.
    ASSERT_EQ(customers.size(), 1);
    EXPECT_EQ(customers[0].value("name").toString(), "Анна Смирнова");
    EXPECT_EQ(customers[0].value("phone").toString(), "89161112233") << "the phone stays as first typed";
    const QList<Row> orders = rows("SELECT order_number, customer_id FROM orders ORDER BY order_number");
    ASSERT_EQ(orders.size(), 2);
    for (const Row& order : orders) {
        SCOPED_TRACE(order.value("order_number").toString().toStdString());
        EXPECT_EQ(order.value("customer_id").toLongLong(), first.customer_id);
    }

    // Another number, and a foreign one of the same length, are other customers.
    EXPECT_NE(save_order("UV-2026-0003", "Борис", "+7 916 111-22-34").customer_id, first.customer_id);
    // Without the plus these digits would be Анна's number. With it the key keeps the leading 8
    // and matches nobody.
    EXPECT_NE(save_order("UV-2026-0004", "Кэндзи", "+8 916 111 22 33").customer_id, first.customer_id);
    // Анна, Борис and Кэндзи; the second save of Анна added none.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM customers").toLongLong(), 3);
}

TEST_F(PhoneMatchTest, EveryLookUpFindsTheCustomerWhateverTheWayThePhoneIsWritten)
{
    upsert({{"name", "Анна"}, {"phone", "89161112233"}});
    upsert({{"name", "Борис"}, {"phone", "+7 (916) 111-22-34"}});
    upsert({{"name", "Вера"}, {"phone", "+81 3 1234 5678"}});
    // One time for all three, since inserts falling into different seconds could change the order
    // of the lists.
    rows("UPDATE customers SET created_at = '2026-07-05 10:00:00'");
    struct Case
    {
        const char* name;
        QString query;
        // nullopt when nobody is to be found.
        std::optional<QString> found; // by find_customer_by_phone
        QStringList searched;         // by search_customers; all created at once, so by name
        // By suggest_customers, which also matches the digits of the phone as it was typed.
        QStringList suggested;
    };
    // "7916" is too short for a search key, and only Борис has it in his phone as written, since
    // Анна's begins with 8916. "81312345678" has no plus, so it reads as 71312345678 and misses
    // Вера's key; only the suggestion finds her, by the written digits. "111-22-3" gives 111223,
    // which lies inside both Russian numbers.
    const Case cases[] = {
        {"+7 with separators", "+7 916 111-22-33", "Анна", {"Анна"}, {"Анна"}},
        {"8 with brackets", "8 (916) 111 22 33", "Анна", {"Анна"}, {"Анна"}},
        {"10 digits", "9161112233", "Анна", {"Анна"}, {"Анна"}},
        {"the other number", "89161112234", "Борис", {"Борис"}, {"Борис"}},
        {"part of both numbers", "111-22-3", std::nullopt, {"Анна", "Борис"}, {"Анна", "Борис"}},
        {"short digits stay on the digits as written", "7916", std::nullopt, {}, {"Борис"}},
        {"a foreign number is not read as Russian", "81312345678", std::nullopt, {}, {"Вера"}},
        {"the foreign number as written", "+81 3 1234-5678", "Вера", {"Вера"}, {"Вера"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<Row> found = database::find_customer_by_phone(row.query);
        // Two empty optionals compare equal, so a case without a match needs no branch.
        EXPECT_EQ(found ? std::optional<QString>(found->value("name").toString()) : std::nullopt, row.found);
        EXPECT_EQ(names_of(database::search_customers(row.query)), row.searched);
        EXPECT_EQ(names_of(database::suggest_customers(row.query)), row.suggested);
    }
}

TEST_F(PhoneMatchTest, ARowWrittenByAnotherProgramIsMatchedByItsNumberAfterTheNextStart)
{
    {
        // Opened past the store's functions, so the row comes in without the phone_key they would
        // write.
        SQLite::Database plain(app_paths::DB_PATH().toStdString(), SQLite::OPEN_READWRITE);
        plain.exec("INSERT INTO customers (name, phone) VALUES ('Пётр', '8 900 123-45-67')");
    }
    EXPECT_TRUE(database::find_customer_by_phone("8 900 123-45-67").has_value()) << "the same text";
    EXPECT_FALSE(database::find_customer_by_phone("+7 900 123 45 67").has_value());
    // This start gives the row its key, and from then on other spellings find it.
    database::init_db();
    // The empty row turns a miss into a failed comparison instead of a read from an empty
    // optional.
    EXPECT_EQ(database::find_customer_by_phone("+7 900 123 45 67").value_or(Row{}).value("name").toString(),
              "Пётр");
    EXPECT_EQ(names_of(database::search_customers("9001234567")), QStringList{"Пётр"});
}

} // namespace
