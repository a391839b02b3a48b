/*
 * Drives the settings tab through its widgets and checks each action on several sides: what the
 * widgets show, what the database or backup folder holds, which message or question appeared and
 * what was logged. Message boxes are normally caught by the fixture's hook, so a click returns at
 * once and the test reads m_messages and m_questions afterwards. The scripted answers must
 * therefore be set before the click that needs them. The restore tests first make a backup with
 * the same button a user presses and then feed its path to the file dialog.
 */
#include "app/app.h"
#include "base/app_paths.h"
#include "base/clock.h"
#include "store/database.h"
#include "store/settings_store.h"
#include "store/store_errors.h"
#include "tests/app/settings/settings_fixture.h"
#include "tests/test_support/gui_input.h"
#include "tests/test_support/next_message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace settings_gui {
namespace {

// The options on the blank page that a save has to write as "1" or "0", whatever word was stored
// before.
const QStringList OPTION_KEYS = {
    "blank_show_company_details",  "blank_show_pricing_details", "blank_show_customer_comment",
    "blank_show_item_comments",    "blank_show_order_terms",     "blank_show_order_mockups",
    "blank_show_proposal_mockups",
};

TEST_F(SettingsGuiTest, PagesComeInTheirOrder)
{
    auto* pages = child<QTabWidget>("pages");
    QStringList titles;
    for (int index = 0; index < pages->count(); ++index) {
        titles.append(pages->tabText(index));
    }
    EXPECT_EQ(titles, (QStringList{"Бланк", "Сотрудники", "Справочник", "Обслуживание"}));
}

TEST_F(SettingsGuiTest, TheArtworkResolutionThresholdIsListedWithItsValue)
{
    const QList<QTreeWidgetItem*> rows =
        child<QTreeWidget>("settings_tree")->findItems("min_artwork_dpi", Qt::MatchExactly);
    // Stops the test here when the row is missing, as rows[0] below would then be out of range.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->text(1), "150");
}

TEST_F(SettingsGuiTest, FormOptionsAreReadByTheStoredWordAndSavedAsDigits)
{
    struct Case
    {
        const char* stored; // nullptr: the key is missing
        bool ticked;
    };
    // Only the words for "no" untick the box. An empty value and a missing key both count as
    // ticked, so an option that was never stored is on.
    const Case cases[] = {{"0", false}, {"false", false}, {"нет", false}, {"1", true},
                          {"да", true}, {"", true},       {nullptr, true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.stored == nullptr ? "missing" : row.stored);
        {
            database::sql::Connection connection = database::connect();
            // The key is deleted in each round, so the nullptr case really has no row and the
            // other cases insert without meeting an old one. The connection closes with this
            // block, before the tab reads the table again.
            database::execute(connection, "DELETE FROM settings WHERE key = 'blank_show_order_terms'");
            if (row.stored != nullptr) {
                database::execute(connection,
                                  "INSERT INTO settings (key, value) VALUES ('blank_show_order_terms', ?)",
                                  {QString::fromUtf8(row.stored)});
            }
        }
        m_frame->refresh();
        EXPECT_EQ(child<QCheckBox>("blank_show_order_terms")->isChecked(), row.ticked);
    }

    ASSERT_TRUE(child<QCheckBox>("blank_show_pricing_details")->isChecked());
    // Space toggles the box as a user would. It was ticked, so the save below must store "0" for
    // it.
    QTest::keyClick(child<QCheckBox>("blank_show_pricing_details"), Qt::Key_Space);
    ASSERT_FALSE(child<QCheckBox>("blank_show_pricing_details")->isChecked());
    child<QLineEdit>("company_name")->setText("  Студия Печати ");
    click("save_settings_button");
    for (const QString& key : OPTION_KEYS) {
        SCOPED_TRACE(key.toStdString());
        const QString value = setting(key);
        EXPECT_TRUE(value == "1" || value == "0") << value.toStdString();
    }
    EXPECT_EQ(setting("blank_show_pricing_details"), "0");
    // The last round above left this key missing, which ticked the box; the save turns that
    // default into a stored "1".
    EXPECT_EQ(setting("blank_show_order_terms"), "1");
    // The spaces around the name are stored as typed, without trimming.
    EXPECT_EQ(setting("company_name"), "  Студия Печати ");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Настройки");
    EXPECT_EQ(m_messages[0].text, "Настройки бланка сохранены.");
}

TEST_F(SettingsGuiTest, UnsavedEditsAreDroppedByRefresh)
{
    const QString stored = setting("company_name");
    auto* name = child<QLineEdit>("company_name");
    // Typed through key events rather than setText, so the field is in the state a user would
    // leave it in. The refresh then has to overwrite it with the stored name.
    name->clear();
    test_support::type_text(name, "Новое имя");
    m_frame->refresh();
    EXPECT_EQ(name->text(), stored);
}

TEST_F(SettingsGuiTest, FailedSaveChangesNothing)
{
    {
        database::sql::Connection connection = database::connect();
        // The trigger lets other keys through and aborts the insert of order_terms. The save thus
        // fails on one key while company_name could be written, which shows whether the save is
        // all or nothing.
        database::execute(connection,
                          "CREATE TRIGGER refuse_terms BEFORE INSERT ON settings "
                          "WHEN NEW.key = 'order_terms' BEGIN SELECT RAISE(ABORT, 'запись запрещена'); END");
    }
    const QMap<QString, QString> before = database::get_settings();
    child<QLineEdit>("company_name")->setText("Другая студия");
    child<QLineEdit>("order_terms")->setText("Другие условия");
    click("save_settings_button");

    // The whole map is compared, so a new company name left behind by a half-done save would show
    // up here.
    EXPECT_EQ(database::get_settings(), before);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
    EXPECT_TRUE(m_messages[0].text.contains("запись запрещена")) << m_messages[0].text.toStdString();
    // The typed text stays in the field after the failure, so the user can try again without
    // retyping.
    EXPECT_EQ(child<QLineEdit>("company_name")->text(), "Другая студия");
    EXPECT_TRUE(log_text().contains("settings.save.failed"));
}

TEST_F(SettingsGuiTest, LogoIsChosenOrClearedWithoutSaving)
{
    const QString stored = setting("company_logo_path");
    auto* logo = child<QLineEdit>("logo_path");
    m_open_answer = "/tmp/logo.png";
    click("select_logo_button");
    EXPECT_EQ(logo->text(), "/tmp/logo.png");
    EXPECT_EQ(m_open_titles.value(0), "Выберите логотип");
    // An empty path is what a cancelled file dialog gives. The second click must keep the logo
    // chosen by the first one.
    m_open_answer.clear();
    click("select_logo_button");
    EXPECT_EQ(logo->text(), "/tmp/logo.png");
    click("clear_logo_button");
    EXPECT_TRUE(logo->text().isEmpty());
    // Choosing and clearing touch just the field; the stored path changes with a save, and none
    // was made here.
    EXPECT_EQ(setting("company_logo_path"), stored);
}

TEST_F(SettingsGuiTest, EmployeesAreAddedOnceAndOnlyDeactivated)
{
    const QStringList initial = employee_names();
    auto* entry = child<QLineEdit>("employee_name");
    test_support::type_text(entry, "  Ирина  ");
    click("add_employee_button");
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_EQ(employee_names().count("Ирина"), 1);
    // The same name without the spaces: the first entry was trimmed to "Ирина", so this one is a
    // duplicate and adds no row. The blank name after it is refused too, so three attempts leave
    // the list one row longer.
    entry->setText("Ирина");
    click("add_employee_button");
    EXPECT_EQ(employee_names().count("Ирина"), 1);
    entry->setText("   ");
    click("add_employee_button");
    EXPECT_EQ(employee_names().size(), initial.size() + 1);

    click("delete_employee_button");
    // Nothing is selected yet, so the button asks for a selection. The count of one also shows
    // that the duplicate and the blank name above brought up no message.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Выберите сотрудника.");

    auto* tree = child<QTreeWidget>("employees_tree");
    tree->setCurrentItem(tree->findItems("Ирина", Qt::MatchExactly).value(0));
    // The same selection is used for both answers: a refusal must leave the row in the tree, so
    // the second click can still act on it.
    m_question_answer = false;
    click("delete_employee_button");
    EXPECT_TRUE(employee_names().contains("Ирина"));
    m_question_answer = true;
    click("delete_employee_button");
    EXPECT_EQ(m_questions.back().text, "Удалить сотрудника из активного списка?\nИрина");
    EXPECT_FALSE(employee_names().contains("Ирина"));

    // The deactivated name stays inactive: old orders keep their employee row.
    entry->setText("Ирина");
    click("add_employee_button");
    EXPECT_FALSE(employee_names().contains("Ирина"));
    database::sql::Connection connection = database::connect();
    const auto rows =
        database::query_rows(connection, "SELECT is_active FROM employees WHERE name = 'Ирина'");
    // One row with is_active 0 means that the second add neither inserted a duplicate nor switched
    // the old row back on.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("is_active").toInt(), 0);
}

TEST_F(SettingsGuiTest, ManualBackupWritesAFileAndShowsItsTime)
{
    const QString stored = setting("last_backup_at");
    // Before the first backup the stored value may be empty, and the page then shows "нет" in its
    // place.
    EXPECT_TRUE(m_frame->info_text().endsWith("Последний бэкап: " + (stored.isEmpty() ? "нет" : stored)));
    click("backup_button");
    const QStringList files = new_backup_files();
    // The fixed clock, 20-12-2026 10:15:00, makes the name exact: the file name puts the year
    // first, while the setting below puts the day first.
    ASSERT_EQ(files, QStringList{"uv_vestra_2026-12-20_10-15-00_manual.sqlite3"});
    EXPECT_EQ(setting("last_backup_at"), "20-12-2026 10:15:00");
    EXPECT_TRUE(m_frame->info_text().endsWith("Последний бэкап: 20-12-2026 10:15:00"));
    EXPECT_TRUE(m_frame->info_text().startsWith("Версия приложения: "));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text,
              "Резервная копия создана:\n" + QDir(app_paths::BACKUPS_DIR()).filePath(files[0]));
    EXPECT_TRUE(log_text().contains("backup.manual.created"));
    // The list of settings is brought up to date by the backup as well, with a single row for the
    // new time.
    EXPECT_EQ(child<QTreeWidget>("settings_tree")->findItems("last_backup_at", Qt::MatchExactly).size(), 1);
}

