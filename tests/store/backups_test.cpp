#include "store/backups.h"
#include "store/settings_store.h"
#include "store/sql/statement.h"
#include "store/store_errors.h"
#include "tests/store/store_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace store_test;

// The four times increase, so a recorded time tells which step wrote it. Single digits show the
// padding: the last one is expected as 08:00:01.
const QDateTime T1(QDate(2026, 7, 10), QTime(14, 3, 22));
const QDateTime T2(QDate(2026, 7, 11), QTime(9, 5, 7));
const QDateTime T3(QDate(2026, 7, 12), QTime(18, 30, 0));
const QDateTime T4(QDate(2026, 7, 13), QTime(8, 0, 1));

QStringList data_dir_files()
{
    // Hidden files are listed too, so a temporary file left beside the database is noticed even if
    // its name begins with a dot.
    return QDir(app_paths::DATA_DIR()).entryList(QDir::Files | QDir::Hidden);
}

void add_customer(const QString& name)
{
    database::sql::Connection db = database::connect();
    database::execute(db, "INSERT INTO customers (name) VALUES (?)", {name});
}

class BackupsTest : public StoreTest
{
};

TEST_F(BackupsTest, CopyIsNamedByLocalTimeAndCleanedReason)
{
    database::init_db();
    remove_backups();
    use_fixed_clock(T1);
    const struct
    {
        const char* reason;
        const char* file;
    } cases[] = {
        {"manual", "uv_vestra_2026-07-10_14-03-22_manual.sqlite3"},
        {"before-import_2", "uv_vestra_2026-07-10_14-03-22_before-import_2.sqlite3"},
        {"ручной бэкап!", "uv_vestra_2026-07-10_14-03-22_ручной_бэкап_.sqlite3"},
        {"../../etc", "uv_vestra_2026-07-10_14-03-22_______etc.sqlite3"},
        {"a\tb:c", "uv_vestra_2026-07-10_14-03-22_a_b_c.sqlite3"},
        {"", "uv_vestra_2026-07-10_14-03-22_.sqlite3"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.reason);
        const QString path = database::_copy_db_backup_file(QString::fromUtf8(row.reason));
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(row.file));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(app_paths::BACKUPS_DIR()).absoluteFilePath());
        EXPECT_EQ(test_support::read_file(path), test_support::read_file(app_paths::DB_PATH()));
        EXPECT_EQ(QFileInfo(path).lastModified(), QFileInfo(app_paths::DB_PATH()).lastModified());
    }
    database::sql::Connection db = database::connect();
    EXPECT_FALSE(has_setting(db, "last_backup_at"));
    EXPECT_FALSE(has_setting(db, "last_backup_path"));
}

TEST_F(BackupsTest, NothingIsCopiedOrCreatedWithoutADatabaseFile)
{
    EXPECT_TRUE(database::_copy_db_backup_file("manual").isEmpty());
    EXPECT_TRUE(database::create_backup().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(app_paths::DB_PATH()));
    EXPECT_TRUE(backup_files().isEmpty());
}

TEST_F(BackupsTest, RecordedBackupNotesItselfInTheLiveFileOnly)
{
    database::init_db();
    use_fixed_clock(T1);
    const QString path = database::create_backup();
    EXPECT_EQ(QFileInfo(path).fileName(), "uv_vestra_2026-07-10_14-03-22_manual.sqlite3");
    {
        database::sql::Connection db = database::connect();
        EXPECT_EQ(setting(db, "last_backup_at"), "10-07-2026 14:03:22");
        // Kept relative to the data root, read back as the file's path.
        EXPECT_EQ(setting(db, "last_backup_path"), "backups/uv_vestra_2026-07-10_14-03-22_manual.sqlite3");
        EXPECT_EQ(database::get_settings(&db).value("last_backup_path"), path);
        database::sql::Connection copy(
            database::sql::ConnectionOptions::sqlite_file(path, database::sql::OPEN_READONLY));
        EXPECT_FALSE(has_setting(copy, "last_backup_at"));
    }

    // A second backup within the same second replaces the first file.
    const QStringList files = backup_files();
    EXPECT_EQ(database::create_backup("manual"), path);
    EXPECT_EQ(backup_files(), files);
    database::sql::Connection copy(
        database::sql::ConnectionOptions::sqlite_file(path, database::sql::OPEN_READONLY));
    EXPECT_EQ(setting(copy, "last_backup_at"), "10-07-2026 14:03:22");
}

TEST_F(BackupsTest, RestoreRefusesWhatIsNotADatabaseOfThisProgram)
{
    database::init_db();
    const QByteArray live = test_support::read_file(app_paths::DB_PATH());
    const QStringList backups = backup_files();
    const QStringList data_files = data_dir_files();
    const QString candidate = QDir(m_root->base()).filePath("chosen.sqlite3");

    struct Case
    {
        const char* label;
        std::function<void()> make;
        bool missing;
    };
    const Case cases[] = {
        {"missing file", [] {}, true},
        {"folder", [&] { QDir().mkpath(candidate); }, true},
        {"text file",
         [&] { test_support::write_file(candidate, QByteArray("просто текст, не база\n").repeated(200)); },
         false},
        {"empty file", [&] { test_support::write_file(candidate, QByteArray()); }, false},
        {"foreign database",
         [&] {
             database::sql::Connection other(database::sql::ConnectionOptions::sqlite_file(candidate));
             other.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes (text) "
                        "VALUES ('x')");
         },
         false},
        {"database cut in half", [&] { test_support::write_file(candidate, live.left(live.size() / 2)); },
         false},
        {"damaged pages",
         [&] {
             QByteArray damaged = live;
             for (qsizetype offset = 4096; offset < damaged.size(); offset += 7) {
                 damaged[offset] = '\x5A';
             }
             test_support::write_file(candidate, damaged);
         },
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        QDir(candidate).removeRecursively();
        QFile::remove(candidate);
        row.make();
        try {
            database::restore_backup_file(candidate);
            ADD_FAILURE() << "restore accepted the file";
        } catch (const database::BackupFileNotFoundError& error) {
            EXPECT_TRUE(row.missing) << error.what();
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("не найден")) << error.what();
        } catch (const database::BackupFileRejectedError& error) {
            EXPECT_FALSE(row.missing) << error.what();
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("нельзя восстановить")) << error.what();
        }
        EXPECT_EQ(test_support::read_file(app_paths::DB_PATH()), live);
        EXPECT_EQ(backup_files(), backups);
        EXPECT_EQ(data_dir_files(), data_files);
    }
}

