/*
 * Exercises backup and restore with the shop's data in PostgreSQL and the backups as SQLite files
 * in a local folder. SetUp fills an initialised server database, and the tests turn the server and
 * the files into lists of text lines that can be compared across the two backends. A fixed clock,
 * set before a backup or restore whose name or recorded time is checked, makes both predictable.
 * Tests of a refused restore take their snapshots after all preparation and just before the call,
 * because preparing a file can itself change the server's settings.
 */
#include "store/backups.h"
#include "store/dialect.h"
#include "store/schema.h"
#include "store/settings_store.h"
#include "store/store_errors.h"
#include "tests/store/old_schema_file.h"
#include "tests/store/shop_data_fixture.h"

#include <functional>
#include <gtest/gtest.h>

// Named, not anonymous: the unity build puts the test files of a module into one unit.
namespace server_backups_test {

using namespace store_test;
using database::sql::Connection;
using database::sql::ConnectionOptions;

// The clock value ends up in both the file name and the settings: T1 gives 2026-07-10_14-03-22 in
// the name and "10-07-2026 14:03:22" in last_backup_at. The three moments differ and ascend, so
// copies made at different steps of a test get different names.
const QDateTime T1(QDate(2026, 7, 10), QTime(14, 3, 22));
const QDateTime T2(QDate(2026, 7, 12), QTime(18, 30, 0));
const QDateTime T3(QDate(2026, 7, 13), QTime(8, 0, 1));

void add_customer(const QString& name)
{
    Connection db = database::connect();
    database::execute(db, "INSERT INTO customers (name) VALUES (?)", {name});
}

// Ordered by id, since without ORDER BY the server may return rows in any order and the list
// comparisons would be unstable.
QStringList customer_names(Connection& db)
{
    QStringList names;
    for (const database::Row& row : database::query_rows(db, "SELECT name FROM customers ORDER BY id")) {
        names.append(row.value("name").toString());
    }
    return names;
}

// The store lives on the server; the backups folder is this computer's, as without a server.
class ServerBackupsTest : public StoreTest
{
protected:
    test_support::Backend backend() const override { return test_support::Backend::PostgreSQL; }

    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function, so it
        // has to be checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The tables must exist before fill_every_table inserts into them.
        database::init_db();
        Connection db = database::connect();
        fill_every_table(db);
    }

    // Reads through a new connection on each call. `skip_settings` names settings to leave out of
    // the dump, which the restore tests need because a restore writes its own time and path into
    // the server's settings.
    static QStringList server_rows(const QStringList& skip_settings = {})
    {
        Connection db = database::connect();
        return rows_only(dump_database(db, skip_settings));
    }
};

TEST_F(ServerBackupsTest, BackupIsAnSQLiteFileOfTheLocalKindNamedAsLocalOnes)
{
    use_fixed_clock(T1);
    // Taken before create_backup, which records last_backup_at and last_backup_path on the server
    // once the copy is made; a later snapshot would differ from the file in those settings.
    const QStringList before = server_rows();
    const QString path = database::create_backup();
    EXPECT_EQ(path, QDir(app_paths::BACKUPS_DIR()).filePath("uv_vestra_2026-07-10_14-03-22_manual.sqlite3"));
    EXPECT_EQ(backup_files(), QStringList{"uv_vestra_2026-07-10_14-03-22_manual.sqlite3"});
    EXPECT_EQ(rows_only(dump_file(path)), before);

    // The same tables and columns as a file this version makes on a computer of its own.
    const QString fresh = QDir(m_root->base()).filePath("fresh.sqlite3");
    {
        // The inner block closes this connection before dump_file reads the file.
        Connection file(ConnectionOptions::sqlite_file(fresh));
        database::_init_database(file);
    }
    QStringList copy_schema = dump_file(path);
    QStringList fresh_schema = dump_file(fresh);
    // Only the schema lines are compared: the fresh file lacks the fixture's rows, so the row
    // lines would differ.
    copy_schema.removeIf([](const QString& line) { return !line.startsWith("schema "); });
    fresh_schema.removeIf([](const QString& line) { return !line.startsWith("schema "); });
    EXPECT_EQ(copy_schema, fresh_schema);

    // Recorded on the server after the copy, as for a file.
    Connection db = database::connect();
    EXPECT_EQ(setting(db, "last_backup_at"), "10-07-2026 14:03:22");
    EXPECT_EQ(database::get_settings(&db).value("last_backup_path"), path);
}

