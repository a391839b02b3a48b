/*
 * Saves orders and proposals through database::save_document and compares the result with what the
 * loaders and plain SQL on m_db give back. Most tests start from draft_of, which fills a new
 * two-item document, and then change only the fields they are about; setting editing_id turns the
 * next save into an edit. The fixture prepares the schema and one employee before each test,
 * because the drafts name that employee. The later tests make writes fail on purpose and compare
 * whole database dumps from before and after.
 */
#include "pricing/pricing_values.h"
#include "store/customers_store.h"
#include "store/documents_store.h"
#include "store/item_mockups_store.h"
#include "store/numbering.h"
#include "store/settings_store.h"
#include "store/sql/transaction.h"
#include "tests/store/store_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using database::DocumentDetails;
using database::DocumentDraft;
using database::Row;
using database::SavedDocument;
using store_test::count_rows;
using store_test::dump_database;
using store_test::scalar;

// The print width depends on the sort order, so the two mockups of an item differ in size as well
// as in name: order 1 gives 41 mm and order 2 gives 42 mm. Swapped or doubled mockups therefore
// show up when mockup_texts compares them.
QVariantMap mockup(const QString& zone_name, int zone_sort_order)
{
    return {{"zone_sort_order", zone_sort_order},
            {"zone_name", zone_name},
            {"view_name", "Лицевая сторона"},
            {"product_image_path", "/data/mug.jpg"},
            {"artwork_path", "/data/logo.png"},
            {"rendered_image_path", "/data/rendered.png"},
            {"product_width_mm", 95.0},
            {"product_height_mm", 95.0},
            {"area_x_mm", 10.0},
            {"area_y_mm", 20.0},
            {"area_width_mm", 60.0},
            {"area_height_mm", 55.0},
            {"print_x_mm", 12.0},
            {"print_y_mm", 22.0},
            {"print_width_mm", 40.0 + zone_sort_order},
            {"print_height_mm", 30.0},
            {"rotation_deg", 15.0},
            {"artwork_fit_mode", "fit"},
            {"is_placeholder", 0}};
}

QVariantMap zone(const QString& name, double width, double height)
{
    return {{"name", name}, {"width_mm", width}, {"height_mm", height}};
}

// One plain item as the editor builds it; the second of the two carries two zones with a mockup each.
QList<pricing_engine::ItemRecord> two_items()
{
    pricing_engine::ItemRecord first{{"print_type", "прямая УФ"},
                                     {"product_source", "клиента"},
                                     {"material", "пластик"},
                                     {"surface_type", "плоская"},
                                     {"width_mm", 100.0},
                                     {"height_mm", 50.0},
                                     {"zones", QVariantList{zone("Зона 1", 100.0, 50.0)}},
                                     {"quantity", 100},
                                     {"layout_count", 1},
                                     {"white_underbase", "да"},
                                     {"varnish", "нет"},
                                     {"urgency_level", "нет"},
                                     {"comment", "первая"}};
    // The second item is a copy of the first, so what is not overridden below, such as material
    // and size, is the same in both. Quantities of 100 and 3 and the two comments keep the lines
    // distinguishable after loading.
    pricing_engine::ItemRecord second = first;
    second.insert("quantity", 3);
    second.insert("urgency", true);
    // With the level gone only the urgency flag is left, which is the input for which a save has
    // to work out the level itself; SavedDocumentsLoadBackAsWritten expects "сегодня" for it.
    second.remove("urgency_level");
    second.insert("comment", "вторая");
    // This replaces the single copied zone. The names match the zone_name of the mockups below,
    // and "Спина" is also the name an injected trigger waits for in
    // AFailedWriteLeavesTheDatabaseAsItWas, so renaming it here means changing that condition too.
    second.insert("zones", QVariantList{zone("Лицо", 90.0, 50.0), zone("Спина", 80.0, 40.0)});
    second.insert("mockups", QVariantList{mockup("Лицо", 1), mockup("Спина", 2)});
    return {first, second};
}

