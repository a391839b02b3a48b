/*
 * Fills in and saves the database connection group of the settings window with real clicks and key
 * presses, then checks the messages, the files written, the log and the support archive. SetUp
 * brings the window to the front and opens the last tab. Tests type the server fields, press a
 * button and expect exactly one message from that press. One test needs a running PostgreSQL
 * server; the others use only the form and local files. The password is followed through each
 * place where it could surface.
 */
#include "base/app_paths.h"
#include "store/connection_settings.h"
#include "store/database.h"
#include "store/sql/error.h"
#include "store/store_errors.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/test_support/archive_members.h"
#include "tests/test_support/data_root.h"
#include "tests/test_support/postgres_server.h"
#include "tests/test_support/real_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace settings_gui {
namespace {

const QString TITLE = QStringLiteral("База данных");

class ConnectionSettingsGuiTest : public SettingsGuiTest
{
protected:
    void SetUp() override
    {
        SettingsGuiTest::SetUp();
        // Clicks and key events need a shown, active window, so this comes before the tab is
        // clicked.
        real_input::show_active(m_frame.get());
        auto* pages = child<QTabWidget>("pages");
        // The group is expected on the last tab; a page added after it would break each test here.
        real_input::click_tab(pages, pages->count() - 1);
    }

    // The fields as a user fills them in: clicks and one key event per character.
    void type_server(const QUrl& url, const QString& ssl_mode)
    {
        // Comes first because the fields are disabled while the local choice is on, and a disabled
        // field takes no typing.
        real_input::click(child<QRadioButton>("server_choice"));
        real_input::retype(child<QLineEdit>("host_edit"), url.host());
        real_input::retype(child<QLineEdit>("port_edit"), QString::number(url.port()));
        // The path of a URL starts with a slash, so "/shop" gives the database name "shop".
        real_input::retype(child<QLineEdit>("database_edit"), url.path().mid(1));
        real_input::retype(child<QLineEdit>("user_edit"), url.userName());
        real_input::retype(child<QLineEdit>("password_edit"), url.password());
        real_input::choose_in_popup(child<QComboBox>("ssl_mode_combo"), ssl_mode);
    }

    // Drops older messages first, so that expect_one_message counts only what this press caused.
    void press(const char* button_name)
    {
        m_messages.clear();
        real_input::click(child<QPushButton>(button_name));
    }

