/*
 * Failures are provoked on a live database here, and the Error each one raises is checked for its
 * class, its code and its text. failure_of turns the exception into a value, so a case can ask it
 * several questions: which class it belongs to, which server it names, and whether a password
 * shows in it. The parameterized tests run once for each backend and branch where the two differ.
 * The last two tests need no database: one feeds fixed message texts to the parsing helpers, the
 * other builds Error objects straight from codes.
 */
#include "store/sql/postgres_messages.h"
#include "tests/store/sql/backend_fixture.h"
#include "tests/test_support/postgres_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

#include <functional>
#include <string>

namespace sql_test {

namespace {

class ErrorTest : public BackendTest
{
};

UV_INSTANTIATE_BACKENDS(ErrorTest);

// The Error `action` raises; fails the test when it raises none.
Error failure_of(const std::function<void()>& action)
{
    // Only Error is caught. An exception of another type passes through to GoogleTest, which fails
    // the test with it.
    try {
        action();
    } catch (const Error& error) {
        return error;
    }
    // ADD_FAILURE records the failure but does not leave the function, so an Error still has to be
    // returned. The caller's further checks then run on one with code 0.
    ADD_FAILURE() << "no failure";
    return Error(Backend::SQLite, 0, {}, {});
}

TEST_P(ErrorTest, ConstraintFailuresTellUniqueFromOthers)
{
    struct Case
    {
        const char* name;
        const char* sql;
        bool unique;
    };
    // Each statement breaks one constraint only. The second reuses id 1 with a fresh label, so
    // just the primary key collides; the third has a free label, so just the NULL kind is refused.
    const Case cases[] = {
        {"unique label", "INSERT INTO samples (label) VALUES ('taken')", true},
        {"primary key", "INSERT INTO samples (id, label) VALUES (1, 'other')", true},
        {"not null", "INSERT INTO samples (label, kind) VALUES ('free', NULL)", false},
    };
    Connection connection = open();
    // This one row supplies both the label and the id that the first two cases collide with. The
    // failing inserts add nothing, so it serves the whole loop.
    connection.exec("INSERT INTO samples (id, label) VALUES (1, 'taken')");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // No transaction is open, so on PostgreSQL a failed statement does not make the next
        // case's statement fail with it.
        const Error error = failure_of([&] { connection.exec(row.sql); });
        EXPECT_EQ(error.is_unique_violation(), row.unique) << error.what();
        EXPECT_FALSE(error.is_busy());
        EXPECT_FALSE(error.is_connection_failure());
        EXPECT_EQ(error.backend(), backend());
    }
}

TEST_P(ErrorTest, ReadOnlyAndFullAreTold)
{
    Connection writer = open();
    insert_label(writer, "present");
    ConnectionOptions read_only = options();
    read_only.open_flags = database::sql::OPEN_READONLY;
    Connection reader(read_only);
    // The setting belongs to the reader's session and applies to the transactions it starts from
    // now on. The writer stays able to write.
    if (on_postgres()) {
        reader.exec("SET default_transaction_read_only = on");
    }
    EXPECT_TRUE(failure_of([&] { insert_label(reader, "refused"); }).is_read_only());
    // Reading still works after the refusal, and the refused row was not stored.
    EXPECT_EQ(labels(reader), QStringList{"present"});

    if (!on_postgres()) {
        // A file that may not grow stands for a full disk.
        const qlonglong pages = scalar(writer, "PRAGMA page_count").toLongLong();
        // The limit is set to the present size, and it holds for this connection only, so the
        // insert below has to go through the writer as well.
        writer.exec("PRAGMA max_page_count = " + std::to_string(pages));
        Statement insert(writer, "INSERT INTO samples (data) VALUES (?)");
        // The blob must be too big for the free space in the existing pages. With pages of 4096
        // bytes, for example, 65536 bytes fill 16 of them.
        insert.bind(1, QByteArray(65536, 'x'));
        const Error error = failure_of([&] { insert.exec(); });
        EXPECT_TRUE(error.is_disk_full()) << error.what();
        EXPECT_FALSE(error.is_read_only());
    }
}

TEST_P(ErrorTest, ConnectionFailuresNameTheTargetAndNoPassword)
{
    if (!on_postgres()) {
        // SQLite creates a missing file but not missing folders, so opening this path fails
        // whatever the flags.
        const QString path = QDir::temp().filePath("uv-missing-folder/none/test.sqlite3");
        const Error error = failure_of([&] { Connection connection(ConnectionOptions::sqlite_file(path)); });
        EXPECT_TRUE(error.is_connection_failure()) << error.what();
        EXPECT_TRUE(error.message().contains(path)) << error.what();
        return;
    }
    const QString password = QStringLiteral("Not-For-Logs-7f3a");
    struct Case
    {
        const char* name;
        QString conninfo;
        QString target;
    };
    // Port 1 on the loopback: nothing listens there, so the connection is refused at once.
    std::vector<Case> cases = {
        {"closed port, URI", "postgresql://uv_test:" + password + "@127.0.0.1:1/uv_shop",
         "127.0.0.1:1/uv_shop"},
        {"closed port, keywords",
         "host=127.0.0.1 port=1 dbname=uv_shop user=uv_test password='" + password + "'",
         "127.0.0.1:1/uv_shop"},
    };
#ifdef Q_OS_UNIX
    // Declared outside the loop, so that it still exists when the last case connects to its port.
    const test_support::SilentPort silent;
    const QString silent_target = QStringLiteral("127.0.0.1:%1/uv_shop").arg(silent.port());
    cases.push_back({"silent server",
                     QStringLiteral("postgresql://uv_test:%1@%2").arg(password, silent_target),
                     silent_target});
#endif
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ConnectionOptions target = ConnectionOptions::postgres_server(row.conninfo);
        // Two seconds for connecting against the ten allowed below leaves room for a slow machine,
        // while a connect that ignored the time-out would still be noticed.
        target.connect_timeout_ms = 2000;
        QElapsedTimer timer;
        timer.start();
        const Error error = failure_of([&] { Connection connection(target); });
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_TRUE(error.is_connection_failure()) << error.what();
        EXPECT_TRUE(error.message().contains(row.target)) << error.what();
        EXPECT_EQ(error.server(), row.target.section('/', 0, 0));
        EXPECT_FALSE(error.is_authentication_failure());
        // The password is looked for in what(), the text that would end up in a log. The cases
        // give it both inside a URI and as a quoted keyword value.
        EXPECT_FALSE(QString::fromUtf8(error.what()).contains(password)) << error.what();
    }

