// Two counters on one database: each case interleaves two connections by hand, and the last one runs
// two processes saving at once.
#include "base/clock.h"
#include "store/customers_store.h"
#include "store/documents_store.h"
#include "store/numbering.h"
#include "store/orders_list_store.h"
#include "store/sql/transaction.h"
#include "store/store_errors.h"
#include "tests/store/store_fixture.h"

#include <QProcess>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using database::DocumentDraft;
using database::Row;
using store_test::dump_database;
using store_test::scalar;

// Gives each case two open connections to the same database, m_a and m_b, one for each counter.
// The interleaving comes from the order in which a test passes them to the store functions.
class TwoCountersTest : public store_test::StoreBackendTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be checked here. Without the check the lines below would connect to a database that
        // may not have been prepared.
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        // The year of this clock goes into the drawn numbers, so the fixed texts in KINDS, such as
        // UV-2027-0001, hold whatever day the tests run.
        use_fixed_clock(QDateTime(QDate(2027, 1, 3), QTime(10, 0)));
        database::init_db();
        m_a = std::make_unique<database::sql::Connection>(database::connect());
        m_b = std::make_unique<database::sql::Connection>(database::connect());
    }

    void TearDown() override
    {
        // Both connections close before the base class cleans up. They may be empty already, after
        // an early return from SetUp or a reset in the test, and reset() then does nothing.
        m_a.reset();
        m_b.reset();
        StoreTest::TearDown();
    }

    // Until another connection waits for an advisory lock this one holds, or `other_done` (it took
    // none). SQLite shows no waiter; there the other connection's BEGIN IMMEDIATE waits for the
    // file's write lock on its own.
    void wait_for_lock_waiter(const std::atomic<bool>& other_done)
    {
        if (!on_postgres()) {
            return;
        }
        database::sql::Connection observer = database::connect();
        // pg_locks covers the whole server, so the query counts only ungranted advisory locks in
        // the current database. The flag ends the loop if the other side finishes without ever
        // waiting, which would otherwise spin forever.
        while (!other_done &&
               scalar(observer,
                      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                      "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")
                       .toInt() == 0) {
            std::this_thread::yield();
        }
    }

    std::unique_ptr<database::sql::Connection> m_a;
    std::unique_ptr<database::sql::Connection> m_b;
};

// Tests loop over these rows, so orders and proposals are held to the same rules.
struct KindCase
{
    const char* kind;
    const char* table;
    const char* number_column;
    QString first;
    QString second;
    QString changed_text;
};

// The numbers are those expected from an empty table in 2027. The two kinds count separately:
// after orders have been saved in the first pass, proposals still start at 0001.
const KindCase KINDS[] = {
    {database::ORDER_KIND, "orders", "order_number", "UV-2027-0001", "UV-2027-0002",
     "Заказ UV-2027-0001 изменён на другом рабочем месте. Откройте его заново."},
    {database::PROPOSAL_KIND, "proposals", "proposal_number", "KP-2027-0001", "KP-2027-0002",
     "КП KP-2027-0001 изменено на другом рабочем месте. Откройте его заново."},
};

DocumentDraft draft_of(const QString& kind, const QString& number, const QString& phone = "+7 900 000-00-01")
{
    DocumentDraft draft;
    draft.kind = kind;
    draft.header.number = number;
    draft.header.date = "03-01-2027";
    draft.header.status = kind == database::ORDER_KIND ? "новый" : "черновик";
    draft.customer = {{"name", "Фирма"}, {"phone", phone}};
    return draft;
}

// Drawing only proposes a number and reserves nothing: the first case draws 0001 on one connection
// and then saves a document under it on the other.
QString draw(const QString& kind, database::sql::Connection& connection)
{
    return kind == database::ORDER_KIND ? database::generate_order_number(&connection)
                                        : database::generate_proposal_number(&connection);
}

