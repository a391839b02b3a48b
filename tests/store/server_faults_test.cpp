// A busy database and a server that cannot be reached, as the user hears of them; nothing written
// by the failed action, and the next action works by itself.
#include "store/data_version.h"
#include "store/documents_store.h"
#include "store/orders_list_store.h"
#include "store/sql/error.h"
#include "store/sql/transaction.h"
#include "store/store_errors.h"
#include "tests/store/store_fixture.h"
#include "tests/test_support/postgres_server.h"
#include "tests/test_support/scoped_env.h"

#include <QElapsedTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using database::DocumentDraft;
using database::sql::Backend;
using database::sql::Error;
using store_test::dump_database;

DocumentDraft order_draft(const QString& number)
{
    DocumentDraft draft;
    draft.kind = database::ORDER_KIND;
    draft.header.number = number;
    draft.header.date = "03-01-2027";
    draft.header.status = "новый";
    draft.customer = {{"name", "Фирма"}, {"phone", "+7 900 000-00-01"}};
    return draft;
}

// The user's text of the failure `action` raises; empty (and a test failure) when it raises none.
QString message_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return database::user_message(error);
    }
    ADD_FAILURE() << "no failure";
    return {};
}

class ServerFaultsTest : public store_test::StoreBackendTest
{
protected:
    void SetUp() override
    {
        StoreBackendTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        database::init_db();
    }
};

UV_INSTANTIATE_STORE_BACKENDS(ServerFaultsTest);

// Another counter's transaction holds the orders: the save gives up after the busy time-out with the
// backend's busy text, writes nothing, and goes through once the other counter is done.
TEST_P(ServerFaultsTest, AHeldLockFailsTheSaveAsBusyAndTheNextSaveGoesThrough)
{
    database::sql::Connection other = database::connect();
    database::sql::Connection observer = database::connect();
    const QStringList before = dump_database(observer);
    {
        database::sql::Transaction holding(other, database::sql::TransactionBehavior::Immediate);
        if (on_postgres()) {
            other.exec("LOCK TABLE orders IN ACCESS EXCLUSIVE MODE");
        }
        QElapsedTimer timer;
        timer.start();
        const QString message = message_of([] { database::save_document(order_draft("UV-2027-0001")); });
        // A hang guard only: the time-out itself is the backend's.
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_EQ(message, QString::fromUtf8(on_postgres() ? database::SERVER_BUSY_TEXT
                                                           : database::DATABASE_BUSY_TEXT));
    }
    EXPECT_EQ(dump_database(observer), before);
    EXPECT_EQ(database::save_document(order_draft("UV-2027-0001")).number, "UV-2027-0001");
}

// The server goes away between two actions and comes back: nothing is kept from the failed one.
// The list's read stamp holds a connection of its own; once the server ends it, the stamp only
// says "read again", and that read opens a new one.
TEST_P(ServerFaultsTest, AnUnreachableServerIsNamedAndTheNextActionReconnects)
{
    if (!on_postgres()) {
        GTEST_SKIP() << "a server";
    }
    const QString reachable = qEnvironmentVariable(database::DATABASE_URL_VARIABLE);
    database::ReadStamp stamp;
    database::list_order_rows(&stamp);
    ASSERT_TRUE(stamp.still_current());
    {
        const test_support::ScopedEnv moved(database::DATABASE_URL_VARIABLE);
        qputenv(database::DATABASE_URL_VARIABLE, test_support::unreachable_url(reachable).toUtf8());
        const QUrl dead(qEnvironmentVariable(database::DATABASE_URL_VARIABLE));
        const QString message = message_of([] { database::save_document(order_draft("UV-2027-0001")); });
        EXPECT_EQ(message,
                  database::server_unreachable_text(QStringLiteral("127.0.0.1:%1").arg(dead.port())));
        EXPECT_FALSE(message.contains(dead.password()));
    }
    database::sql::Connection other = database::connect();
    other.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
               "AND pid <> pg_backend_pid()");
    EXPECT_FALSE(stamp.still_current());

    ASSERT_EQ(qEnvironmentVariable(database::DATABASE_URL_VARIABLE), reachable);
    EXPECT_EQ(database::save_document(order_draft("UV-2027-0001")).number, "UV-2027-0001");
    EXPECT_EQ(database::list_order_rows(&stamp).size(), 1);
    EXPECT_TRUE(stamp.still_current());
}