TEST_F(SettingsGuiTest, BackupWithoutADatabaseOnlyWarns)
{
    // The file is removed after the tab was built, so the button itself has to notice that it is
    // gone.
    ASSERT_TRUE(QFile::remove(app_paths::DB_PATH()));
    click("backup_button");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Warning);
    EXPECT_EQ(m_messages[0].text, "База данных ещё не создана.");
    EXPECT_TRUE(new_backup_files().isEmpty());
    // Opening a connection could create an empty database in place of the missing one; the check
    // must leave the path as it is.
    EXPECT_FALSE(QFile::exists(app_paths::DB_PATH()));
    EXPECT_TRUE(log_text().contains("backup.manual.no_database"));
}

TEST_F(SettingsGuiTest, RefusedRestoreShowsTheReasonAndKeepsTheDatabase)
{
    const QString garbage = QDir(m_root->base()).filePath("not_a_database.sqlite3");
    // The file exists and can be read, so the refusal has to come from its contents and not from
    // its path.
    test_support::write_file(garbage, "просто текст, а не база");
    struct Case
    {
        const char* name;
        QString source;
        QString named_in_message;
    };
    // Any text contains an empty string, so for the second case the check of the named file passes
    // by itself and the opening words of the message are what counts.
    const Case cases[] = {
        {"missing file", QDir(m_root->base()).filePath("gone.sqlite3"), "gone.sqlite3"},
        {"not a database", garbage, QString()},
    };
    // A marker in the live database: if a refused restore had replaced the file, this name would
    // be gone.
    database::update_settings({{"company_name", "Живая база"}});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Messages pile up over the rounds, so they are cleared for the count of one to hold in
        // each.
        m_messages.clear();
        m_open_answer = row.source;
        click("restore_button");
        EXPECT_EQ(m_open_dirs.back(), app_paths::BACKUPS_DIR());
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
        EXPECT_TRUE(m_messages[0].text.startsWith("Не удалось восстановить базу:\n"));
        EXPECT_TRUE(m_messages[0].text.contains(row.named_in_message)) << m_messages[0].text.toStdString();
        EXPECT_EQ(setting("company_name"), "Живая база");
        EXPECT_TRUE(new_backup_files().isEmpty());
    }
    EXPECT_TRUE(log_text().contains("backup.restore.failed"));
}