    void expect_one_message(app::MessageKind kind, const QString& text)
    {
        // Guards the element access below. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, kind);
        EXPECT_EQ(m_messages[0].title, TITLE);
        EXPECT_EQ(m_messages[0].text, text);
    }
};

TEST_F(ConnectionSettingsGuiTest, NothingSavedShowsThisComputerWithTheServerFieldsShut)
{
    EXPECT_TRUE(child<QRadioButton>("local_choice")->isChecked());
    EXPECT_EQ(child<QLineEdit>("port_edit")->text(), "5432");
    EXPECT_EQ(child<QComboBox>("ssl_mode_combo")->currentText(), "prefer");
    EXPECT_EQ(child<QLineEdit>("password_edit")->echoMode(), QLineEdit::Password);
    for (const char* name : {"host_edit", "port_edit", "database_edit", "user_edit", "password_edit"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(child<QLineEdit>(name)->isEnabled());
    }
    // Saving "this computer" writes a file that keeps the program where it is.
    press("save_connection_button");
    expect_one_message(app::MessageKind::Information, "Настройки подключения сохранены. Они вступят в силу "
                                                      "после перезапуска программы.");
    // The file reads back as default settings, and without a server password there is no secret
    // file either.
    EXPECT_EQ(database::read_connection_settings(), database::ConnectionSettings{});
    EXPECT_FALSE(QFile::exists(database::connection_secret_path()));
}

TEST_F(ConnectionSettingsGuiTest, CheckSaveAndArchiveAgainstTheTestServer)
{
    UV_REQUIRE_POSTGRES_TEST_SERVER();
    const QUrl url(test_support::postgres_test_url());
    const QString password = url.password();
    // The checks below search whole files for the password. A very short one could turn up there
    // by chance and fail them without any leak.
    ASSERT_GE(password.size(), 8);

    type_server(url, "disable");
    press("check_connection_button");
    expect_one_message(app::MessageKind::Information, "Подключение установлено.");

    // Nothing listens on port 1: refused at once, well within the check's time-out.
    real_input::retype(child<QLineEdit>("port_edit"), "1");
    press("check_connection_button");
    expect_one_message(app::MessageKind::Error, database::server_unreachable_text(url.host() + ":1"));
    // A modal widget still open after the failed check would block the clicks that follow.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    real_input::retype(child<QLineEdit>("port_edit"), QString::number(url.port()));
    // A wrong password is told as such, not as a lost server.
    const QString wrong_password = QStringLiteral("Wrong-Typed-Pass-5d2");
    real_input::retype(child<QLineEdit>("password_edit"), wrong_password);
    press("check_connection_button");
    expect_one_message(app::MessageKind::Error, database::server_login_refused_text(
                                                    QStringLiteral("%1:%2").arg(url.host()).arg(url.port())));
    // The right password has to be back before saving, because the saved settings are compared
    // with it below.
    real_input::retype(child<QLineEdit>("password_edit"), password);
    press("save_connection_button");
    expect_one_message(app::MessageKind::Information, "Настройки подключения сохранены. Они вступят в силу "
                                                      "после перезапуска программы.");

    const database::ConnectionSettings saved = database::read_connection_settings();
    EXPECT_TRUE(saved.use_server);
    EXPECT_EQ(saved.host, url.host());
    EXPECT_EQ(saved.port, url.port());
    EXPECT_EQ(saved.database, url.path().mid(1));
    EXPECT_EQ(saved.user, url.userName());
    EXPECT_EQ(saved.password, password);
    EXPECT_EQ(saved.ssl_mode, "disable");
    // The running program stays on its file until the next start.
    EXPECT_EQ(database::connection_options().backend, database::sql::Backend::SQLite);

    // The settings read above include the password, so only the raw bytes of the file can show
    // that it is not stored in there.
    const QByteArray ini = test_support::read_file(database::connection_settings_path());
    EXPECT_TRUE(ini.contains("location=server")) << ini.toStdString();
    EXPECT_FALSE(ini.contains(password.toUtf8()));
#ifdef Q_OS_LINUX
    // The word struct is required, because stat is also the name of the function called below. The
    // empty braces set all fields to zero.
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(database::connection_secret_path()).constData(), &status), 0);
    // The mask keeps only the permission bits; 0600 means that the owner may read and write and
    // nobody else has access.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
#endif
    EXPECT_TRUE(log_text().contains("settings.connection.check_failed"));
    EXPECT_TRUE(log_text().contains("settings.connection.saved"));
    // The mistyped password counts as a secret too: the failed check is logged, and its entry must
    // not carry what was typed.
    for (const QString& secret : {password, wrong_password}) {
        EXPECT_FALSE(log_text().contains(secret)) << log_text().toStdString();
    }

    press("support_archive_button");
    const QStringList archives = QDir(app_paths::SUPPORT_DIR()).entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    // The archive is opened and its content searched, since the password could hide in any member
    // and not just in the connection files.
    const std::vector<test_support::Member> members =
        test_support::read_members(QDir(app_paths::SUPPORT_DIR()).filePath(archives[0]));
    const QStringList names = test_support::member_names(members);
    const QByteArray content = test_support::members_text(members);
    EXPECT_TRUE(names.contains("connection.ini")) << names.join(", ").toStdString();
    // The settings file goes into the archive, while the file holding the password stays out by
    // name as well as by content.
    EXPECT_FALSE(names.contains("connection.secret"));
    EXPECT_FALSE(content.contains(password.toUtf8()));
}

// Only the host is typed, so the database and the user are still empty. Checking and saving must
// both stop with the same warning, and the save must leave no settings file behind.
TEST_F(ConnectionSettingsGuiTest, IncompleteServerFieldsAreNamedAndNothingIsWritten)
{
    real_input::click(child<QRadioButton>("server_choice"));
    real_input::retype(child<QLineEdit>("host_edit"), "db.shop.local");
    for (const char* button : {"check_connection_button", "save_connection_button"}) {
        SCOPED_TRACE(button);
        press(button);
        expect_one_message(app::MessageKind::Warning, "Укажите сервер, базу данных и пользователя.");
    }
    EXPECT_FALSE(QFile::exists(database::connection_settings_path()));
}

} // namespace
} // namespace settings_gui