TEST_F(BackupsTest, RestoreBringsTheBackupBackWithARestoreRecord)
{
    database::init_db();
    add_customer("Анна");
    use_fixed_clock(T1);
    database::create_backup();
    add_customer("Борис");
    use_fixed_clock(T2);
    const QString chosen = database::create_backup();
    // The chosen copy carries the record of the backup before it, not its own.
    {
        database::sql::Connection copy(
            database::sql::ConnectionOptions::sqlite_file(chosen, database::sql::OPEN_READONLY));
        ASSERT_EQ(setting(copy, "last_backup_at"), "10-07-2026 14:03:22");
    }
    add_customer("Вера");
    {
        database::sql::Connection db = database::connect();
        database::execute(db, "UPDATE settings SET value = 'Изменено' WHERE key = 'company_name'");
    }
    const QStringList live_before = dump_file(app_paths::DB_PATH());

    use_fixed_clock(T3);
    const QString safety = database::restore_backup_file(chosen);
    EXPECT_EQ(QFileInfo(safety).fileName(), "uv_vestra_2026-07-12_18-30-00_before_restore.sqlite3");
    EXPECT_EQ(dump_file(safety), live_before);

    const QStringList restore_keys = {"last_restore_at", "last_restore_path"};
    EXPECT_EQ(dump_file(app_paths::DB_PATH(), restore_keys), dump_file(chosen));
    {
        database::sql::Connection db = database::connect();
        EXPECT_EQ(setting(db, "last_backup_at"), "10-07-2026 14:03:22");
        EXPECT_EQ(setting(db, "last_restore_at"), "12-07-2026 18:30:00");
        EXPECT_EQ(database::get_settings(&db).value("last_restore_path"), chosen);
    }
    EXPECT_EQ(data_dir_files(), QStringList{"uv_vestra.sqlite3"});

    // The safety copy puts back exactly what was there before the restore.
    use_fixed_clock(T4);
    database::restore_backup_file(safety);
    EXPECT_EQ(dump_file(app_paths::DB_PATH(), restore_keys), live_before);
    database::sql::Connection db = database::connect();
    EXPECT_EQ(setting(db, "last_restore_at"), "13-07-2026 08:00:01");
    EXPECT_EQ(database::get_settings(&db).value("last_restore_path"), safety);
}

TEST_F(BackupsTest, RestoreWithoutALiveFileTakesNoSafetyCopy)
{
    database::init_db();
    const QString chosen = database::create_backup();
    ASSERT_TRUE(QFile::remove(app_paths::DB_PATH()));
    const QStringList backups = backup_files();

    EXPECT_TRUE(database::restore_backup_file(chosen).isEmpty());
    EXPECT_EQ(backup_files(), backups);
    database::sql::Connection db = database::connect();
    EXPECT_EQ(database::get_settings(&db).value("last_restore_path"), chosen);
    EXPECT_EQ(count_rows(db, "price_rules"), 92);
}

// Another program holds a write lock on the live file: the restore is refused with words the user can
// act on, the live file stays as it was and no safety copy is left behind.
TEST_F(BackupsTest, RestoreOverABusyDatabaseIsRefusedWithoutAStrayCopy)
{
    database::init_db();
    const QString chosen = database::create_backup();
    add_customer("Вера");
    const QStringList backups = backup_files();
    const QByteArray live_before = test_support::read_file(app_paths::DB_PATH());

    database::sql::Connection other(
        database::sql::ConnectionOptions::sqlite_file(app_paths::DB_PATH(), database::sql::OPEN_READWRITE));
    other.exec("BEGIN IMMEDIATE");
    QString message;
    try {
        database::restore_backup_file(chosen);
        ADD_FAILURE() << "the restore went through a held lock";
    } catch (const std::exception& error) {
        message = database::user_message(error);
    }
    other.exec("ROLLBACK");

    EXPECT_EQ(message, QString::fromUtf8(database::DATABASE_BUSY_TEXT));
    EXPECT_EQ(test_support::read_file(app_paths::DB_PATH()), live_before);
    EXPECT_EQ(backup_files(), backups);
    EXPECT_EQ(data_dir_files(), QStringList{"uv_vestra.sqlite3"});
    // How long such a refusal may keep the user waiting is set where every connection is made.
    database::sql::Connection db = database::connect();
    database::sql::Statement timeout(db, "PRAGMA busy_timeout");
    ASSERT_TRUE(timeout.execute_step());
    EXPECT_LE(timeout.column(0).toInt(), 4000);
}

} // namespace