TEST_P(TwoCountersTest, AProposedNumberTakenMeanwhileIsDrawnAgain)
{
    for (const KindCase& row : KINDS) {
        SCOPED_TRACE(row.kind);
        const QString proposed = draw(row.kind, *m_a);
        ASSERT_EQ(proposed, row.first);
        database::save_document(draft_of(row.kind, proposed), *m_b);

        DocumentDraft draft = draft_of(row.kind, proposed);
        // Equal proposed_number and header.number mark the number as the program's suggestion, not
        // the user's choice, so the save may replace it. B already holds 0001, so A gets 0002, and
        // taken_number reports the one it lost.
        draft.proposed_number = proposed;
        const database::SavedDocument saved = database::save_document(draft, *m_a);

        EXPECT_EQ(saved.number, row.second);
        EXPECT_EQ(saved.taken_number, row.first);
        EXPECT_EQ(scalar(*m_a, QString("SELECT %1 FROM %2 WHERE id = ?").arg(row.number_column, row.table),
                         {saved.document_id})
                      .toString(),
                  row.second);
    }
}

TEST_P(TwoCountersTest, ATypedNumberTakenMeanwhileIsRefusedWithNothingWritten)
{
    for (const KindCase& row : KINDS) {
        SCOPED_TRACE(row.kind);
        const QString proposed = draw(row.kind, *m_a);
        const qint64 own = database::save_document(draft_of(row.kind, proposed), *m_a).document_id;
        const QString typed = row.first.chopped(4) + "0500";
        database::save_document(draft_of(row.kind, typed), *m_b);
        const QStringList before = dump_database(*m_a);

        struct Attempt
        {
            const char* name;
            std::optional<qint64> editing_id;
        };
        for (const Attempt& attempt : {Attempt{"new", std::nullopt}, Attempt{"edited", own}}) {
            SCOPED_TRACE(attempt.name);
            // This phone belongs to no saved customer. If a refused save left its customer row
            // behind, the dump comparison below would show it.
            DocumentDraft draft = draft_of(row.kind, typed, "+7 900 000-00-77");
            // The proposal differs from the number in the header, which makes the header's number
            // a typed one: it is refused instead of being swapped for the next free one.
            draft.proposed_number = draw(row.kind, *m_a);
            draft.editing_id = attempt.editing_id;
            try {
                database::save_document(draft);
                ADD_FAILURE() << "saved";
            } catch (const database::NumberTakenError& error) {
                EXPECT_STREQ(error.what(), ("номер " + typed + " уже занят.").toUtf8().constData());
            }
            EXPECT_EQ(dump_database(*m_a), before);
        }
    }
}

TEST_P(TwoCountersTest, TheSameNewPhoneFromBothCountersMakesOneCustomer)
{
    database::sql::Transaction a(*m_a, database::sql::TransactionBehavior::Immediate);
    const qint64 first = database::upsert_customer(*m_a, {{"name", "Анна"}, {"phone", "+7 900 123-45-67"}});
    qint64 second = 0;
    std::atomic<bool> b_done{false};
    std::thread counter_b([this, &second, &b_done] {
        database::sql::Transaction b(*m_b, database::sql::TransactionBehavior::Immediate);
        // The same phone written another way: the same key.
        second = database::upsert_customer(*m_b, {{"name", "Анна Б."}, {"phone", "8 (900) 123 45 67"}});
        b.commit();
        b_done = true;
    });
    // Holds A's commit back until B is really blocked on PostgreSQL. The commit must then come
    // before join(): B waits for A's lock, so joining first would hang.
    wait_for_lock_waiter(b_done);
    a.commit();
    counter_b.join();

    // B finds the customer that A has just committed, by its phone key, and updates it: one row,
    // A's id, and the name from the later save.
    EXPECT_EQ(second, first);
    EXPECT_EQ(store_test::count_rows(*m_a, "customers"), 1);
    EXPECT_EQ(scalar(*m_a, "SELECT name FROM customers").toString(), "Анна Б.");
}