// Another program holds the live file: the user reads what to do, and nothing is left behind.
TEST_F(SettingsGuiTest, RestoreOverABusyDatabaseSaysWhatToDo)
{
    click("backup_button");
    const QString backup = QDir(app_paths::BACKUPS_DIR()).filePath(new_backup_files().value(0));
    const QStringList backups_before = new_backup_files();
    // The raw bytes are compared later, which is stricter than reading settings back: any write to
    // the live file would show.
    const QByteArray live_before = test_support::read_file(app_paths::DB_PATH());
    m_messages.clear();
    m_open_answer = backup;
    m_question_answer = true;

    database::sql::Connection other(
        database::sql::ConnectionOptions::sqlite_file(app_paths::DB_PATH(), database::sql::OPEN_READWRITE));
    // BEGIN IMMEDIATE takes SQLite's write lock at once without changing any data. It is held
    // across the click, so the restore meets a busy file, and the ROLLBACK then frees it before
    // the file is read.
    other.exec("BEGIN IMMEDIATE");
    click("restore_button");
    other.exec("ROLLBACK");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
    EXPECT_EQ(m_messages[0].text,
              "Не удалось восстановить базу:\n" + QString::fromUtf8(database::DATABASE_BUSY_TEXT));
    EXPECT_EQ(test_support::read_file(app_paths::DB_PATH()), live_before);
    // The safety backup that normally comes before a replacement must not remain after the failure
    // either.
    EXPECT_EQ(new_backup_files(), backups_before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SettingsGuiTest, RestoreReplacesTheDatabaseAfterTheQuestion)
{
    // The backup keeps "Старое имя" and the live database then moves on to "Новое имя", so the
    // company name tells which of the two is in place.
    database::update_settings({{"company_name", "Старое имя"}});
    click("backup_button");
    const QString backup = QDir(app_paths::BACKUPS_DIR()).filePath(new_backup_files().value(0));
    database::update_settings({{"company_name", "Новое имя"}});
    m_messages.clear();
    m_open_answer = backup;

    // First the refusal: no message follows, and the live name stays.
    m_question_answer = false;
    click("restore_button");
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(setting("company_name"), "Новое имя");
    // The question names the file chosen, and a stray Enter means Нет.
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].title, "Восстановление");
    EXPECT_EQ(m_questions[0].text,
              "Текущая база будет заменена выбранной резервной копией:\n" + QDir::toNativeSeparators(backup) +
                  "\nПеред заменой приложение создаст дополнительный бэкап текущей базы.\n\nПродолжить?");
    EXPECT_EQ(m_questions[0].default_answer, app::Answer::No);

    m_question_answer = true;
    // The clock moves on by a minute, so the backup taken before the replacement has a later time
    // than the manual one of 10:15:00.
    app_clock::set_now_function([] { return QDateTime(QDate(2026, 12, 20), QTime(10, 16, 0)); });
    click("restore_button");
    EXPECT_EQ(setting("company_name"), "Старое имя");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Восстановление");
    EXPECT_TRUE(m_messages[0].text.startsWith("База восстановлена.\nДополнительный бэкап текущей базы:\n"));
    EXPECT_TRUE(m_messages[0].text.endsWith("\n\nПерезапустите приложение."));
    EXPECT_TRUE(m_messages[0].text.contains("before_restore"));
    EXPECT_TRUE(log_text().contains("backup.restore.success"));
}

