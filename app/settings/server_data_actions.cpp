/*
 * Carries out the two data actions for a given server: moving this computer's data to it, and
 * saving its data to a local file. Both turn the connection settings into store options, run the
 * store call under a wait cursor, and report the outcome in the log and in a message box. The
 * transfer asks for consent first, the copy asks for a path, and declining either ends the action
 * silently. The path question goes through a replaceable function shared by the whole program.
 */
#include "app/settings/server_data_actions.h"

#include "app/widgets/message_boxes.h"
#include "app/widgets/wait_cursor.h"
#include "base/app_paths.h"
#include "base/clock.h"
#include "base/log.h"
#include "store/database.h"
#include "store/server_copies.h"
#include "store/store_errors.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>

#include <utility>

namespace {

const QString TITLE = QStringLiteral("База данных");
const QString FILTERS = QStringLiteral("SQLite database (*.sqlite3);;All files (*.*)");

// Holds the replacement dialog in a function-local static, created at first use. It returns a
// reference so that set_server_copy_file_function can assign to it.
ServerCopyFileFunction& save_file_function()
{
    static ServerCopyFileFunction function;
    return function;
}

// An empty result means the user cancelled. A replacement function, when set, answers instead and
// no dialog is created.
QString ask_save_path(QWidget* parent, const QString& title, const QString& suggested)
{
    if (const auto& function = save_file_function()) {
        return function(parent, title, suggested, FILTERS);
    }
    QFileDialog dialog(parent, title, suggested, FILTERS);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets one: "copy" becomes "copy.sqlite3".
    dialog.setDefaultSuffix(QStringLiteral("sqlite3"));
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // value(0) yields an empty string for an empty list, which the caller treats as a cancel.
    return dialog.selectedFiles().value(0);
}

// As the user typed it; never the password.
QString server_name(const database::ConnectionSettings& server)
{
    // Host "db", port 5433 and database "shop" give "db:5433/shop". The user name is left out as
    // well.
    return QStringLiteral("%1:%2/%3").arg(server.host).arg(server.port).arg(server.database);
}

QString log_details(const database::ConnectionSettings& server)
{
    return app_logging::format_details({{"server", server_name(server)}});
}

} // namespace

void set_server_copy_file_function(ServerCopyFileFunction function)
{
    save_file_function() = std::move(function);
}

// Returns nothing to the caller; each outcome after the question is shown to the user here.
void move_data_to_server(QWidget* parent, const database::ConnectionSettings& server)
{
    // Нет by default: the server's default rows are replaced, and a stray Enter must not do that.
    if (!app::ask_yes_no(parent, TITLE,
                         QStringLiteral("Данные этого компьютера будут перенесены на сервер:\n%1\n"
                                        "Перенос возможен только в пустую базу; настройки и справочники "
                                        "по умолчанию на сервере будут заменены.\n\nПродолжить?")
                             .arg(server_name(server)),
                         app::Answer::No)) {
        return;
    }
    // Written before the work starts, so even a transfer that never finishes leaves a trace. After
    // it comes refused, failed or done.
    app_logging::log_action("settings.server.transfer.begin", log_details(server));
    try {
        const app::WaitCursor wait;
        database::transfer_to_server(database::options_for(server));
    } catch (const database::ServerNotEmptyError& error) {
        // A server that already holds data is an expected refusal, so it gets its own handler
        // ahead of the general one: a warning with the error's own text instead of a failure
        // report.
        app_logging::log_action("settings.server.transfer.refused", log_details(server));
        app::show_message(parent, app::MessageKind::Warning, TITLE, QString::fromUtf8(error.what()));
        return;
    } catch (const std::exception& error) {
        app_logging::log_exception("settings.server.transfer.failed");
        app::show_message(
            parent, app::MessageKind::Error, TITLE,
            QStringLiteral("Не удалось перенести данные на сервер:\n%1").arg(database::user_message(error)));
        return;
    }
    app_logging::log_action("settings.server.transfer.done", log_details(server));
    QString text = QStringLiteral("Данные перенесены на сервер:\n%1").arg(server_name(server));
    if (database::connection_options().backend == database::sql::Backend::SQLite) {
        // This program keeps working on its own file until it starts on the server.
        text += QStringLiteral("\n\nЧтобы работать с сервером, сохраните подключение и перезапустите "
                               "программу.");
    }
    app::show_message(parent, app::MessageKind::Information, TITLE, text);
}

// Reads from the server named by the arguments, which need not be the one the program is running
// on.
void save_server_copy_to_file(QWidget* parent, const database::ConnectionSettings& server)
{
    // Local time down to the second keeps suggested names apart and in time order when sorted.
    // Dashes replace the colons of the time because Windows does not allow colons in file names.
    const QString stamp = app_clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString suggested =
        QDir(app_paths::BACKUPS_DIR()).filePath(QStringLiteral("uv_vestra_%1_server.sqlite3").arg(stamp));
    const QString path = ask_save_path(parent, QStringLiteral("Сохранить копию с сервера"), suggested);
    if (path.isEmpty()) {
        return;
    }
    try {
        const app::WaitCursor wait;
        database::save_server_copy(database::options_for(server), path);
    } catch (const std::exception& error) {
        // The path question is already settled here, so a cancel is never logged as a failure.
        app_logging::log_exception("settings.server.copy.failed");
        app::show_message(
            parent, app::MessageKind::Error, TITLE,
            QStringLiteral("Не удалось сохранить копию с сервера:\n%1").arg(database::user_message(error)));
        return;
    }
    app_logging::log_action("settings.server.copy.saved",
                            app_logging::format_details({{"server", server_name(server)}, {"path", path}}));
    // The log keeps the path as it was returned, while the user sees it with the separators of
    // their own system.
    app::show_message(
        parent, app::MessageKind::Information, TITLE,
        QStringLiteral("Копия данных сервера сохранена:\n%1").arg(QDir::toNativeSeparators(path)));
}