TEST_P(TwoCountersTest, ASaveOfADocumentChangedElsewhereIsRefusedAndKeepsTheOtherSave)
{
    for (const KindCase& row : KINDS) {
        SCOPED_TRACE(row.kind);
        const qint64 id = database::save_document(draft_of(row.kind, row.first), *m_a).document_id;
        const auto loaded_version = [&](database::sql::Connection& connection) {
            return database::load_document_details(row.kind, id, &connection)
                .document.value("row_version")
                .toLongLong();
        };
        const auto edit = [&](const QString& comment, qint64 version) {
            DocumentDraft draft = draft_of(row.kind, row.first);
            draft.editing_id = id;
            draft.loaded_row_version = version;
            draft.header.comment = comment;
            return draft;
        };
        // Both versions are read before either save. If both are 5, B's save passes its check and
        // stores 6, while A's save still carries 5 and is refused.
        const qint64 on_a = loaded_version(*m_a);
        const qint64 on_b = loaded_version(*m_b);

        const database::SavedDocument saved_b = database::save_document(edit("от B", on_b), *m_b);
        EXPECT_EQ(saved_b.row_version, on_b + 1);
        const QStringList before = dump_database(*m_a);
        try {
            database::save_document(edit("от A", on_a), *m_a);
            ADD_FAILURE() << "saved";
        } catch (const database::DocumentChangedError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), row.changed_text);
        }
        EXPECT_EQ(dump_database(*m_a), before);
        EXPECT_EQ(scalar(*m_a, QString("SELECT comment FROM %1").arg(row.table)).toString(), "от B");

        // A writer that does not bump the version hides its change, and refuses no good save.
        const qint64 reopened = loaded_version(*m_a);
        // Changes the comment but not row_version, so the version in `reopened` still matches and
        // A's save goes through over the foreign text.
        database::execute(*m_b, QString("UPDATE %1 SET comment = 'чужая программа'").arg(row.table));
        EXPECT_NO_THROW(database::save_document(edit("от A заново", reopened), *m_a));
        EXPECT_EQ(scalar(*m_a, QString("SELECT comment FROM %1").arg(row.table)).toString(), "от A заново");
    }
}

TEST_P(TwoCountersTest, AStatusChangeBumpsTheVersionAndChecksTheOneItRead)
{
    const qint64 id =
        database::save_document(draft_of(database::ORDER_KIND, "UV-2027-0001"), *m_a).document_id;
    const qint64 read = database::read_order_row(id)->row_version;
    // The version read is passed back as the expected one. A successful change raises it by one,
    // so `read` is then stale for both the list and the editor below.
    database::set_order_status(id, "в работе", read);
    EXPECT_EQ(database::read_order_row(id)->row_version, read + 1);

    // A list that read before that change.
    try {
        database::set_order_status(id, "готов", read);
        ADD_FAILURE() << "changed";
    } catch (const database::DocumentChangedError& error) {
        EXPECT_STREQ(error.what(),
                     "Заказ UV-2027-0001 изменён на другом рабочем месте. Откройте его заново.");
    }
    EXPECT_EQ(database::read_order_row(id)->status, "в работе");

    // An editor that loaded before it.
    DocumentDraft draft = draft_of(database::ORDER_KIND, "UV-2027-0001");
    draft.editing_id = id;
    draft.loaded_row_version = read;
    EXPECT_THROW(database::save_document(draft), database::DocumentChangedError);
}

// Two processes, 100 saves each, the same 100 new phones in both, each number proposed just before
// its save.
TEST_P(TwoCountersTest, TwoProcessesSavingAtOnceNumberWithoutGapsAndShareCustomers)
{
    // Closes this process's own connections, so that it holds none open while the two children
    // save.
    m_a.reset();
    m_b.reset();
    // The children read today from the real clock.
    app_clock::set_now_function({});
    constexpr int SAVES = 100;
    QProcess first;
    QProcess second;
    // Both are started before either is waited for; one loop doing both would run them one after
    // the other.
    for (QProcess* process : {&first, &second}) {
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(STORE_SAVE_HELPER), {QString::number(SAVES)});
    }
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(-1));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << "failed saves";
    }

    database::sql::Connection db = database::connect();
    const QString prefix = "UV-" + QString::number(app_clock::today().year()) + '-';
    QStringList expected;
    // Two hundred numbers, from 0001 to 0200. Padding to four digits makes the text order of the
    // query equal to number order, and comparing whole lists catches gaps and duplicates alike.
    for (int sequence = 1; sequence <= 2 * SAVES; ++sequence) {
        expected.append(prefix + QStringLiteral("%1").arg(sequence, 4, 10, QChar('0')));
    }
    QStringList numbers;
    for (const Row& row : database::query_rows(db, "SELECT order_number FROM orders ORDER BY order_number")) {
        numbers.append(row.value("order_number").toString());
    }
    EXPECT_EQ(numbers, expected);
    // 100 rows, not 200: each phone arrives from both processes and must end as one customer.
    EXPECT_EQ(store_test::count_rows(db, "customers"), SAVES);
}

UV_INSTANTIATE_STORE_BACKENDS(TwoCountersTest);

} // namespace