// The server ends the connection in the middle of a save (here the save's own insert has it end):
// the half-done transaction is gone with it, the user hears the server is unreachable, and the next
// save opens a connection of its own.
TEST_P(ServerFaultsTest, AConnectionLostMidSaveLeavesNothingAndTheNextSaveReconnects)
{
    if (!on_postgres()) {
        GTEST_SKIP() << "a server";
    }
    database::sql::Connection admin = database::connect();
    admin.exec("CREATE FUNCTION uv_end_own_connection() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
    admin.exec("CREATE TRIGGER uv_end_connection BEFORE INSERT ON orders FOR EACH ROW EXECUTE FUNCTION "
               "uv_end_own_connection()");
    const QStringList before = dump_database(admin);
    const QUrl server(qEnvironmentVariable(database::DATABASE_URL_VARIABLE));

    const QString message = message_of([] { database::save_document(order_draft("UV-2027-0001")); });

    EXPECT_EQ(message, database::server_unreachable_text(
                           QStringLiteral("%1:%2").arg(server.host()).arg(server.port())));
    admin.exec("DROP TRIGGER uv_end_connection ON orders");
    EXPECT_EQ(dump_database(admin), before);
    EXPECT_EQ(database::save_document(order_draft("UV-2027-0001")).number, "UV-2027-0001");
}

TEST(StoreErrorTextTest, EachKindOfFailureHasItsSentence)
{
    struct Case
    {
        const char* name;
        Backend backend;
        int sqlite_code;
        const char* sqlstate;
        QString server;
        QString expected;
    };
    const QString server_busy = QString::fromUtf8(database::SERVER_BUSY_TEXT);
    const QString server = QStringLiteral("db.shop.local:5433");
    const Case cases[] = {
        {"SQLite busy", Backend::SQLite, 5, "", {}, QString::fromUtf8(database::DATABASE_BUSY_TEXT)},
        {"lock not available", Backend::PostgreSQL, 0, "55P03", {}, server_busy},
        {"deadlock", Backend::PostgreSQL, 0, "40P01", {}, server_busy},
        {"serialization", Backend::PostgreSQL, 0, "40001", {}, server_busy},
        {"statement time-out", Backend::PostgreSQL, 0, "57014", {}, server_busy},
        {"refused", Backend::PostgreSQL, 0, "08001", server, database::server_unreachable_text(server)},
        {"lost mid-use", Backend::PostgreSQL, 0, "08006", server, database::server_unreachable_text(server)},
        {"shut down", Backend::PostgreSQL, 0, "57P01", server, database::server_unreachable_text(server)},
        {"wrong password", Backend::PostgreSQL, 0, "28P01", server,
         database::server_login_refused_text(server)},
        {"refused by pg_hba", Backend::PostgreSQL, 0, "28000", server,
         database::server_login_refused_text(server)},
        {"unreadable address",
         Backend::PostgreSQL,
         0,
         "08001",
         {},
         "Адрес сервера базы данных не удаётся прочитать. Проверьте настройки подключения."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Error error(row.backend, row.sqlite_code, row.sqlstate, QStringLiteral("password=Hidden-Pass-1"));
        error.set_server(row.server);
        EXPECT_EQ(database::user_message(error), row.expected);
    }
    EXPECT_EQ(database::server_unreachable_text(server),
              "Нет связи с сервером базы данных db.shop.local:5433. Проверьте сеть и настройки подключения.");
}

} // namespace
