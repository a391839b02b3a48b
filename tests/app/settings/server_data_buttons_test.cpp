/*
 * Tests the two buttons that move local data to a PostgreSQL server and save a server copy to a
 * file. Each test gets its own empty database on the test server and one customer in the local
 * file, so a finished transfer shows up as that name on the other side. The save dialog is
 * replaced by a function that records what it was offered and returns m_save_answer. Results are
 * read through separate connections, not through the window. TearDown removes the replacement and
 * the database again.
 */
#include "app/settings/server_data_actions.h"
#include "base/app_paths.h"
#include "store/database.h"
#include "store/sql/connection.h"
#include "store/sql/statement.h"
#include "store/sql_values.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/test_support/postgres_server.h"
#include "tests/test_support/real_input.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace settings_gui {
// Named, not anonymous: the unity build puts the test files of a module into one unit.
namespace server_data_buttons {

using database::sql::Connection;
using database::sql::ConnectionOptions;

const QString TITLE = QStringLiteral("База данных");

// Databases without any table, as an administrator creates one for the shop.
test_support::PostgresTestServer& empty_databases()
{
    // Built on the first call and shared by the tests after that. The callback does nothing, so
    // new databases stay without tables.
    static test_support::PostgresTestServer server(QStringLiteral("uv_buttons"), [](Connection&) {});
    return server;
}

QStringList customer_names(Connection& db)
{
    QStringList names;
    // Sorted by id so that the result can be compared with a fixed list.
    database::sql::Statement query(db, "SELECT name FROM customers ORDER BY id");
    while (query.execute_step()) {
        names.append(query.column_text(0));
    }
    return names;
}

// This computer works on its own file; the fields of the "База данных" group name an empty
// database on the test server.
class ServerDataButtonsTest : public SettingsGuiTest
{
protected:
    void SetUp() override
    {
        SettingsGuiTest::SetUp();
        UV_REQUIRE_POSTGRES_TEST_SERVER();
        m_database = empty_databases().create_database();
        {
            // The block closes this connection before the window begins to use the same file.
            Connection local = database::connect();
            database::execute(local, "INSERT INTO customers (id, name) VALUES (41, 'Клиент с этого ПК')");
        }
        // Stands in for the file dialog. As long as m_save_answer is empty it acts like a
        // cancelled dialog. It captures this, so it must be removed before the fixture is gone.
        set_server_copy_file_function(
            [this](QWidget*, const QString& title, const QString& suggested, const QString&) {
                m_save_titles.append(title);
                m_save_suggestions.append(suggested);
                return m_save_answer;
            });
        real_input::show_active(m_frame.get());
        auto* pages = child<QTabWidget>("pages");
        real_input::click_tab(pages, pages->count() - 1);
    }

    void TearDown() override
    {
        set_server_copy_file_function({});
        // The name is still empty if SetUp ended before a database was created, and then there is
        // nothing to drop. By default PostgreSQL refuses to drop a database with open sessions, so
        // tests should keep their server connections in inner blocks.
        if (!m_database.isEmpty()) {
            empty_databases().drop_database(m_database);
        }
        SettingsGuiTest::TearDown();
    }

    QUrl server_url() const { return QUrl(test_support::postgres_test_url(m_database)); }
    ConnectionOptions server() const
    {
        return ConnectionOptions::postgres_server(test_support::postgres_test_url(m_database));
    }

    void type_server()
    {
        const QUrl url = server_url();
        // The server choice comes first, since the fields below take input only while it is on.
        real_input::click(child<QRadioButton>("server_choice"));
        real_input::retype(child<QLineEdit>("host_edit"), url.host());
        real_input::retype(child<QLineEdit>("port_edit"), QString::number(url.port()));
        real_input::retype(child<QLineEdit>("database_edit"), url.path().mid(1));
        real_input::retype(child<QLineEdit>("user_edit"), url.userName());
        real_input::retype(child<QLineEdit>("password_edit"), url.password());
        real_input::choose_in_popup(child<QComboBox>("ssl_mode_combo"), "disable");
    }

    // Clears messages and questions alike, so the counts checked afterwards belong to this one
    // press.
    void press(const char* button_name)
    {
        m_messages.clear();
        m_questions.clear();
        real_input::click(child<QPushButton>(button_name));
    }

    void expect_one_message(app::MessageKind kind, const QString& text)
    {
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, kind);
        EXPECT_EQ(m_messages[0].title, TITLE);
        EXPECT_EQ(m_messages[0].text, text);
    }

    // The path keeps its leading slash, which separates port and database: host "db", port 5432
    // and path "/shop" give "db:5432/shop".
    QString server_name() const
    {
        const QUrl url = server_url();
        return QStringLiteral("%1:%2%3").arg(url.host()).arg(url.port()).arg(url.path());
    }

    QString m_database;
    QString m_save_answer;
    QStringList m_save_titles;
    QStringList m_save_suggestions;
};