// The real question box, answered with Enter: the default Нет keeps the database as it is.
TEST_F(SettingsGuiTest, EnterOnTheRestoreQuestionKeepsTheDatabase)
{
    click("backup_button");
    const QString backup = QDir(app_paths::BACKUPS_DIR()).filePath(new_backup_files().value(0));
    database::update_settings({{"company_name", "Новое имя"}});
    const QStringList backups_before = new_backup_files();
    m_open_answer = backup;
    QString asked;
    // Without the hook a real QMessageBox opens and blocks inside the click. The watcher that
    // presses Enter must therefore be in place before the button is clicked.
    app::set_message_box_hook({});
    const test_support::NextMessageBox next([&](QMessageBox* box) {
        asked = box->text();
        // The key goes to the focused widget, as a real key press would; when nothing has focus,
        // the box itself receives it.
        QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Return);
    });
    click("restore_button");
    // The fixture's hook is put back before the first ASSERT, which could otherwise leave the test
    // with real boxes still switched on.
    app::set_message_box_hook([this](const app::MessageRequest& request) { return answer_box(request); });

    ASSERT_TRUE(next.seen());
    EXPECT_TRUE(asked.contains(QDir::toNativeSeparators(backup))) << asked.toStdString();
    EXPECT_EQ(setting("company_name"), "Новое имя");
    EXPECT_EQ(new_backup_files(), backups_before) << "no safety backup: nothing was restored";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SettingsGuiTest, SupportArchiveIsWritten)
{
    click("support_archive_button");
    const QStringList archives = QDir(app_paths::SUPPORT_DIR()).entryList({"*.zip"}, QDir::Files);
    // Exactly one archive is expected, so that archives[0] is the file the message must name.
    ASSERT_EQ(archives.size(), 1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Поддержка");
    EXPECT_EQ(m_messages[0].text,
              "Архив поддержки создан:\n" + QDir(app_paths::SUPPORT_DIR()).filePath(archives[0]));
    EXPECT_TRUE(log_text().contains("support.archive.created"));
}

TEST_F(SettingsGuiTest, FeedbackNeedsASender)
{
    EXPECT_FALSE(child<QPushButton>("feedback_button")->isEnabled());
    QMainWindow window;
    auto* main = new App(&window);
    // The button is disabled for the fixture's tab, which has no main window, and stays so with an
    // App behind the tab. Being declared last, this frame is destroyed before its window.
    SettingsFrame frame(&window, main);
    EXPECT_FALSE(frame.findChild<QPushButton*>("feedback_button")->isEnabled());
}

} // namespace
} // namespace settings_gui
