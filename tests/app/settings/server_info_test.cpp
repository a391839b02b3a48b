// The maintenance page of a counter whose data is on the server.
#include "base/app_paths.h"
#include "store/database.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/test_support/store_backend.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace settings_gui {
namespace {

class ServerInfoTest : public SettingsGuiTest
{
protected:
    void SetUp() override
    {
        // Before the fixture's init_db, which then sets up this database on the server.
        m_backend.start(test_support::Backend::PostgreSQL);
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        SettingsGuiTest::SetUp();
    }

    test_support::ScopedStoreBackend m_backend;
};

// "Служебная информация" names the server and its database, never the password, and no longer the
// local file, which holds nothing then.
TEST_F(ServerInfoTest, TheInformationNamesTheServerInsteadOfTheFile)
{
    const QUrl url(qEnvironmentVariable(database::DATABASE_URL_VARIABLE));
    ASSERT_FALSE(url.password().isEmpty());
    m_frame->refresh();
    const QStringList lines = m_frame->info_text().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1],
              QStringLiteral("База данных: %1:%2%3").arg(url.host()).arg(url.port()).arg(url.path()));
    EXPECT_FALSE(m_frame->info_text().contains(url.password()));
    EXPECT_FALSE(m_frame->info_text().contains(app_paths::DB_PATH()));
}

} // namespace
} // namespace settings_gui
