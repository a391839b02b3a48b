/*
 * Checks the customer calls of the store through the database the fixture sets up: search,
 * suggestions, look-up by phone, upsert, recent documents and the customer step of a document
 * save. Rows go in through the fixture or the store itself. Results are then read back either from
 * the calls under test or by plain SQL. Much of the file pins down where search and suggestions
 * differ, so both are often run on the same query. Creation times are set by hand wherever the
 * expected order depends on them.
 */
#include "base/app_paths.h"
#include "store/customers_store.h"
#include "store/documents_store.h"
#include "store/sql/transaction.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>

namespace {

using database::Row;
using store_ops_test::StoreOpsBackendTest;

// Keeps the order of the rows, so comparing the result with a list checks the ranking as well as
// who was found.
QStringList names_of(const QList<Row>& customers)
{
    QStringList names;
    for (const Row& customer : customers) {
        names.append(customer.value("name").toString());
    }
    return names;
}

// A query with the names the search and the suggestions each give for it, in their order.
struct MatchCase
{
    const char* name;
    QString query;
    QStringList search;
    QStringList suggest;
};

// Uses EXPECT, not ASSERT, so a mismatch in one query still lets the remaining ones run. The trace
// lives for one pass of the loop and puts the case name into its failures.
void expect_matches(std::initializer_list<MatchCase> cases)
{
    for (const MatchCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(names_of(database::search_customers(row.query)), row.search);
        EXPECT_EQ(names_of(database::suggest_customers(row.query)), row.suggest);
    }
}

// Adds short ways to write and read customers. The readers use SQL directly, so a check on a
// stored field does not depend on the store's own readers.
class CustomersStoreTest : public StoreOpsBackendTest
{
protected:
    // An id with no row gives an empty Row, because QList::value returns a default value when the
    // index is out of range.
    static Row customer_row(qint64 id) { return rows("SELECT * FROM customers WHERE id = ?", {id}).value(0); }
    static qint64 customer_count() { return scalar("SELECT COUNT(*) FROM customers").toLongLong(); }
    // upsert_customer works inside the caller's transaction and leaves the commit to it. Without
    // the commit here the change would be rolled back when the transaction goes out of scope.
    static qint64 upsert(const Row& customer)
    {
        database::sql::Connection connection = database::connect();
        database::sql::Transaction transaction(connection);
        const qint64 id = database::upsert_customer(connection, customer);
        transaction.commit();
        return id;
    }
    // An order of one item for the customer fields as the editor hands them over.
    static database::SavedDocument save_order(const QString& number, const QString& name,
                                              const QString& phone)
    {
        database::DocumentDraft draft;
        draft.header.number = number;
        draft.header.date = "05-07-2026";
        draft.header.status = "новый";
        draft.customer = {{"name", name}, {"phone", phone}};
        // One complete item is enough for a priced order. The tests here look at the customer and
        // the discount, not at the amount.
        draft.items = {pricing_engine::ItemRecord{
            {"print_type", "прямая УФ"}, {"width_mm", 100.0}, {"height_mm", 50.0}, {"quantity", 10}}};
        return database::save_document(draft);
    }
};

TEST_P(CustomersStoreTest, CyrillicCaseInSearchVersusSuggestions)
{
    // The times rise from row to row, so newest first means the reverse of this order. That is why
    // "ив" suggests Мария (by her organization), then Сливкин, then Иванов Пётр.
    add_customer("Иванов Пётр", "", "", "2026-12-01 10:00:00");
    add_customer("Сливкин", "", "", "2026-12-02 10:00:00");
    add_customer("Мария", "", "ИВА-ТОРГ", "2026-12-03 10:00:00");
    add_customer("Smith", "", "", "2026-12-04 10:00:00");
    add_customer("Strasse", "", "", "2026-12-05 10:00:00");

    // Search ignores case for Latin letters only: "ив" finds the lower-case letters inside Сливкин
    // but not Иванов, while "SM" finds Smith. Suggestions fold case fully, so "straße" reaches
    // Strasse, and they take the underscore literally. A single character gives no suggestions but
    // is still searched for; the "С" here is Cyrillic, so Smith and Strasse stay out.
    expect_matches({
        {"cyrillic lower case", "ив", {"Сливкин"}, {"Мария", "Сливкин", "Иванов Пётр"}},
        {"cyrillic capital first", "Ив", {"Иванов Пётр"}, {"Мария", "Сливкин", "Иванов Пётр"}},
        {"latin any case", "SM", {"Smith"}, {"Smith"}},
        {"full case folding", "straße", {}, {"Strasse"}},
        {"underscore is a LIKE wildcard", "Sm_th", {"Smith"}, {}},
        {"blank query", "   ", {}, {}},
        {"one character", "С", {"Сливкин"}, {}},
    });
}

TEST_P(CustomersStoreTest, TrickyNamesInSearchAndSuggestions)
{
    add_customer("Ёлкина Анна", "+7 (912) 345-67-89", "", "2026-12-01 10:00:00");
    add_customer("елкин пётр", "8-912-000", "", "2026-12-02 10:00:00");
    add_customer("ИВАНОВ Сергей", "", "ООО «Лёд»", "2026-12-03 10:00:00");
    add_customer("Straße GmbH", "", "", "2026-12-04 10:00:00");

    // The letters ё and е stay distinct in both calls; only the case of ё is folded, and only by
    // suggestions. Phones are also compared by digits alone: "+7 (912) 345-67-89" becomes
    // 79123456789, which contains 3456789. The query "912" is in both phones, so the later
    // creation time puts елкин пётр first.
    expect_matches({
        {"ё is not е", "ёлк", {}, {"Ёлкина Анна"}},
        {"е is not ё", "елк", {"елкин пётр"}, {"елкин пётр"}},
        {"capital Ё", "Ёлк", {"Ёлкина Анна"}, {"Ёлкина Анна"}},
        {"all capitals", "ИВАНОВ", {"ИВАНОВ Сергей"}, {"ИВАНОВ Сергей"}},
        {"organization, Cyrillic case differs", "лёд", {}, {"ИВАНОВ Сергей"}},
        {"full folding of ß", "STRASSE", {}, {"Straße GmbH"}},
        {"phone digits without separators", "3456789", {"Ёлкина Анна"}, {"Ёлкина Анна"}},
        {"phone as written", "345-67", {"Ёлкина Анна"}, {"Ёлкина Анна"}},
        {"digits of both phones, newest first",
         "912",
         {"елкин пётр", "Ёлкина Анна"},
         {"елкин пётр", "Ёлкина Анна"}},
    });
}

TEST_P(CustomersStoreTest, SuggestionsMatchPhoneDigitsAcrossSeparators)
{
    add_customer("Клиент", "+7 (912) 000-00-00");
    struct Case
    {
        QString query;
        bool found;
    };
    // The stored digits are 79120000000. "(912) 000" is reduced to 912000, which is part of them,
    // while "8 912" becomes 8912, which is not: a partial number gets no exchange of 8 for 7. The
    // lone "9" does occur in the number but is too short for a suggestion.
    const Case cases[] = {
        {"912", true},    {"(912) 000", true}, {"7912000", true}, {"+7 912 000 00 00", true},
        {"8 912", false}, {"913", false},      {"9", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.query.toStdString());
        EXPECT_EQ(database::suggest_customers(row.query).size(), row.found ? 1 : 0);
    }
}

TEST_P(CustomersStoreTest, SuggestionsNewestFirstUpToLimit)
{
    // Twelve matches are two more than the default limit of ten. The day is padded to two digits
    // to make a valid time that also sorts correctly as text, so number 12 is the newest.
    for (int day = 1; day <= 12; ++day) {
        add_customer(QString("Петров %1").arg(day), "", "",
                     QString("2026-12-%1 10:00:00").arg(day, 2, 10, QChar('0')));
    }
    const QList<Row> found = database::suggest_customers("петров");
    ASSERT_EQ(found.size(), 10);
    EXPECT_EQ(found.first().value("name").toString(), "Петров 12");
    EXPECT_EQ(database::suggest_customers("петров", 3).size(), 3);
    // The whole set of fields is compared, so a field added to or dropped from a suggestion fails
    // here. The creation time decides the order but is not handed out.
    EXPECT_EQ(found.first().keys(),
              QStringList({"comment", "discount_can_reduce_minimum", "discount_note", "discount_percent",
                           "id", "messenger", "name", "organization", "phone"}));
}

TEST_P(CustomersStoreTest, SuggestionsLookOnlyAtTheThousandNewestCustomers)
{
    // The oldest customer matches but is the 1001st newest; ties on the time go by name.
    add_customer("Архипов", "+7 999 111", "", "2026-01-01 09:00:00");
    {
        // All thousand rows go in under one transaction, which is committed before the look-ups so
        // that they can see the rows. The index is padded to four digits, which makes the order by
        // name the same as the order by number.
        database::sql::Connection connection = database::connect();
        database::sql::Transaction transaction(connection);
        for (int index = 0; index < 1000; ++index) {
            database::execute(connection,
                              "INSERT INTO customers (name, created_at) VALUES (?, '2026-06-01 10:00:00')",
                              {QString("Клиент %1").arg(index, 4, 10, QChar('0'))});
        }
        transaction.commit();
    }
    // The old customer is out of reach by name and by phone alike, so the limit of a thousand
    // applies before the matching, not to the matches.
    EXPECT_TRUE(database::suggest_customers("архипов").isEmpty());
    EXPECT_TRUE(database::suggest_customers("999 111").isEmpty());
    // Ten names match, from 0990 to 0999. They share one creation time, so the name decides which
    // three are kept.
    EXPECT_EQ(names_of(database::suggest_customers("клиент 099", 3)),
              (QStringList{"Клиент 0990", "Клиент 0991", "Клиент 0992"}));

    // The new row is the newest of all and falls within the thousand. The older Архипов would
    // match the same query and still stays out.
    add_customer("Архипова", "", "", "2026-12-01 09:00:00");
    EXPECT_EQ(names_of(database::suggest_customers("архипов")), QStringList{"Архипова"});
}

TEST_P(CustomersStoreTest, FindByPhoneComparesTheNumberAndPrefersLowestId)
{
    // Both rows hold the same number, one written with +7 and one with 8, so either spelling of
    // the query matches both and the lower id has to decide.
    const qint64 first = add_customer("Первый", "+7 900 111-22-33");
    add_customer("Второй", "8 900 111-22-33");
    EXPECT_EQ(database::find_customer_by_phone("  +7 900 111-22-33 ")->value("id").toLongLong(), first);
    EXPECT_EQ(database::find_customer_by_phone("89001112233")->value("id").toLongLong(), first);
    // Only the last digit differs from the stored number: the look-up compares whole numbers and
    // accepts no near match.
    EXPECT_FALSE(database::find_customer_by_phone("9001112234").has_value());
    EXPECT_FALSE(database::find_customer_by_phone("   ").has_value());
}

TEST_P(CustomersStoreTest, UpsertByIdByPhoneOrNew)
{
    // The values come as a form might give them. The phone is stored without its outer blanks, the
    // comma in "5,5" is read as a decimal sign, and the flag is stored as 1.
    const qint64 existing = upsert({{"name", "Анна"},
                                    {"phone", " 8900 "},
                                    {"organization", "ООО Ромашка"},
                                    {"discount_percent", "5,5"},
                                    {"discount_note", "постоянная"},
                                    {"discount_can_reduce_minimum", true}});
    Row stored = customer_row(existing);
    EXPECT_EQ(stored.value("phone").toString(), "8900");
    EXPECT_DOUBLE_EQ(stored.value("discount_percent").toDouble(), 5.5);
    EXPECT_EQ(stored.value("discount_can_reduce_minimum").toLongLong(), 1);

    // By phone, empty name, no discount fields: the name becomes "Без имени", the discount stays.
    EXPECT_EQ(upsert({{"name", "  "}, {"phone", "8900"}, {"comment", "звонил"}}), existing);
    stored = customer_row(existing);
    EXPECT_EQ(stored.value("name").toString(), "Без имени");
    EXPECT_EQ(stored.value("comment").toString(), "звонил");
    EXPECT_EQ(stored.value("organization").toString(), ""); // absent text field counts as empty
    EXPECT_DOUBLE_EQ(stored.value("discount_percent").toDouble(), 5.5);
    EXPECT_EQ(stored.value("discount_note").toString(), "постоянная");

    // By id: the phone changes too; discount fields given are written.
    EXPECT_EQ(upsert({{"id", existing}, {"name", "Анна К."}, {"phone", "8901"}, {"discount_percent", ""}}),
              existing);
    stored = customer_row(existing);
    EXPECT_EQ(stored.value("phone").toString(), "8901");
    // One discount field in the row is enough for all three to be written. Here only the percent
    // is given, as empty text, so it becomes 0, and the absent note and flag are reset too. The
    // update by phone above named none of them and left them alone.
    EXPECT_DOUBLE_EQ(stored.value("discount_percent").toDouble(), 0);
    EXPECT_EQ(stored.value("discount_note").toString(), "");
    EXPECT_EQ(stored.value("discount_can_reduce_minimum").toLongLong(), 0);

    // Without a phone every save is a new customer.
    const qint64 first = upsert({{"name", "Без телефона"}});
    const qint64 second = upsert({{"name", "Без телефона"}});
    EXPECT_NE(first, second);
    // Анна, updated twice in place, and the two customers without a phone.
    EXPECT_EQ(customer_count(), 3);

    // A vanished id updates nothing and still comes back.
    EXPECT_EQ(upsert({{"id", 999}, {"name", "Призрак"}}), 999);
    EXPECT_EQ(customer_count(), 3);
}

TEST_P(CustomersStoreTest, UpsertLeavesCommittingToTheCaller)
{
    {
        database::sql::Connection connection = database::connect();
        database::sql::Transaction transaction(connection);
        database::upsert_customer(connection, {{"name", "Откат"}, {"phone", "1"}});
    } // rolled back
    // The count is taken after the transaction ended without a commit. Had upsert_customer
    // committed by itself, the row would still be here.
    EXPECT_EQ(customer_count(), 0);
}

TEST_P(CustomersStoreTest, RecentDocumentsNewestFirst)
{
    // Two customers are needed to show that the lists keep to one of them: UV-2026-0003 is newer
    // than all of Анна's orders and must not appear.
    const qint64 anna = add_customer("Анна");
    const qint64 other = add_customer("Другой");
    add_order("UV-2026-0001", anna, "01-12-2026", "2026-12-01 09:00:00");
    add_order("UV-2026-0002", anna, "03-12-2026", "2026-12-03 09:00:00");
    add_order("UV-2026-0003", other, "04-12-2026", "2026-12-04 09:00:00");
    add_order("UV-2026-0004", anna, "03-12-2026", "2026-12-03 09:00:00"); // same stamp: higher id first
    add_proposal("KP-2026-0001", anna, "02-12-2026", "2026-12-02 09:00:00");
    add_proposal("KP-2026-0002", anna, "05-12-2026", "2026-12-05 09:00:00");

    QStringList orders;
    for (const Row& order : database::recent_customer_orders(anna)) {
        orders.append(order.value("order_number").toString());
    }
    EXPECT_EQ(orders, QStringList({"UV-2026-0004", "UV-2026-0002", "UV-2026-0001"}));
    EXPECT_EQ(database::recent_customer_orders(anna, 1).size(), 1);
    // An order row carries just these four fields. The creation time is used for sorting but is
    // not among them.
    EXPECT_EQ(database::recent_customer_orders(anna).first().keys(),
              QStringList({"order_date", "order_number", "status", "total"}));

    QStringList documents;
    for (const Row& document : database::recent_customer_documents(anna)) {
        documents.append(document.value("document_type").toString() + " " +
                         document.value("number").toString());
    }
    // Orders and proposals are merged into one list by creation time, not listed kind by kind: the
    // proposal of 2 December falls between the orders of the 3rd and the 1st.
    EXPECT_EQ(documents, QStringList({"КП KP-2026-0002", "Заказ UV-2026-0004", "Заказ UV-2026-0002",
                                      "КП KP-2026-0001", "Заказ UV-2026-0001"}));
    // The limit counts the merged list. Applied to each kind separately, it would give four rows
    // here, as there are three orders and two proposals.
    EXPECT_EQ(database::recent_customer_documents(anna, 2).size(), 2);
    // The newest document is the proposal KP-2026-0002. Its status and total are not set in this
    // test; they come with the proposal the fixture adds.
    const Row newest = database::recent_customer_documents(anna).first();
    EXPECT_EQ(newest.value("document_date").toString(), "05-12-2026");
    EXPECT_EQ(newest.value("status").toString(), "черновик");
    EXPECT_DOUBLE_EQ(newest.value("total").toDouble(), 200);
    EXPECT_EQ(newest.value("created_at").toString(), "2026-12-05 09:00:00");
    EXPECT_TRUE(newest.contains("id"));
}

TEST_P(CustomersStoreTest, TheSaveTakesTheStoredCustomerWhateverTheWayThePhoneIsTyped)
{
    const database::SavedDocument first = save_order("UV-2026-0001", "Анна", "89161112233");
    // The discount is put straight into the table because the draft carries no discount fields.
    // The 10 percent on the next order can then come only from the stored customer.
    run("UPDATE customers SET discount_percent = 10 WHERE id = ?", {first.customer_id});

    const database::SavedDocument second = save_order("UV-2026-0002", "Анна Смирнова", "+7 916 111-22-33");
    EXPECT_EQ(second.customer_id, first.customer_id);
    EXPECT_DOUBLE_EQ(second.discount.percent, 10) << "the stored customer's discount priced the order";
    const QList<Row> customers = rows("SELECT id, name, phone FROM customers");
    // Must be an ASSERT: the lines below index the first row, which would be out of range if the
    // list were empty.
    ASSERT_EQ(customers.size(), 1);
    EXPECT_EQ(customers[0].value("name").toString(), "Анна Смирнова");
    EXPECT_EQ(customers[0].value("phone").toString(), "89161112233") << "the phone stays as first typed";
    const QList<Row> orders = rows("SELECT order_number, customer_id FROM orders ORDER BY order_number");
    ASSERT_EQ(orders.size(), 2);
    for (const Row& order : orders) {
        SCOPED_TRACE(order.value("order_number").toString().toStdString());
        EXPECT_EQ(order.value("customer_id").toLongLong(), first.customer_id);
    }

    // Another number, and the same digits after a "+" (an international number), are other customers.
    EXPECT_NE(save_order("UV-2026-0003", "Борис", "+7 916 111-22-34").customer_id, first.customer_id);
    EXPECT_NE(save_order("UV-2026-0004", "Кэндзи", "+8 916 111 22 33").customer_id, first.customer_id);
    // Анна, Борис and Кэндзи: four saves, but the first two share one customer.
    EXPECT_EQ(customer_count(), 3);
}

TEST_P(CustomersStoreTest, EveryLookUpFindsTheCustomerWhateverTheWayThePhoneIsWritten)
{
    upsert({{"name", "Анна"}, {"phone", "89161112233"}});
    upsert({{"name", "Борис"}, {"phone", "+7 (916) 111-22-34"}});
    upsert({{"name", "Вера"}, {"phone", "+81 3 1234 5678"}});
    // A common creation time leaves the name to decide the order, so the query that finds two
    // customers has one fixed answer.
    run("UPDATE customers SET created_at = '2026-07-05 10:00:00'");
    struct Case
    {
        const char* name;
        QString query;
        std::optional<QString> found; // by find_customer_by_phone
        QStringList searched;         // by search_customers; all created at once, so by name
        QStringList suggested;
    };
    // A full Russian number matches in any spelling, since +7, a leading 8 and bare ten digits
    // lead to one key. A part such as "111-22-3" is searched for inside the numbers but is no
    // match for the exact look-up. "7916" is too short for the keys, so only suggestions find it,
    // in the digits of Борис as written. "81312345678" is read as the Russian number 71312345678
    // and misses Вера's +81 number, except in suggestions, which also compare the digits as
    // written.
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
        // Turns the row into an optional name, so finding nobody compares equal to the nullopt of
        // the case.
        EXPECT_EQ(found ? std::optional<QString>(found->value("name").toString()) : std::nullopt, row.found);
        EXPECT_EQ(names_of(database::search_customers(row.query)), row.searched);
        EXPECT_EQ(names_of(database::suggest_customers(row.query)), row.suggested);
    }
}