    // A connection the server ends says so the same way, and does not show the test server's password.
    Connection victim = open();
    Connection other = open();
    // The victim has to ask for its own process id while it is still connected; the other session
    // then uses that id to end it.
    const qlonglong pid = scalar(victim, "SELECT pg_backend_pid()").toLongLong();
    // The second argument makes the server wait up to 5000 ms for the process to be gone. Without
    // the wait, the victim's next statement could still get through.
    other.exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ", 5000)");
    const Error lost = failure_of([&] { victim.exec("SELECT 1"); });
    EXPECT_TRUE(lost.is_connection_failure()) << lost.what();
    EXPECT_TRUE(lost.message().contains(victim.description())) << lost.what();
    EXPECT_EQ(lost.server(), victim.description().section('/', 0, 0));
    // Every string contains the empty string, so without this condition the checks would fail on a
    // server that is used without a password.
    if (!server_password().isEmpty()) {
        EXPECT_FALSE(QString::fromUtf8(lost.what()).contains(server_password()));
        EXPECT_FALSE(victim.description().contains(server_password()));
    }

    // Ended by the server's own time-out for an idle transaction: a lost connection like any other.
    Connection idle = open();
    idle.exec("SET idle_in_transaction_session_timeout = 50");
    idle.exec("BEGIN");
    // The sleep is six times the 50 ms limit, so the server has ended the session before the next
    // statement. The client learns of it only through that statement.
    QThread::msleep(300);
    const Error ended = failure_of([&] { idle.exec("SELECT 1"); });
    EXPECT_TRUE(ended.is_connection_failure()) << ended.what();
    EXPECT_EQ(ended.server(), idle.description().section('/', 0, 0));
}

