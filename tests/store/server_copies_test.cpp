/*
 * Moves the data of a local SQLite file to a PostgreSQL database and saves a server's data back
 * into an SQLite file, checking rows, identities, photos and refusals. Each test starts with an
 * initialised local file, reached through database::connect(), and a new server database without
 * tables, reached through server(). A typical test fills the local side, calls transfer_to_server
 * and then compares dumps or queries the server directly. The refusal tests spoil one side first
 * and expect the server's database to stay as it was.
 */
#include "base/stored_paths.h"
#include "store/backups.h"
#include "store/server_copies.h"
#include "store/sql/error.h"
#include "store/store_errors.h"
#include "tests/store/shop_data_fixture.h"
#include "tests/test_support/postgres_server.h"

#include <functional>
#include <gtest/gtest.h>

// Named, not anonymous: the unity build puts the test files of a module into one unit.
namespace server_copies_test {

using namespace store_test;
using database::sql::Connection;
using database::sql::ConnectionOptions;

// Databases without any table, as an administrator creates one for the shop.
test_support::PostgresTestServer& empty_databases()
{
    // Created on the first call and shared by the later ones. The callback that could prepare the
    // databases does nothing, which is what leaves them without tables.
    static test_support::PostgresTestServer server(QStringLiteral("uv_copies"), [](Connection&) {});
    return server;
}

// This computer works on its SQLite file; the server is another database the shop moves to.
class ServerCopiesTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        UV_REQUIRE_POSTGRES_TEST_SERVER();
        m_database = empty_databases().create_database();
        database::init_db();
    }

    void TearDown() override
    {
        // The name is still empty when SetUp ended before creating a database, and then there is
        // nothing to drop.
        if (!m_database.isEmpty()) {
            empty_databases().drop_database(m_database);
        }
        StoreTest::TearDown();
    }

    // Built from m_database on each call, so it follows a test that swaps in another database
    // halfway.
    ConnectionOptions server() const
    {
        return ConnectionOptions::postgres_server(test_support::postgres_test_url(m_database));
    }

    // The connection closes on return, before the tests dump the file or move it.
    static void fill_local()
    {
        Connection local = database::connect();
        fill_every_table(local);
    }

    QStringList server_dump() const
    {
        Connection connection(server());
        return dump_database(connection);
    }

    // Name of the server database in use, empty until SetUp creates one. A test that replaces the
    // database must store the new name here, because TearDown drops whichever one is named last.
    QString m_database;
};

TEST_F(ServerCopiesTest, RoundTripThroughTheServerKeepsEveryRowOfEveryColumn)
{
    fill_local();
    {
        Connection local = database::connect();
        ASSERT_EQ(empty_tables(local), QStringList());
    }
    // Taken before the move and used twice: its rows are compared with the server's, and the whole
    // dump with the file that comes back.
    const QStringList local = dump_file(app_paths::DB_PATH());

    database::transfer_to_server(server());
    EXPECT_EQ(rows_only(server_dump()), rows_only(local));

    // The test does not create the folder from_server itself, so saving has to cope with a target
    // folder that may not exist yet.
    const QString copy = QDir(m_root->base()).filePath("from_server/copy.sqlite3");
    database::save_server_copy(server(), copy);
    // Schema lines included: the copy is a file of this version as a local one is.
    EXPECT_EQ(dump_file(copy), local);
    // Nothing else may remain beside the copy, such as a temporary file or an SQLite journal.
    EXPECT_EQ(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files), QStringList{"copy.sqlite3"});
}

// The server's own start before the move finds nothing to send; the moved rows' photos go after it.
TEST_F(ServerCopiesTest, MovedRowsBringTheirFilesToTheServer)
{
    fill_local();
    const QString stored = QStringLiteral("assets/products/moved_photo.png");
    // Opening a QFile for writing does not create missing folders.
    QDir().mkpath(QFileInfo(app_paths::from_stored_path(stored)).absolutePath());
    QFile photo(app_paths::from_stored_path(stored));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("photo bytes");
    // Closing flushes the buffered bytes to disk before the move reads the photo.
    photo.close();
    {
        Connection local = database::connect();
        // Without a WHERE clause this points all mockup views at the one photo. The server must
        // still hold a single stored file for that path, however many rows name it.
        database::execute(local, "UPDATE catalog_mockup_views SET image_path = ?", {stored});
    }

    database::transfer_to_server(server());

    Connection db(server());
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM stored_files WHERE path = ?", {stored}).toLongLong(), 1);

    // A copy of the server's data carries the rows, not every photo's bytes.
    const QString copy = QDir(m_root->base()).filePath("from_server/copy.sqlite3");
    database::save_server_copy(server(), copy);
    Connection file(ConnectionOptions::sqlite_file(copy));
    EXPECT_EQ(scalar(file, "SELECT count(*) FROM stored_files").toLongLong(), 0);
}