// Both buttons need the server choice and filled fields. Each condition is broken on its own:
// first the user is emptied, then the local choice is clicked with the fields complete.
TEST_F(ServerDataButtonsTest, ButtonsWaitForACompleteServer)
{
    auto* transfer = child<QPushButton>("transfer_button");
    auto* copy = child<QPushButton>("server_copy_button");
    EXPECT_EQ(transfer->text(), "Перенести данные на сервер");
    EXPECT_EQ(copy->text(), "Сохранить копию с сервера в файл");
    EXPECT_FALSE(transfer->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    type_server();
    EXPECT_TRUE(transfer->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    real_input::retype(child<QLineEdit>("user_edit"), "");
    EXPECT_FALSE(transfer->isEnabled());
    // Put back before switching to the local choice; otherwise the empty user would already
    // explain the disabled buttons.
    real_input::retype(child<QLineEdit>("user_edit"), server_url().userName());
    real_input::click(child<QRadioButton>("local_choice"));
    EXPECT_FALSE(transfer->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
}

// The steps build on each other: a refused move leaves the database empty, the accepted one fills
// it, a second one is turned down because of that, and the copy then reads back what was moved.
TEST_F(ServerDataButtonsTest, MoveAsksThenCopiesOnceAndTheCopyComesBackAsAFile)
{
    type_server();

    // Нет: nothing is written, not even the server's tables.
    m_question_answer = false;
    press("transfer_button");
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].title, TITLE);
    EXPECT_TRUE(m_questions[0].text.contains(server_name())) << m_questions[0].text.toStdString();
    // With "no" as the default, a careless Enter does not start the move.
    EXPECT_EQ(m_questions[0].default_answer, app::Answer::No);
    EXPECT_TRUE(m_messages.empty());
    {
        // Looks at the server directly; the missing table shows that not even the schema was
        // created before the answer.
        Connection db(server());
        EXPECT_FALSE(db.table_exists("customers"));
    }

    m_question_answer = true;
    press("transfer_button");
    expect_one_message(app::MessageKind::Information,
                       "Данные перенесены на сервер:\n" + server_name() +
                           "\n\nЧтобы работать с сервером, сохраните подключение и перезапустите программу.");
    {
        Connection db(server());
        EXPECT_EQ(customer_names(db), QStringList{"Клиент с этого ПК"});
    }

    // The answer is still "yes", so it is the filled database that stops this move. The data is
    // never merged or overwritten.
    press("transfer_button");
    expect_one_message(app::MessageKind::Warning,
                       "База на сервере не пуста: перенос возможен только в пустую базу.");

    // The file dialog cancelled: nothing is written.
    press("server_copy_button");
    EXPECT_TRUE(m_messages.empty());
    // The dialog was opened once and offered a name, although nothing was saved.
    ASSERT_EQ(m_save_suggestions.size(), 1);
    EXPECT_EQ(QFileInfo(m_save_suggestions[0]).absolutePath(),
              QFileInfo(app_paths::BACKUPS_DIR()).absoluteFilePath());
    // The name holds an exact time, so this check relies on the fixture keeping the program's
    // clock fixed.
    EXPECT_EQ(QFileInfo(m_save_suggestions[0]).fileName(), "uv_vestra_2026-12-20_10-15-00_server.sqlite3");

    QTemporaryDir folder;
    m_save_answer = folder.filePath("с сервера.sqlite3");
    press("server_copy_button");
    expect_one_message(app::MessageKind::Information,
                       "Копия данных сервера сохранена:\n" + QDir::toNativeSeparators(m_save_answer));
    // Opened read-only, so the check can neither create nor change the file. Declared after the
    // folder, it is closed before the folder is deleted.
    Connection file(ConnectionOptions::sqlite_file(m_save_answer, database::sql::OPEN_READONLY));
    EXPECT_EQ(customer_names(file), QStringList{"Клиент с этого ПК"});
    EXPECT_TRUE(log_text().contains("settings.server.transfer.done"));
    EXPECT_FALSE(log_text().contains(server_url().password()));
}

TEST_F(ServerDataButtonsTest, UnreachableServerIsNamedInTheFailure)
{
    type_server();
    // Nothing listens on port 1: refused at once.
    real_input::retype(child<QLineEdit>("port_edit"), "1");
    press("transfer_button");
    // The press must end in a single message; the text after its first line depends on the failure
    // and is not compared.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
    EXPECT_TRUE(m_messages[0].text.startsWith("Не удалось перенести данные на сервер:\n"))
        << m_messages[0].text.toStdString();

    // A path is needed here: with an empty answer the copy would end as cancelled and never try
    // the server.
    m_save_answer = QDir(m_root->base()).filePath("copy.sqlite3");
    press("server_copy_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_messages[0].text.startsWith("Не удалось сохранить копию с сервера:\n"))
        << m_messages[0].text.toStdString();
    // The failed copy must not leave an empty or partial file that could be taken for a real one.
    EXPECT_FALSE(QFile::exists(m_save_answer));
}

} // namespace server_data_buttons
} // namespace settings_gui