// A wrong password keeps its SQLSTATE from the server's refusal while connecting, told apart from a
// database that is missing, which is refused after the password too and leaves no connection either.
TEST_P(ErrorTest, RefusalsWhileConnectingKeepTheirCode)
{
    if (!on_postgres()) {
        GTEST_SKIP() << "a PostgreSQL server's refusal";
    }
    const QString wrong = QStringLiteral("Wrong-Pass-9c1e");
    struct Case
    {
        const char* name;
        QString password;
        QString database;
        const char* sqlstate;
        // The server's own code, kept in the text for the log.
        const char* server_code;
    };
    // The two codes differ for the missing database: sqlstate() gives the general 08001, a failed
    // connection, while 3D000 stays readable in the text. The first case needs a server that
    // really asks for a password, since otherwise the login would succeed.
    const Case cases[] = {
        {"wrong password", wrong, {}, "28P01", "28P01"},
        {"missing database", server_password(), QStringLiteral("uv_no_such_database"), "08001", "3D000"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The URL is read anew for each case and only its password is replaced, so host, port and
        // user stay those of the test server.
        QUrl url(qEnvironmentVariable("UV_TEST_POSTGRES_URL"));
        url.setPassword(row.password);
        ConnectionOptions target = ConnectionOptions::postgres_server(url.toString());
        target.database = row.database;
        const Error error = failure_of([&] { Connection connection(target); });
        EXPECT_EQ(error.sqlstate(), row.sqlstate) << error.what();
        EXPECT_EQ(error.is_authentication_failure(), std::string(row.sqlstate) == "28P01");
        // Both are bools, so being unequal means that exactly one of the two classes applies.
        EXPECT_NE(error.is_connection_failure(), error.is_authentication_failure());
        // QUrl::port() returns -1 when the URL has no port, so this comparison needs
        // UV_TEST_POSTGRES_URL to spell one out.
        EXPECT_EQ(error.server(), QStringLiteral("%1:%2").arg(url.host()).arg(url.port()));
        EXPECT_FALSE(error.message().contains(QLatin1String("LOCATION"))) << error.what();
        EXPECT_TRUE(error.message().contains(QLatin1String(row.server_code))) << error.what();
        for (const QString& secret : {wrong, server_password()}) {
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(secret)) << error.what();
        }
    }
}

