/*
 * Builds the form that chooses between local data and a PostgreSQL server, and runs the actions
 * for the server typed into it. Stored settings enter once, through _show in the constructor;
 * afterwards the widgets hold the state, and typed_settings reads them afresh for each action.
 * Checking and saving first ask _missing_fields and stop with a warning if it returns text, while
 * the two data buttons depend on the same test through _update_enabled. Saving does not switch the
 * running program: the message says the settings take effect after a restart. Transfer and server
 * copy work with the fields as they stand, saved or not.
 */
#include "app/settings/connection_settings_group.h"

#include "app/settings/server_data_actions.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/wait_cursor.h"
#include "base/log.h"
#include "store/store_errors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

const QString TITLE = QStringLiteral("База данных");

// Puts a label in column 0 and a new line edit in column 1 of the given row. The widgets belong to
// parent, so the returned pointer must not be deleted by the caller.
QLineEdit* add_field(QGridLayout* grid, int row, const QString& label, const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    grid->addWidget(new QLabel(label, parent), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// What the log may say about the settings: never the password.
QString described(const database::ConnectionSettings& settings)
{
    return app_logging::format_details({{"server", settings.use_server},
                                        {"host", settings.host},
                                        {"port", settings.port},
                                        {"database", settings.database},
                                        {"user", settings.user},
                                        {"sslmode", settings.ssl_mode}});
}

} // namespace

// Creates the widgets, then fills them, then connects the signals, in that order. Grid row 0 holds
// the two choices, rows 1 to 6 the server fields and rows 7 and 8 the buttons.
ConnectionSettingsGroup::ConnectionSettingsGroup(QWidget* parent) : QGroupBox(TITLE, parent)
{
    setObjectName("connection_group");
    auto* grid = new QGridLayout(this);
    m_local_choice = new QRadioButton(QStringLiteral("На этом компьютере"), this);
    m_local_choice->setObjectName("local_choice");
    m_server_choice = new QRadioButton(QStringLiteral("Сервер PostgreSQL"), this);
    m_server_choice->setObjectName("server_choice");
    auto* choices = new QHBoxLayout;
    choices->addWidget(m_local_choice);
    choices->addWidget(m_server_choice);
    choices->addStretch(1);
    grid->addLayout(choices, 0, 0, 1, 2);

    m_host = add_field(grid, 1, QStringLiteral("Сервер:"), "host_edit", this);
    m_port = add_field(grid, 2, QStringLiteral("Порт:"), "port_edit", this);
    // The validator restrains typing but still lets the field be left empty, which typed_settings
    // turns into the default port. The placeholder below shows that same default.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_port->setPlaceholderText(QString::number(database::DEFAULT_POSTGRES_PORT));
    m_database = add_field(grid, 3, QStringLiteral("База данных:"), "database_edit", this);
    m_user = add_field(grid, 4, QStringLiteral("Пользователь:"), "user_edit", this);
    m_password = add_field(grid, 5, QStringLiteral("Пароль:"), "password_edit", this);
    m_password->setEchoMode(QLineEdit::Password);
    m_ssl_mode = new QComboBox(this);
    m_ssl_mode->setObjectName("ssl_mode_combo");
    m_ssl_mode->addItems(database::ssl_modes());
    grid->addWidget(new QLabel(QStringLiteral("Режим SSL:"), this), 6, 0);
    grid->addWidget(m_ssl_mode, 6, 1);
    grid->setColumnStretch(1, 1);

    m_check_button =
        app::_named_button(QStringLiteral("Проверить подключение"), "check_connection_button", this);
    m_save_button =
        app::_named_button(QStringLiteral("Сохранить подключение"), "save_connection_button", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_check_button);
    buttons->addWidget(m_save_button);
    buttons->addStretch(1);
    grid->addLayout(buttons, 7, 0, 1, 2);

    m_transfer_button =
        app::_named_button(QStringLiteral("Перенести данные на сервер"), "transfer_button", this);
    m_server_copy_button =
        app::_named_button(QStringLiteral("Сохранить копию с сервера в файл"), "server_copy_button", this);
    auto* data_buttons = new QHBoxLayout;
    data_buttons->addWidget(m_transfer_button);
    data_buttons->addWidget(m_server_copy_button);
    data_buttons->addStretch(1);
    grid->addLayout(data_buttons, 8, 0, 1, 2);

    // Filled before the signals are connected, so setting the fields one after another does not
    // run _update_enabled each time. _show calls it once itself at the end, when every field has
    // its value.
    _show(database::read_connection_settings());
    // One button's signal is enough: radio buttons with the same parent exclude each other, so
    // choosing the local one unchecks this one and toggles it too.
    connect(m_server_choice, &QRadioButton::toggled, this, [this] { _update_enabled(); });
    connect(m_check_button, &QPushButton::clicked, this, &ConnectionSettingsGroup::check_connection);
    connect(m_save_button, &QPushButton::clicked, this, &ConnectionSettingsGroup::save_settings);
    connect(m_transfer_button, &QPushButton::clicked, this, &ConnectionSettingsGroup::move_data_to_server);
    connect(m_server_copy_button, &QPushButton::clicked, this, &ConnectionSettingsGroup::save_server_copy);
    // These are the three fields _missing_fields looks at. An empty port has a default and an
    // empty password is accepted, so edits to them cannot change which buttons are enabled.
    for (QLineEdit* field : {m_host, m_database, m_user}) {
        connect(field, &QLineEdit::textChanged, this, [this] { _update_enabled(); });
    }
}

// Reads all fields even when the local choice is checked, so server details stay in the result
// with use_server false.
database::ConnectionSettings ConnectionSettingsGroup::typed_settings() const
{
    database::ConnectionSettings settings;
    settings.use_server = m_server_choice->isChecked();
    settings.host = m_host->text().trimmed();
    // Text that is not a number falls back to the default port: "5433" gives 5433, an empty field
    // gives DEFAULT_POSTGRES_PORT.
    bool port_ok = false;
    const int port = m_port->text().trimmed().toInt(&port_ok);
    settings.port = port_ok ? port : database::DEFAULT_POSTGRES_PORT;
    settings.database = m_database->text().trimmed();
    settings.user = m_user->text().trimmed();
    // Spaces may be part of a password.
    settings.password = m_password->text();
    settings.ssl_mode = m_ssl_mode->currentText();
    return settings;
}

// Tries the typed values without storing them. With the local choice checked _missing_fields
// returns nothing, so the check still runs, with use_server false.
void ConnectionSettingsGroup::check_connection()
{
    if (const QString missing = _missing_fields(); !missing.isEmpty()) {
        app::show_message(this, app::MessageKind::Warning, TITLE, missing);
        return;
    }
    // Taken once, so the log entry and the check speak of the same values.
    const database::ConnectionSettings settings = typed_settings();
    app_logging::log_action("settings.connection.check", described(settings));
    try {
        // The cursor object lives only inside the try block, so it is destroyed before either the
        // error or the success message opens.
        const app::WaitCursor wait;
        database::check_connection(settings);
    } catch (const std::exception& error) {
        // The store's texts never quote the password.
        app_logging::log_exception("settings.connection.check_failed");
        app::show_message(this, app::MessageKind::Error, TITLE, database::user_message(error));
        return;
    }
    app_logging::log_action("settings.connection.check_ok");
    app::show_message(this, app::MessageKind::Information, TITLE, QStringLiteral("Подключение установлено."));
}

// Stores the typed values whether or not a server answers to them; checking the connection is a
// separate step that is not required first.
bool ConnectionSettingsGroup::save_settings()
{
    if (const QString missing = _missing_fields(); !missing.isEmpty()) {
        app::show_message(this, app::MessageKind::Warning, TITLE, missing);
        return false;
    }
    const database::ConnectionSettings settings = typed_settings();
    try {
        database::write_connection_settings(settings);
    } catch (const std::exception& error) {
        app_logging::log_exception("settings.connection.save_failed");
        app::show_message(this, app::MessageKind::Error, TITLE, database::user_message(error));
        return false;
    }
    // Logged after the write has returned, so this entry stands for settings that were really
    // stored.
    app_logging::log_action("settings.connection.saved", described(settings));
    app::show_message(this, app::MessageKind::Information, TITLE,
                      QStringLiteral("Настройки подключения сохранены. Они вступят в силу после "
                                     "перезапуска программы."));
    return true;
}

// The leading :: is needed: inside the class the plain name finds this member, which hides the
// free function of the same name.
void ConnectionSettingsGroup::move_data_to_server()
{
    ::move_data_to_server(this, typed_settings());
}

void ConnectionSettingsGroup::save_server_copy()
{
    save_server_copy_to_file(this, typed_settings());
}

// The reverse of typed_settings: copies a settings value into the widgets.
void ConnectionSettingsGroup::_show(const database::ConnectionSettings& settings)
{
    (settings.use_server ? m_server_choice : m_local_choice)->setChecked(true);
    m_host->setText(settings.host);
    m_port->setText(QString::number(settings.port));
    m_database->setText(settings.database);
    m_user->setText(settings.user);
    m_password->setText(settings.password);
    // indexOf returns -1 for a mode that is not in the list, and max turns that into 0, so the
    // first mode is selected instead of an empty combo box. The combo was filled from the same
    // ssl_modes list, so the indexes match.
    m_ssl_mode->setCurrentIndex(
        std::max(0, static_cast<int>(database::ssl_modes().indexOf(settings.ssl_mode))));
    _update_enabled();
}

// Must run after any change to the choice or to a required field. The check and save buttons are
// left alone here, because both also make sense for the local choice.
void ConnectionSettingsGroup::_update_enabled()
{
    const bool server = m_server_choice->isChecked();
    // The element type is spelled out because the list mixes QLineEdit and QComboBox pointers,
    // from which no common type can be deduced.
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_host, m_port, m_database, m_user, m_password, m_ssl_mode}) {
        field->setEnabled(server);
    }
    // Whether the server answers is found out when a button is pressed: asking it here would hold the
    // page up at every keystroke.
    const bool complete = server && _missing_fields().isEmpty();
    m_transfer_button->setEnabled(complete);
    m_server_copy_button->setEnabled(complete);
}

// Trims as typed_settings does, so a host of spaces alone counts as missing rather than passing
// here and arriving empty there. The local choice needs no fields and is always complete.
QString ConnectionSettingsGroup::_missing_fields() const
{
    if (!m_server_choice->isChecked()) {
        return {};
    }
    if (m_host->text().trimmed().isEmpty() || m_database->text().trimmed().isEmpty() ||
        m_user->text().trimmed().isEmpty()) {
        return QStringLiteral("Укажите сервер, базу данных и пользователя.");
    }
    return {};
}