TEST_P(CustomersStoreTest, ARowWrittenByAnotherProgramIsMatchedByItsNumberAfterTheNextStart)
{
    {
        // Writes through a plain connection and sets only the name and the phone, as a program
        // would that knows nothing of the store's phone matching.
        database::sql::Connection plain(database::connection_options());
        plain.exec("INSERT INTO customers (name, phone) VALUES ('Пётр', '8 900 123-45-67')");
    }
    EXPECT_TRUE(database::find_customer_by_phone("8 900 123-45-67").has_value()) << "the same text";
    EXPECT_FALSE(database::find_customer_by_phone("+7 900 123 45 67").has_value());
    // Stands for the next start. After it the row is found by its number in another spelling,
    // which failed just before.
    database::init_db();
    // The empty Row makes a failed look-up show as an empty name in the comparison instead of
    // reading from an empty optional.
    EXPECT_EQ(database::find_customer_by_phone("+7 900 123 45 67").value_or(Row{}).value("name").toString(),
              "Пётр");
    EXPECT_EQ(names_of(database::search_customers("9001234567")), QStringList{"Пётр"});
}

// TEST_P only defines the test bodies; this line supplies the backends they are run on.
UV_INSTANTIATE_STORE_BACKENDS(CustomersStoreTest);

} // namespace
