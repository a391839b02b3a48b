#include "base/app_paths.h"
#include "store/connection_settings.h"
#include "store/database.h"
#include "store/sql/statement.h"
#include "store/sql_values.h"
#include "support/support.h"
#include "tests/test_support/archive_members.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/store_backend.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// Named, not anonymous: the unity build puts the test files of a module into one unit.
namespace server_archive_test {

using database::sql::Connection;
using database::sql::ConnectionOptions;

// The shop works on a server: the archive holds the server's data as the SQLite file it holds for a
// local installation, and the settings that name the server without its password.
class ServerArchiveTest : public test_support::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_backend.start(test_support::Backend::PostgreSQL);
    }

    test_support::ScopedStoreBackend m_backend;
};

TEST_F(ServerArchiveTest, ServerDataGoesInAsAnSQLiteCopyAndThePasswordNowhere)
{
    database::init_db();
    {
        Connection db = database::connect();
        database::execute(db, "INSERT INTO customers (name) VALUES ('Клиент с сервера')");
    }
    // A file left on this computer from before the move is not the shop's data any more.
    test_support::write_file(app_paths::DB_PATH(), "old local file");
    const QUrl url(qEnvironmentVariable(database::DATABASE_URL_VARIABLE));
    database::ConnectionSettings settings;
    settings.use_server = true;
    settings.host = url.host();
    settings.port = url.port();
    settings.database = url.path().mid(1);
    settings.user = url.userName();
    settings.password = url.password();
    database::write_connection_settings(settings);
    ASSERT_GE(settings.password.size(), 8);

    const std::vector<test_support::Member> members =
        test_support::read_members(support::create_support_archive());
    const QStringList names = test_support::member_names(members);
    EXPECT_TRUE(names.contains("connection.ini")) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains("connection.secret"));
    for (const test_support::Member& member : members) {
        SCOPED_TRACE(member.name.toStdString());
        EXPECT_FALSE(member.content.contains(settings.password.toUtf8()));
        if (member.name != "data/uv_vestra.sqlite3") {
            continue;
        }
        QTemporaryDir folder;
        const QString copy = folder.filePath("copy.sqlite3");
        test_support::write_file(copy, member.content);
        Connection file(ConnectionOptions::sqlite_file(copy, database::sql::OPEN_READONLY));
        database::sql::Statement names_query(file, "SELECT name FROM customers");
        ASSERT_TRUE(names_query.execute_step());
        EXPECT_EQ(names_query.column_text(0), "Клиент с сервера");
    }
    EXPECT_TRUE(names.contains("data/uv_vestra.sqlite3")) << names.join(", ").toStdString();
}

} // namespace server_archive_test
