#pragma once

#include "store/connection_settings.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "База данных" group of the maintenance page: this computer's file or a PostgreSQL server,
// checked on demand and saved for the next start.
class ConnectionSettingsGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit ConnectionSettingsGroup(QWidget* parent);

    // The fields as typed.
    database::ConnectionSettings typed_settings() const;

public Q_SLOTS:
    void check_connection();
    // "Перенести данные на сервер" and "Сохранить копию с сервера в файл", for the server the fields
    // name; enabled while the server fields are complete.
    void move_data_to_server();
    void save_server_copy();
    // False when the fields are incomplete or the files could not be written (after saying why).
    bool save_settings();

private:
    void _show(const database::ConnectionSettings& settings);
    void _update_enabled();
    // Empty when the server fields are complete, else what to fill in.
    QString _missing_fields() const;

    QRadioButton* m_local_choice = nullptr;
    QRadioButton* m_server_choice = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_ssl_mode = nullptr;
    QPushButton* m_check_button = nullptr;
    QPushButton* m_save_button = nullptr;
    QPushButton* m_transfer_button = nullptr;
    QPushButton* m_server_copy_button = nullptr;
};