// Builds a document that is not stored yet, as editing_id is left alone. The customer's phone is
// fixed, so repeated saves meet the same customer unless a test changes it. The number is the
// caller's to choose, and a second new order under a number already taken is expected to throw.
DocumentDraft draft_of(const QString& kind, const QString& number)
{
    DocumentDraft draft;
    draft.kind = kind;
    draft.header.number = number;
    draft.header.date = "05-07-2026";
    // Only an order gets a due date and a prepayment here; a proposal goes in with an empty date
    // and 0. The statuses differ by kind as well, so tests compare against draft.header rather
    // than a literal.
    draft.header.due_date = kind == database::ORDER_KIND ? "08-07-2026" : "";
    draft.header.status = kind == database::ORDER_KIND ? "в работе" : "отправлено";
    draft.header.employee = "Анна";
    draft.header.prepayment = kind == database::ORDER_KIND ? 500.0 : 0.0;
    draft.header.comment = "срочно к пятнице";
    draft.customer = {{"name", "Фирма"},
                      {"phone", "+7 900 000-00-01"},
                      {"messenger", "@firma"},
                      {"organization", "ООО Фирма"},
                      {"comment", ""}};
    draft.items = two_items();
    return draft;
}

// Flattens each mockup to one line of text, so that records built in memory and records read from
// a database compare equal even if their numbers have different variant types: an int 0 and a
// 64-bit 0 both give "0". Only the columns in MOCKUP_COLUMNS count, in that order, and a column
// that is absent gives an empty cell just as a null one does.
QStringList mockup_texts(const QVariant& mockups)
{
    QStringList texts;
    for (const QVariant& entry : mockups.toList()) {
        const QVariantMap record = entry.toMap();
        QStringList cells;
        for (const char* column : database::MOCKUP_COLUMNS) {
            cells.append(record.value(column).toString());
        }
        texts.append(cells.join('|'));
    }
    return texts;
}

// Gives a line such as "Лицо 90x50" for each zone, keeping the order of the list. Other keys a
// loaded zone may carry do not take part in the comparison.
QStringList zone_texts(const QVariant& zones)
{
    QStringList texts;
    for (const QVariant& entry : zones.toList()) {
        const QVariantMap record = entry.toMap();
        texts.append(QString("%1 %2x%3")
                         .arg(record.value("name").toString(),
                              QString::number(record.value("width_mm").toDouble()),
                              QString::number(record.value("height_mm").toDouble())));
    }
    return texts;
}

class DocumentsStoreTest : public store_test::StoreBackendTest
{
protected:
    // The order matters: the schema has to exist before the employee can be added, and the
    // employee before a draft is saved, since draft_of names "Анна" and the loaders are expected
    // to return that name.
    void SetUp() override
    {
        StoreTest::SetUp();
        database::init_db();
        ASSERT_TRUE(database::add_employee("Анна"));
        m_db = std::make_unique<database::sql::Connection>(database::connect());
    }

    // Undoes SetUp in reverse: the test's connection is closed before the base class's own
    // teardown runs.
    void TearDown() override
    {
        m_db.reset();
        StoreTest::TearDown();
    }

    QList<Row> rows(const QString& sql, const QVariantList& values = {}) const
    {
        return database::query_rows(*m_db, sql, values);
    }

    // The test's own connection, used to read tables, change rows behind the store's back and
    // install triggers. Some tests also hand it to save_document to have the save run on the
    // caller's connection.
    std::unique_ptr<database::sql::Connection> m_db;
};