TEST_F(ServerBackupsTest, RestoreReplacesTheServerDataForEveryCounter)
{
    use_fixed_clock(T1);
    // Made before the customer "Позже" is added, so that customer's absence later shows that the
    // data was really replaced.
    const QString chosen = database::create_backup();
    add_customer("Позже");
    Connection other = database::connect();
    // The marker is read on a connection that stays open across the restore; the same connection
    // must see a different value afterwards.
    const QVariant other_marker = database::_commit_marker(other);
    // Includes "Позже" and the record of the first backup, which is the state the safety copy has
    // to preserve.
    const QStringList before_restore = server_rows();
    const QVariant files_before = scalar(other, "SELECT count(*) FROM stored_files");
    // With no stored files at the start, the equal counts after the restore would prove nothing.
    ASSERT_GT(files_before.toLongLong(), 0) << "the starter photos";

    use_fixed_clock(T2);
    // The returned path is that of the safety copy made of the replaced data, not of the file
    // being restored.
    const QString safety = database::restore_backup_file(chosen);
    EXPECT_EQ(scalar(other, "SELECT count(*) FROM stored_files"), files_before)
        << "every counter's files stay";
    EXPECT_EQ(QFileInfo(safety).fileName(), "uv_vestra_2026-07-12_18-30-00_before_restore.sqlite3");
    EXPECT_EQ(rows_only(dump_file(safety)), before_restore);
    // The restore itself writes these two settings on the server, so they are left out of the
    // server's side.
    EXPECT_EQ(server_rows({"last_restore_at", "last_restore_path"}), rows_only(dump_file(chosen)));

    // The other counter's connection, open since before, reads the restored data and is told it changed.
    EXPECT_NE(database::_commit_marker(other), other_marker);
    EXPECT_FALSE(customer_names(other).contains("Позже"));
    EXPECT_EQ(setting(other, "last_restore_at"), "12-07-2026 18:30:00");
    EXPECT_EQ(database::get_settings(&other).value("last_restore_path"), chosen);
    // The safety copy's record went with the data it replaced.
    EXPECT_EQ(setting(other, "last_backup_at"), "");
    // PostgreSQL does not advance an identity when rows are inserted with explicit ids, so the
    // restore has to move it past the copied ones. The fixture's largest customer id is 42, so the
    // next insert must get 43.
    const qlonglong largest = scalar(other, "SELECT MAX(id) FROM customers").toLongLong();
    EXPECT_EQ(scalar(other, "INSERT INTO customers (name) VALUES ('Новый') RETURNING id").toLongLong(),
              largest + 1);

    // The safety copy puts back what the restore replaced.
    use_fixed_clock(T3);
    // The customer "Новый" inserted just above must vanish as well, since the safety copy was made
    // before it.
    database::restore_backup_file(safety);
    EXPECT_EQ(server_rows({"last_restore_at", "last_restore_path"}),
              rows_only(dump_file(safety, {"last_restore_at", "last_restore_path"})));
}

TEST_F(ServerBackupsTest, RefusedFileLeavesTheServerAsItWas)
{
    const QString candidate = QDir(m_root->base()).filePath("chosen.sqlite3");
    struct Case
    {
        const char* label;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"text file", [&] { test_support::write_file(candidate, "просто текст, не база\n"); }},
        {"foreign database",
         [&] {
             Connection other(ConnectionOptions::sqlite_file(candidate));
             other.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY)");
         }},
        {"written by a newer version",
         [&] {
             // Starts from a valid backup and changes nothing but the version, so the version
             // alone is the ground for refusal. The original is removed to leave no extra file in
             // the backups folder.
             const QString copy = database::create_backup();
             QFile::copy(copy, candidate);
             QFile::remove(copy);
             Connection file(ConnectionOptions::sqlite_file(candidate));
             database::execute(file, "UPDATE schema_info SET version = ?", {database::SCHEMA_VERSION + 1});
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        // QFile::copy does not overwrite an existing file, and SQLite would open the previous
        // case's file instead of starting a new one.
        QFile::remove(candidate);
        row.make();
        // Must follow make(): the newer-version case calls create_backup, which changes the
        // server's backup settings.
        const QStringList before = server_rows();
        const QStringList backups = backup_files();
        EXPECT_THROW(database::restore_backup_file(candidate), database::BackupFileRejectedError);
        EXPECT_EQ(server_rows(), before);
        // A refused file must not leave a safety copy behind either.
        EXPECT_EQ(backup_files(), backups);
    }
}

TEST_F(ServerBackupsTest, FileOfAnOlderVersionIsBroughtUpToDateOnTheWay)
{
    const QString old_file = QDir(m_root->base()).filePath("old.sqlite3");
    {
        Connection raw(ConnectionOptions::sqlite_file(old_file));
        raw.exec(OLD_SCHEMA_SQL);
    }
    // Read after the block above has closed the SQLite connection, so these are the finished
    // file's bytes.
    const QByteArray old_bytes = test_support::read_file(old_file);
    database::restore_backup_file(old_file);

    Connection db = database::connect();
    EXPECT_EQ(customer_names(db), QStringList{"Анна"});
    EXPECT_EQ(setting(db, "company_name"), "Старая лаборатория");
    EXPECT_EQ(count_rows(db, "order_items"), 2);
    // Columns the old file lacked take their defaults on the server; the file itself is as it was.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM order_items WHERE product_cost = 0").toLongLong(), 2);
    EXPECT_EQ(test_support::read_file(old_file), old_bytes);
    // Only the restore's own copy: the upgrade of the temporary copy takes none.
    EXPECT_EQ(backup_reasons(), QStringList{"before_restore"});
}

TEST_F(ServerBackupsTest, RestoreWhileAnotherCounterHoldsALockIsRefusedWithoutACopy)
{
    const QString kept = QDir(m_root->base()).filePath("kept.sqlite3");
    // Moved out of the backups folder under another name, so the restore works on a file that is
    // not listed there.
    ASSERT_TRUE(QFile::rename(database::create_backup(), kept));
    const QStringList before = server_rows();

    Connection other = database::connect();
    other.exec("BEGIN");
    // Customer 7 comes from the fixture. The open transaction keeps its locks until the ROLLBACK
    // below, so the restore runs into them.
    other.exec("UPDATE customers SET comment = 'занято' WHERE id = 7");
    const QStringList backups = backup_files();
    QString message;
    try {
        database::restore_backup_file(kept);
        ADD_FAILURE() << "the restore went through a held lock";
    } catch (const std::exception& error) {
        // Only stored here and compared after the ROLLBACK, so the other transaction is ended
        // before any expectation is checked.
        message = database::user_message(error);
    }
    other.exec("ROLLBACK");
    EXPECT_EQ(message, QString::fromUtf8(database::SERVER_BUSY_TEXT));
    EXPECT_EQ(backup_files(), backups);
    EXPECT_EQ(server_rows(), before);
}

} // namespace server_backups_test
