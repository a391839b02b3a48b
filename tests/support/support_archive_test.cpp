#include "base/app_paths.h"
#include "base/clock.h"
#include "store/connection_settings.h"
#include "store/database.h"
#include "support/support.h"
#include "tests/test_support/archive_members.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/scoped_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

using test_support::Member;
using test_support::member_names;
using test_support::read_members;

// Writes a file whose modification time is minutes_ago before a fixed moment.
void write_aged(const QString& path, int minutes_ago, const QByteArray& content = "x")
{
    test_support::write_file(path, content);
    QFile file(path);
    // Qt can set a file time only on an open file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime base(QDate(2026, 7, 1), QTime(12, 0));
    // For example, 50 minutes ago gives 11:10. A larger number means an older file.
    ASSERT_TRUE(file.setFileTime(base.addSecs(-60 * minutes_ago), QFileDevice::FileModificationTime));
}

} // namespace

class SupportArchiveTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The milliseconds are there to be dropped: both the archive name and the creation time in
        // the text stop at 22 seconds.
        app_clock::set_now_function([] { return QDateTime(QDate(2026, 7, 10), QTime(14, 3, 22, 517)); });
    }
    static QString in(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }
};

TEST_F(SupportArchiveTest, MembersInOrderWithTheNewestLogsAndBackups)
{
    test_support::write_file(app_paths::DB_PATH(), "database bytes");
    // Ages chosen so that name order and age order differ.
    const int log_ages[] = {50, 3, 70, 20, 1, 90, 40, 10, 60, 30};
    // Index 0 is the log without a number, aged 50 minutes, so it must land seventh by age
    // although it would come first by name.
    for (int index = 0; index < 10; ++index) {
        write_aged(
            in(app_paths::LOGS_DIR(), index == 0 ? "uv_vestra.log" : QString("uv_vestra.log.%1").arg(index)),
            log_ages[index]);
    }
    // The newest entry in the folder, so it would lead the logs if names were not filtered.
    write_aged(in(app_paths::LOGS_DIR(), "notes.txt"), 0);
    // A folder whose name fits the log pattern; only files may be taken.
    ASSERT_TRUE(QDir().mkpath(in(app_paths::LOGS_DIR(), "newest.log.d")));
    const int backup_ages[] = {5, 25, 15, 35, 45, 55, 65, 75, 85, 2};
    for (int index = 0; index < 10; ++index) {
        write_aged(in(app_paths::BACKUPS_DIR(), QString("uv_vestra_%1.sqlite3").arg(index)),
                   backup_ages[index], "backup " + QByteArray::number(index));
    }
    // Contains the backup extension but does not end with it, and is newer than every backup.
    write_aged(in(app_paths::BACKUPS_DIR(), "uv_vestra_x.sqlite3-journal"), 0);
    ASSERT_TRUE(QDir().mkpath(in(app_paths::BACKUPS_DIR(), "folder.sqlite3")));

    const QString path = support::create_support_archive();
    EXPECT_EQ(path, in(app_paths::SUPPORT_DIR(), "uv_vestra_support_2026-07-10_14-03-22.zip"));
    const std::vector<Member> members = read_members(path);
    // Eight logs and three backups at most, newest first. The logs aged 70 and 90 minutes (.2 and
    // .5) fall outside the limit, as do the backups aged 25 minutes and more.
    EXPECT_EQ(member_names(members),
              QStringList({"support_info.txt", "data/uv_vestra.sqlite3", "logs/uv_vestra.log.4",
                           "logs/uv_vestra.log.1", "logs/uv_vestra.log.7", "logs/uv_vestra.log.3",
                           "logs/uv_vestra.log.9", "logs/uv_vestra.log.6", "logs/uv_vestra.log",
                           "logs/uv_vestra.log.8", "backups/uv_vestra_9.sqlite3",
                           "backups/uv_vestra_0.sqlite3", "backups/uv_vestra_2.sqlite3"}));
    for (const Member& member : members) {
        SCOPED_TRACE(member.name.toStdString());
        EXPECT_EQ(member.method, ZIP_CM_DEFLATE);
    }
    // The text and the database take indexes 0 and 1 and the eight logs 2 to 9, so index 10 is the
    // newest backup.
    ASSERT_GE(members.size(), 11u);
    EXPECT_EQ(members[1].content, "database bytes");
    EXPECT_EQ(members[10].content, "backup 9");
}

TEST_F(SupportArchiveTest, ConnectionSettingsGoInWithoutThePassword)
{
    database::ConnectionSettings settings;
    settings.use_server = true;
    // Nothing listens there: the archive goes without the server's data and says why.
    settings.host = "127.0.0.1";
    settings.port = 1;
    settings.database = "uv_vestra";
    settings.user = "vestra";
    settings.password = "Kp4-archive-secret";
    database::write_connection_settings(settings);
    // An administrator may have typed one into the ini by hand as well.
    QFile ini(database::connection_settings_path());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("Password = Hand-typed-secret\npassword=Hand-typed-secret\n");
    ini.close();

    const std::vector<Member> members = read_members(support::create_support_archive());
    const QStringList names = member_names(members);
    EXPECT_TRUE(names.contains("connection.ini")) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains("connection.secret"));
    EXPECT_TRUE(names.contains("data/server_copy_failed.txt")) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains("data/uv_vestra.sqlite3"));
    for (const Member& member : members) {
        SCOPED_TRACE(member.name.toStdString());
        EXPECT_FALSE(member.content.contains("Kp4-archive-secret"));
        EXPECT_FALSE(member.content.contains("Hand-typed-secret"));
        if (member.name == "connection.ini") {
            EXPECT_TRUE(member.content.contains("host=127.0.0.1")) << member.content.toStdString();
            EXPECT_TRUE(member.content.contains("user=vestra"));
        }
    }
}