TEST_P(DocumentsStoreTest, SavedDocumentsLoadBackAsWritten)
{
    // The two kinds keep their number and their date under different column names, so each case
    // names its columns; for a proposal the header's due_date is read back from valid_until.
    struct Case
    {
        const char* name;
        QString kind;
        QString number;
        const char* number_column;
        const char* due_column;
    };
    const Case cases[] = {
        {"order", database::ORDER_KIND, "UV-2026-0001", "order_number", "due_date"},
        {"proposal", database::PROPOSAL_KIND, "KP-2026-0001", "proposal_number", "valid_until"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const DocumentDraft draft = draft_of(row.kind, row.number);
        const SavedDocument saved = database::save_document(draft);
        ASSERT_EQ(saved.items.size(), 2);
        EXPECT_GT(saved.total, 0.0);

        const DocumentDetails loaded = database::load_document_details(row.kind, saved.document_id);
        const Row& document = loaded.document;
        EXPECT_EQ(document.value(row.number_column).toString(), row.number);
        EXPECT_EQ(document.value(row.due_column).toString(), draft.header.due_date);
        EXPECT_EQ(document.value("status").toString(), draft.header.status);
        EXPECT_EQ(document.value("comment").toString(), draft.header.comment);
        EXPECT_DOUBLE_EQ(document.value("total").toDouble(), saved.total);
        EXPECT_EQ(document.value("customer_id").toLongLong(), saved.customer_id);
        EXPECT_EQ(loaded.employee, "Анна");
        EXPECT_EQ(loaded.customer.value("organization").toString(), "ООО Фирма");
        if (row.kind == database::ORDER_KIND) {
            EXPECT_DOUBLE_EQ(document.value("prepayment").toDouble(), 500.0);
        }

        ASSERT_EQ(loaded.items.size(), 2);
        for (int index = 0; index < 2; ++index) {
            SCOPED_TRACE(index);
            const Row& item = loaded.items[index];
            // The comparison is with saved.items and not with draft.items, because the draft's
            // items carry neither price nor pricing_details; those come out of the save.
            const pricing_engine::ItemRecord& written = saved.items[index];
            EXPECT_DOUBLE_EQ(item.value("price").toDouble(), written.value("price").toDouble());
            EXPECT_EQ(item.value("pricing_details").toString(), written.value("pricing_details").toString());
            EXPECT_EQ(item.value("quantity").toLongLong(), written.value("quantity").toLongLong());
            EXPECT_EQ(item.value("comment").toString(), written.value("comment").toString());
            EXPECT_EQ(zone_texts(item.value("zones")), zone_texts(written.value("zones")));
            EXPECT_EQ(mockup_texts(item.value("mockups")), mockup_texts(written.value("mockups")));
        }
        // An item without a level takes it from its urgency flag.
        EXPECT_EQ(loaded.items[1].value("urgency_level").toString(), "сегодня");
    }
    // The second save found the customer by phone instead of adding one.
    EXPECT_EQ(count_rows(*m_db, "customers"), 1);
    // Two documents were saved but one entry is expected: a new order is entered in the history, a
    // proposal is not.
    EXPECT_EQ(rows("SELECT action, details FROM order_history").size(), 1);
}

TEST_P(DocumentsStoreTest, ResavingAnOrderReplacesItsLinesAndKeepsItsIdAndNumbering)
{
    const SavedDocument first = database::save_document(draft_of(database::ORDER_KIND, "UV-2026-0001"));
    // Taken after the first save and compared again after the edit, so it shows that saving under
    // an existing id uses up no number. It also relies on generate_order_number giving the same
    // answer when asked twice with no new order in between.
    const QString next_number = database::generate_order_number(m_db.get());

    DocumentDraft edited = draft_of(database::ORDER_KIND, "UV-2026-0001");
    edited.editing_id = first.document_id;
    edited.header.status = "ожидает согласования";
    // Only the item with two zones and two mockups stays. The first save wrote 2 items, 3 zones
    // and 2 mockups; had the old lines survived, the counts below would be 3, 5 and 4 instead of
    // 1, 2 and 2.
    edited.items = {two_items().at(1)};
    const SavedDocument second = database::save_document(edited);

    EXPECT_EQ(second.document_id, first.document_id);
    EXPECT_EQ(count_rows(*m_db, "orders"), 1);
    EXPECT_EQ(count_rows(*m_db, "order_items"), 1);
    EXPECT_EQ(count_rows(*m_db, "order_item_zones"), 2);
    EXPECT_EQ(count_rows(*m_db, "order_item_mockups"), 2);
    EXPECT_EQ(scalar(*m_db, "SELECT status FROM orders").toString(), "ожидает согласования");
    EXPECT_EQ(database::generate_order_number(m_db.get()), next_number);
    // The order by id puts the entry of the first save at index 0 and that of the edit at index 1,
    // whose text must carry the new total.
    const QList<Row> history = rows("SELECT action, details FROM order_history ORDER BY id");
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1].value("details").toString(),
              "Заказ сохранён, итог " + pricing_engine::_money_text(second.total) + " руб.");
}