TEST(ConnectMessageTest, TheCodeIsReadAfterTheSeverityInAnyLanguage)
{
    struct Case
    {
        const char* name;
        QString message;
        const char* sqlstate;
    };
    // The severity word is translated by the server, so the code has to be found by its place and
    // form and not by the word FATAL. The first text also has a port number and colons ahead of
    // the code, and a LOCATION line after it that must go. The last has no severity and no code.
    const Case cases[] = {
        {"English",
         "connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  28P01: password "
         "authentication failed for user \"shop\"\nLOCATION:  auth_failed, auth.c:326",
         "28P01"},
        {"Russian",
         QStringLiteral("подключиться к серверу не удалось: ВАЖНО:  28000: нет записи в pg_hba.conf"),
         "28000"},
        {"libpq's own failure", "connection to server at \"127.0.0.1\", port 1 failed: Connection refused",
         ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(database::sql::_sqlstate_in_message(row.message), row.sqlstate);
        EXPECT_FALSE(database::sql::_without_location(row.message).contains("LOCATION"));
    }
}

TEST(ErrorClassesTest, CodesAreSortedIntoClasses)
{
    // The five flags are the expected answers, and at most one is true in a row. SQLite rows go by
    // sqlite_code, PostgreSQL rows by sqlstate.
    struct Case
    {
        Backend backend;
        int sqlite_code;
        const char* sqlstate;
        bool busy;
        bool unique;
        bool connection;
        bool read_only;
        bool full;
    };
    // What the live cases cannot bring about on demand: deadlocks, serialization conflicts, a full
    // disk on the server, a server shutting down.
    const Case cases[] = {
        {Backend::SQLite, 5, "", true, false, false, false, false},    // SQLITE_BUSY
        {Backend::SQLite, 517, "", true, false, false, false, false},  // SQLITE_BUSY_SNAPSHOT
        {Backend::SQLite, 6, "", true, false, false, false, false},    // SQLITE_LOCKED
        {Backend::SQLite, 2067, "", false, true, false, false, false}, // SQLITE_CONSTRAINT_UNIQUE
        {Backend::SQLite, 1555, "", false, true, false, false, false}, // SQLITE_CONSTRAINT_PRIMARYKEY
        {Backend::SQLite, 787, "", false, false, false, false, false}, // SQLITE_CONSTRAINT_FOREIGNKEY
        {Backend::SQLite, 14, "", false, false, true, false, false},   // SQLITE_CANTOPEN
        {Backend::SQLite, 1032, "", false, false, false, true, false}, // SQLITE_READONLY_DBMOVED
        {Backend::SQLite, 13, "", false, false, false, false, true},   // SQLITE_FULL
        {Backend::PostgreSQL, 0, "55P03", true, false, false, false, false},
        {Backend::PostgreSQL, 0, "57014", true, false, false, false, false},
        {Backend::PostgreSQL, 0, "40P01", true, false, false, false, false},
        {Backend::PostgreSQL, 0, "40001", true, false, false, false, false},
        {Backend::PostgreSQL, 0, "23505", false, true, false, false, false},
        {Backend::PostgreSQL, 0, "23503", false, false, false, false, false},
        {Backend::PostgreSQL, 0, "08001", false, false, true, false, false},
        {Backend::PostgreSQL, 0, "08006", false, false, true, false, false},
        {Backend::PostgreSQL, 0, "57P01", false, false, true, false, false},
        {Backend::PostgreSQL, 0, "25006", false, false, false, true, false},
        {Backend::PostgreSQL, 0, "53100", false, false, false, false, true},
        {Backend::PostgreSQL, 0, "42601", false, false, false, false, false},
        // A refused login is not a lost server.
        {Backend::PostgreSQL, 0, "28P01", false, false, false, false, false},
        // libpq's own failures without a code, and SQLite's codes read as nothing on PostgreSQL.
        {Backend::PostgreSQL, 5, "", false, false, false, false, false},
    };
    for (const Case& row : cases) {
        const Error error(row.backend, row.sqlite_code, row.sqlstate, QStringLiteral("text"));
        // The trace uses the error's own text, as the rows have no names, so the Error has to be
        // built first.
        SCOPED_TRACE(error.what());
        EXPECT_EQ(error.is_busy(), row.busy);
        EXPECT_EQ(error.is_unique_violation(), row.unique);
        EXPECT_EQ(error.is_connection_failure(), row.connection);
        EXPECT_EQ(error.is_read_only(), row.read_only);
        EXPECT_EQ(error.is_disk_full(), row.full);
        EXPECT_EQ(error.message(), QStringLiteral("text"));
        // what() has to carry the code of the row's backend, although message() returns the bare
        // text without it.
        const std::string code =
            row.backend == Backend::SQLite ? std::to_string(row.sqlite_code) : row.sqlstate;
        EXPECT_NE(std::string(error.what()).find(code), std::string::npos);
    }
}

} // namespace

} // namespace sql_test