TEST_F(ServerCopiesTest, IdentitiesGoOnAfterTheLargestCopiedId)
{
    fill_local();
    database::transfer_to_server(server());
    Connection db(server());
    // Each insert leaves out the id so that the server assigns it. The fixture uses explicit ids
    // with gaps: the largest customer id is 42 and the largest history id is 23, so 43 and 24 are
    // expected. The history row refers to order 15, which the fixture creates.
    const struct
    {
        const char* table;
        const char* insert;
    } cases[] = {
        {"customers", "INSERT INTO customers (name) VALUES ('Новый') RETURNING id"},
        {"catalog_items",
         "INSERT INTO catalog_items (name, print_type) VALUES ('Новое', 'сувенир') RETURNING id"},
        {"settings", "INSERT INTO settings (key, value) VALUES ('new_key', '1') RETURNING id"},
        {"order_history", "INSERT INTO order_history (order_id, action) VALUES (15, 'изменён') RETURNING id"},
        {"employees", "INSERT INTO employees (name) VALUES ('Григорий') RETURNING id"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.table);
        // Read before the insert, which would otherwise raise the maximum itself. The table name
        // goes into the text because a bound parameter cannot stand for an identifier.
        const qlonglong largest = scalar(db, QString("SELECT MAX(id) FROM %1").arg(row.table)).toLongLong();
        EXPECT_EQ(scalar(db, row.insert).toLongLong(), largest + 1);
    }
}

TEST_F(ServerCopiesTest, MoveTakesOnlyAServerWithoutTheShopsOwnData)
{
    fill_local();
    const QStringList local_rows = rows_only(dump_file(app_paths::DB_PATH()));
    struct Case
    {
        const char* label;
        std::function<void(Connection&)> prepare;
        // The expected outcome: true when the move must throw ServerNotEmptyError and leave the
        // server untouched.
        bool refused;
    };
    const Case cases[] = {
        {"no tables yet", [](Connection&) {}, false},
        {"the defaults a first start seeds", [](Connection& db) { database::_init_database(db); }, false},
        {"a customer",
         [](Connection& db) {
             database::_init_database(db);
             db.exec("INSERT INTO customers (name) VALUES ('Уже тут')");
         },
         true},
        {"changed defaults only",
         [](Connection& db) {
             // Edited or deleted default rows do not count as the shop's own data. The move goes
             // through and the server ends up with exactly the local rows, so the value 'Другое'
             // is gone.
             database::_init_database(db);
             db.exec("UPDATE settings SET value = 'Другое' WHERE key = 'company_name'; DELETE FROM "
                     "catalog_mockup_views");
         },
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        // Each case needs a database of its own, since a successful move leaves the previous one
        // filled. The first pass drops the one SetUp made.
        empty_databases().drop_database(m_database);
        m_database = empty_databases().create_database();
        {
            // The block closes this connection before the move opens its own.
            Connection db(server());
            row.prepare(db);
        }
        // Schema lines are kept in this snapshot, so a refused move may not alter the tables any
        // more than the rows.
        const QStringList before = server_dump();
        try {
            database::transfer_to_server(server());
            // Reached only when the move did not throw, so a case that should have been refused
            // fails here. An exception of another type is not caught below and fails the test too.
            EXPECT_FALSE(row.refused);
            EXPECT_EQ(rows_only(server_dump()), local_rows);
        } catch (const database::ServerNotEmptyError& error) {
            EXPECT_TRUE(row.refused);
            EXPECT_EQ(database::user_message(error),
                      "База на сервере не пуста: перенос возможен только в пустую базу.");
            EXPECT_EQ(server_dump(), before);
        }
    }
}

TEST_F(ServerCopiesTest, MoveRefusesAFileThatIsNotADatabaseOfThisProgram)
{
    struct Case
    {
        const char* label;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"text", [] { test_support::write_file(app_paths::DB_PATH(), "не база данных\n"); }},
        {"foreign database",
         [] {
             // Without the removal, the table would be added to the text file left by the previous
             // case instead of to a new database.
             QFile::remove(app_paths::DB_PATH());
             Connection other(ConnectionOptions::sqlite_file(app_paths::DB_PATH()));
             other.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY)");
         }},
        {"written by a newer version",
         [] {
             // The foreign database from the previous case has to go first, so that init_db builds
             // a regular file whose version can then be raised by one.
             QFile::remove(app_paths::DB_PATH());
             database::init_db();
             Connection db = database::connect();
             db.exec("UPDATE schema_info SET version = version + 1");
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        row.make();
        EXPECT_THROW(database::transfer_to_server(server()), database::BackupFileRejectedError);
        // Refused before the server was even connected to: its database still has no table.
        Connection db(server());
        EXPECT_EQ(database::_database_tables(db), QStringList());
    }
    // With no local file at all the refusal has its own sentence, so the text is checked and not
    // only the exception type.
    QFile::remove(app_paths::DB_PATH());
    try {
        database::transfer_to_server(server());
        ADD_FAILURE() << "moved a missing file";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(database::user_message(error), "На этом компьютере нет базы данных: переносить нечего.");
    }
}

} // namespace server_copies_test