// A status another screen gave the document while it was open survives a save that left the status
// as loaded; a new document and a status the user chose are written as given.
TEST_P(DocumentsStoreTest, KeepingTheStoredStatusWritesOverNothingReachedElsewhere)
{
    for (const char* kind : {database::ORDER_KIND, database::PROPOSAL_KIND}) {
        SCOPED_TRACE(kind);
        // The conversion to QString makes this a comparison of text; two plain char pointers would
        // be compared by address.
        const bool proposal = QString(kind) == database::PROPOSAL_KIND;
        const QString table = proposal ? "proposals" : "orders";
        const QString number = proposal ? "KP-2026-0009" : "UV-2026-0009";
        DocumentDraft draft = draft_of(kind, number);
        draft.keep_stored_status = true; // no stored document yet: the header's status goes in
        const SavedDocument first = database::save_document(draft);
        EXPECT_EQ(first.status, draft.header.status);
        // Must differ from the status draft_of sets for the same kind, or the checks below could
        // not tell which of the two was kept.
        const QString elsewhere = proposal ? "принято" : "готов";
        database::execute(*m_db, "UPDATE " + table + " SET status = ? WHERE id = ?",
                          {elsewhere, first.document_id});

        // The draft still holds its original status and keep_stored_status is still true, so this
        // save is the one that must leave the status from the UPDATE in place and also report it
        // in its result.
        draft.editing_id = first.document_id;
        const SavedDocument kept = database::save_document(draft);
        EXPECT_EQ(kept.status, elsewhere);
        EXPECT_EQ(
            scalar(*m_db, "SELECT status FROM " + table + " WHERE id = ?", {first.document_id}).toString(),
            elsewhere);

        draft.keep_stored_status = false;
        const SavedDocument chosen = database::save_document(draft);
        EXPECT_EQ(chosen.status, draft.header.status);
        EXPECT_EQ(
            scalar(*m_db, "SELECT status FROM " + table + " WHERE id = ?", {first.document_id}).toString(),
            draft.header.status);
    }
}

TEST_P(DocumentsStoreTest, TheDiscountComesFromTheTakenCustomerOrElseFromTheWrittenOne)
{
    // The phone is the one draft_of uses, so the first save finds this customer and its 10
    // percent, although the draft itself says nothing of a discount.
    database::upsert_customer(*m_db, {{"name", "Фирма"},
                                      {"phone", "+7 900 000-00-01"},
                                      {"discount_percent", 10.0},
                                      {"discount_can_reduce_minimum", 0}});
    DocumentDraft draft = draft_of(database::ORDER_KIND, "UV-2026-0001");
    const SavedDocument found = database::save_document(draft);
    EXPECT_DOUBLE_EQ(found.discount.percent, 10.0);
    EXPECT_GT(found.discount_amount, 0.0);

    draft.header.number = "UV-2026-0002";
    // A discount given with the draft wins even when it is zero: the stored customer still has 10
    // percent, yet this order gets none. The items are the same in both orders, so the second
    // total has to be the higher one.
    draft.taken_customer_discount = database::CustomerDiscount{0.0, false};
    const SavedDocument taken = database::save_document(draft);
    EXPECT_DOUBLE_EQ(taken.discount.percent, 0.0);
    EXPECT_DOUBLE_EQ(taken.discount_amount, 0.0);
    EXPECT_GT(taken.total, found.total);
    // Read after the second save, to show that the first order keeps the percentage it was saved
    // with.
    EXPECT_DOUBLE_EQ(
        scalar(*m_db, "SELECT customer_discount_percent FROM orders WHERE id = ?", {found.document_id})
            .toDouble(),
        10.0);
}

TEST_P(DocumentsStoreTest, ConvertingAProposalCopiesItAsStoredAndMarksItAccepted)
{
    // The expected order date, the year in UV-2026-0001 and the due date three days later all
    // depend on this clock; the proposal's own date field was left empty by draft_of.
    use_fixed_clock(QDateTime(QDate(2026, 7, 5), QTime(10, 0)));
    const SavedDocument proposal = database::save_document(draft_of(database::PROPOSAL_KIND, "KP-2026-0007"));
    // A price the engine would never give shows that the order copies instead of pricing again.
    database::execute(*m_db, "UPDATE proposal_items SET price = 1234.5");

    const database::ConvertedOrder converted = database::create_order_from_proposal(proposal.document_id);
    const qint64 order_id = converted.order_id;
    const DocumentDetails order = database::load_order_details(order_id);
    EXPECT_EQ(order.document.value("order_number").toString(), "UV-2026-0001");
    EXPECT_EQ(converted.order_number, "UV-2026-0001");
    EXPECT_EQ(order.document.value("order_date").toString(), "05-07-2026");
    EXPECT_EQ(order.document.value("due_date").toString(), "08-07-2026");
    EXPECT_EQ(order.document.value("status").toString(), "новый");
    // The total still equals the one the proposal was saved with, although the item prices were
    // changed since. It is carried over and not summed again from the items.
    EXPECT_DOUBLE_EQ(order.document.value("total").toDouble(), proposal.total);
    EXPECT_EQ(order.employee, "Анна");
    ASSERT_EQ(order.items.size(), 2);
    EXPECT_DOUBLE_EQ(order.items[0].value("price").toDouble(), 1234.5);
    EXPECT_EQ(mockup_texts(order.items[1].value("mockups")),
              mockup_texts(proposal.items[1].value("mockups")));

    // The link goes both ways: the proposal stores the id of the new order, and the order's first
    // history entry names the proposal's number.
    const Row stored = rows("SELECT status, converted_order_id FROM proposals").first();
    EXPECT_EQ(stored.value("status").toString(), "принято");
    EXPECT_EQ(stored.value("converted_order_id").toLongLong(), order_id);
    EXPECT_EQ(scalar(*m_db, "SELECT details FROM order_history WHERE order_id = ?", {order_id}).toString(),
              "Создан из КП KP-2026-0007");
}