TEST_F(SupportArchiveTest, InformationTextHasNineLines)
{
    // No database, log or backup is needed for this: the text is written regardless and is the
    // first member.
    const std::vector<Member> members = read_members(support::create_support_archive());
    ASSERT_FALSE(members.empty());
    const QString text = QString::fromUtf8(members[0].content);
    EXPECT_FALSE(text.endsWith('\n'));
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], "Корвана Beta version: 0.8.5-beta");
    EXPECT_EQ(lines[1], "Technical name: UV Vestra");
    EXPECT_EQ(lines[2], "Created at: 2026-07-10T14:03:22");
    // Values that depend on the machine are checked by prefix; for platform and machine the length
    // shows that something follows it.
    EXPECT_TRUE(lines[3].startsWith("Runtime: Qt "));
    EXPECT_GT(lines[4].size(), QString("Platform: ").size());
    EXPECT_TRUE(lines[4].startsWith("Platform: "));
    EXPECT_TRUE(lines[5].startsWith("Machine: "));
    EXPECT_GT(lines[5].size(), QString("Machine: ").size());
    EXPECT_EQ(lines[6], "Database: " + app_paths::DB_PATH());
    EXPECT_EQ(lines[7], "Backups: " + app_paths::BACKUPS_DIR());
    EXPECT_EQ(lines[8], "Logs: " + app_paths::LOGS_DIR());
}

TEST_F(SupportArchiveTest, InformationTextNamesTheServerWithoutItsPassword)
{
    const test_support::ScopedEnv url(database::DATABASE_URL_VARIABLE);
    qputenv(database::DATABASE_URL_VARIABLE,
            "postgresql://vestra:Info-secret-42@db.shop.local:6432/uv_vestra");
    const QString text = support::_support_info_text();
    EXPECT_TRUE(text.split('\n').contains("Database: db.shop.local:6432/uv_vestra")) << text.toStdString();
    EXPECT_FALSE(text.contains("Info-secret-42"));
}

TEST_F(SupportArchiveTest, MissingPartsAreLeftOut)
{
    struct Case
    {
        const char* name;
        bool database;
        bool logs;
        bool backups_folder;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing but the text", false, false, false, {"support_info.txt"}},
        {"no backups",
         true,
         true,
         false,
         {"support_info.txt", "data/uv_vestra.sqlite3", "logs/uv_vestra.log"}},
        {"empty backups folder", false, true, true, {"support_info.txt", "logs/uv_vestra.log"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's files, including its archive, so create_support_archive also
        // has to make its folder again.
        QDir(app_paths::APP_DIR()).removeRecursively();
        if (row.database) {
            test_support::write_file(app_paths::DB_PATH(), "db");
        }
        if (row.logs) {
            test_support::write_file(app_paths::LOG_PATH(), "log");
        }
        // An existing but empty backups folder must give the same result as none: no member at
        // all.
        if (row.backups_folder) {
            QDir().mkpath(app_paths::BACKUPS_DIR());
        }
        EXPECT_EQ(member_names(read_members(support::create_support_archive())), row.expected);
    }
}

TEST_F(SupportArchiveTest, SameSecondOverwritesAndCopyKeepsTheArchive)
{
    test_support::write_file(app_paths::LOG_PATH(), "first");
    const QString first = support::create_support_archive();
    test_support::write_file(app_paths::LOG_PATH(), "second");
    const QString second = support::create_support_archive();
    // The name is precise to the second and the clock stands still, so the second archive replaces
    // the first.
    EXPECT_EQ(first, second);
    EXPECT_EQ(QDir(app_paths::SUPPORT_DIR()).entryList(QDir::Files).size(), 1);
    const std::vector<Member> members = read_members(second);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].content, "second");

    QTemporaryDir target_root;
    const QString target = target_root.filePath("a/b/support.zip");
    // The target already exists, which plain QFile::copy would refuse, so this shows that the copy
    // overwrites it.
    test_support::write_file(target, "old content");
    EXPECT_EQ(support::copy_support_archive_to(target), target);
    ASSERT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(test_support::read_file(target), test_support::read_file(second));
    // The copy keeps the modification time of the archive as well as its bytes.
    EXPECT_EQ(QFileInfo(target).lastModified(), QFileInfo(second).lastModified());
}

TEST_F(SupportArchiveTest, RecentFilesNewestFirstWithinTheLimit)
{
    const QString folder = in(app_paths::APP_DIR(), "some");
    // The folder does not exist yet; that gives an empty list and no error.
    EXPECT_TRUE(support::_recent_files(folder, "*.log*", 8).isEmpty());
    write_aged(in(folder, "a.log"), 30);
    write_aged(in(folder, "b.log.2"), 10);
    write_aged(in(folder, "c.log"), 20);
    write_aged(in(folder, "d.txt"), 0);
    // The ages are 10 for b, 20 for c and 30 for a, so a limit of 2 drops a. The newest file,
    // d.txt, does not fit the pattern. Results are full paths.
    EXPECT_EQ(support::_recent_files(folder, "*.log*", 2),
              QStringList({in(folder, "b.log.2"), in(folder, "c.log")}));
    EXPECT_EQ(support::_recent_files(folder, "*.log*", 8).size(), 3);
}

TEST_F(SupportArchiveTest, UnwritableSupportFolderFails)
{
    // A file where the folder should be: the caller gets the failure to log and show.
    test_support::write_file(app_paths::SUPPORT_DIR(), "not a folder");
    // The failure has to arrive as an exception of this type or one derived from it, not as an
    // empty path.
    EXPECT_THROW(support::create_support_archive(), std::runtime_error);
}