// A failure at any step, also halfway through the items, leaves every row as it was.
TEST_P(DocumentsStoreTest, AFailedWriteLeavesTheDatabaseAsItWas)
{
    const SavedDocument order = database::save_document(draft_of(database::ORDER_KIND, "UV-2026-0001"));
    const SavedDocument proposal = database::save_document(draft_of(database::PROPOSAL_KIND, "KP-2026-0001"));

    // Installed before the write, dropped after it: the write fails on a row of `table`.
    struct Failure
    {
        const char* table;
        const char* event;
        const char* condition; // on NEW; nullptr: every row
    };
    // Without a failure the write has to throw by itself, for example over a number already taken
    // or an id that does not exist. With one, the trigger makes it throw at the chosen table.
    struct Case
    {
        const char* name;
        std::optional<Failure> failure;
        std::function<void()> write;
    };
    // The changed phone matters: an edit that also touches the customer must have that part taken
    // back too, not just the order and its lines.
    const auto edit_order = [&order] {
        DocumentDraft draft = draft_of(database::ORDER_KIND, "UV-2026-0001");
        draft.editing_id = order.document_id;
        draft.customer.insert("phone", "+7 900 000-00-99");
        database::save_document(draft);
    };
    // The condition on "Спина" matches the last zone of the second item, so rows of the same order
    // have already gone in when the trigger fires. Where the condition is nullptr, the first row
    // to reach the table fails. The lambdas hold references to order and proposal, which outlive
    // the loop that calls them.
    const Case cases[] = {
        {"a number another order holds", std::nullopt,
         [] { database::save_document(draft_of(database::ORDER_KIND, "UV-2026-0001")); }},
        {"an order that is gone", std::nullopt,
         [&order] {
             DocumentDraft draft = draft_of(database::ORDER_KIND, "UV-2026-0009");
             draft.editing_id = order.document_id + 100;
             database::save_document(draft);
         }},
        {"a new order failing at its second item's zones",
         Failure{"order_item_zones", "INSERT", "NEW.name = 'Спина'"},
         [] { database::save_document(draft_of(database::ORDER_KIND, "UV-2026-0002")); }},
        {"an edited order failing after its old lines are gone",
         Failure{"order_item_mockups", "INSERT", nullptr}, edit_order},
        {"an edited order failing at its history entry", Failure{"order_history", "INSERT", nullptr},
         edit_order},
        {"a proposal failing at its mockups", Failure{"proposal_item_mockups", "INSERT", nullptr},
         [] { database::save_document(draft_of(database::PROPOSAL_KIND, "KP-2026-0002")); }},
        {"a conversion failing at the proposal's new status", Failure{"proposals", "UPDATE", nullptr},
         [&proposal] { database::create_order_from_proposal(proposal.document_id); }},
        {"a conversion of a proposal that is gone", std::nullopt,
         [&proposal] { database::create_order_from_proposal(proposal.document_id + 100); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString when = row.failure && row.failure->condition != nullptr
                                 ? QString::fromUtf8(row.failure->condition)
                                 : QString();
        // For the zones case this gives CREATE TRIGGER fail BEFORE INSERT ON order_item_zones WHEN
        // NEW.name = 'Спина'. In SQLite, RAISE(ABORT) undoes only the current statement and leaves
        // the transaction open, so taking back the earlier rows is up to the store.
        if (row.failure && !on_postgres()) {
            m_db->exec(QStringLiteral("CREATE TRIGGER fail BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, "
                                      "'injected'); END")
                           .arg(row.failure->event, row.failure->table,
                                when.isEmpty() ? QString() : "WHEN " + when));
        } else if (row.failure) {
            // A PostgreSQL trigger has to call a function, so that is created first. It stays
            // behind when the trigger is dropped, hence OR REPLACE for the next case.
            m_db->exec("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'injected'; END $$");
            // FOR EACH ROW is needed for a condition on NEW, and PostgreSQL wants the condition in
            // parentheses where SQLite does not.
            m_db->exec(QStringLiteral("CREATE TRIGGER fail BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION "
                                      "injected_failure()")
                           .arg(row.failure->event, row.failure->table,
                                when.isEmpty() ? QString() : "WHEN (" + when + ")"));
        }
        // Taken once the trigger is in place, so a difference between the two dumps can only come
        // from the write.
        const QStringList before = dump_database(*m_db);
        EXPECT_THROW(row.write(), std::exception);
        EXPECT_EQ(dump_database(*m_db), before);
        if (row.failure) {
            // The trigger has the same name in each case and must go before the next one is
            // created. PostgreSQL needs the table named in DROP TRIGGER, while SQLite's syntax has
            // no place for it.
            m_db->exec(QStringLiteral("DROP TRIGGER fail%1")
                           .arg(on_postgres() ? QStringLiteral(" ON ") + row.failure->table : QString()));
        }
    }
}

// Removing an employee keeps the row and hides it from the list: the name stays taken, so adding
// it again returns false, and the count remains 1.
TEST_P(DocumentsStoreTest, ARemovedEmployeeIsNeitherAddedAgainNorNamedOnANewDocument)
{
    EXPECT_FALSE(database::add_employee("Анна"));
    database::deactivate_employee("Анна");
    EXPECT_FALSE(database::add_employee("Анна"));
    for (const Row& employee : database::list_employees(*m_db)) {
        EXPECT_NE(employee.value("name").toString(), "Анна");
    }
    EXPECT_EQ(scalar(*m_db, "SELECT COUNT(*) FROM employees WHERE name = 'Анна'").toLongLong(), 1);

    // The draft still names "Анна". The save goes through all the same, with a null employee_id,
    // and the loader turns that into an empty name.
    const SavedDocument saved = database::save_document(draft_of(database::ORDER_KIND, "UV-2026-0001"));
    EXPECT_TRUE(scalar(*m_db, "SELECT employee_id FROM orders WHERE id = ?", {saved.document_id}).isNull());
    EXPECT_EQ(database::load_order_details(saved.document_id).employee, "");
}

// Many documents written in one transaction of the caller: a failing one takes back its own rows only.
TEST_P(DocumentsStoreTest, ASaveOnTheCallersConnectionTakesBackOnlyItsOwnRows)
{
    {
        database::sql::Transaction transaction(*m_db);
        database::save_document(draft_of(database::ORDER_KIND, "UV-2026-0001"), *m_db);
        // Read through the same connection, so the dump includes the first order although nothing
        // has been committed yet.
        const QStringList before = dump_database(*m_db);
        DocumentDraft failing = draft_of(database::ORDER_KIND, "UV-2026-0001");
        // The number is already taken, so the save must fail; the new phone would leave a second
        // customer behind if only the order's rows were taken back.
        failing.customer.insert("phone", "+7 900 000-00-99");
        EXPECT_THROW(database::save_document(failing, *m_db), std::exception);
        EXPECT_EQ(dump_database(*m_db), before);
        // The caller's transaction must still be usable after the failure. PostgreSQL refuses
        // further statements in a transaction after an error until it is rolled back, at least to
        // a savepoint, so this save would fail there if the error had not been cleared.
        database::save_document(draft_of(database::ORDER_KIND, "UV-2026-0002"), *m_db);
        transaction.commit();
    }
    EXPECT_EQ(count_rows(*m_db, "orders"), 2);
    EXPECT_EQ(count_rows(*m_db, "customers"), 1);

    // Alone, without a transaction of the caller's, the failure leaves no transaction open.
    EXPECT_THROW(database::save_document(draft_of(database::ORDER_KIND, "UV-2026-0001"), *m_db),
                 std::exception);
    // SQLite reports an error for a BEGIN inside an open transaction, which makes this a probe for
    // one left behind. The ROLLBACK then ends the transaction the probe itself opened.
    EXPECT_NO_THROW(database::execute(*m_db, "BEGIN"));
    database::execute(*m_db, "ROLLBACK");
}

UV_INSTANTIATE_STORE_BACKENDS(DocumentsStoreTest);

} // namespace
