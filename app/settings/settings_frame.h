#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>

class MainWindowInterface;
class CatalogEditor;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The "Настройки" tab: company details and form options, employees, the catalog and maintenance.
class SettingsFrame : public QWidget
{
    Q_OBJECT

public:
    // Asks for a file to open: (parent, title, start folder, name filters) -> the path, empty when cancelled.
    using FileDialogFunction = std::function<QString(QWidget* parent, const QString& title,
                                                     const QString& start_dir, const QString& filters)>;

    static constexpr const char* LOGO_FILTERS = "Images (*.png *.jpg *.jpeg);;All files (*.*)";
    static constexpr const char* BACKUP_FILTERS = "SQLite database (*.sqlite3);;All files (*.*)";

    // main_window gives the feedback sender; may be null (tests), and the feedback button is
    // then disabled.
    SettingsFrame(QWidget* parent, MainWindowInterface* main_window);

    // Replaces the file-open dialog (tests); an empty function restores the real one.
    static void set_open_file_function(FileDialogFunction function);

    CatalogEditor* catalog_editor() const { return m_catalog_editor; }
    QString info_text() const;

    // ---- Unsaved work ----
    // The "Бланк" page's fields differ from what was read last; a refresh would drop them.
    bool has_unsaved_changes() const;
    // Asks "Сохранить изменения настроек?" when there are unsaved fields: Да saves them, Нет reads
    // the stored values back, Отмена keeps them as typed (false, and so does a failed save).
    bool settle_unsaved_changes();

public Q_SLOTS:
    // Rereads everything the four pages show; unsaved edits on the "Бланк" page are dropped.
    void refresh();

    void select_logo();
    void clear_logo();
    // False when the store refused (after saying why).
    bool save_company_settings();
    void add_employee();
    void delete_employee();
    void make_backup();
    void restore_backup();
    void create_support_archive();
    void open_feedback_dialog();

private:
    void _build();
    QWidget* _build_blank_page();
    // The company fields as typed and the form options as "1" or "0", by setting key.
    QMap<QString, QString> _blank_values() const;
    QWidget* _build_employees_page();
    QWidget* _build_maintenance_page();

    MainWindowInterface* m_main_window = nullptr;
    QTabWidget* m_pages = nullptr;
    // In the order of the company field table; the first is the logo path.
    QList<QLineEdit*> m_company_fields;
    QList<QCheckBox*> m_blank_options;
    // _blank_values() as the last refresh set them.
    QMap<QString, QString> m_read_blank_values;
    QLineEdit* m_logo_path = nullptr;
    QPushButton* m_select_logo_button = nullptr;
    QPushButton* m_clear_logo_button = nullptr;
    QPushButton* m_save_settings_button = nullptr;
    QTreeWidget* m_employees_tree = nullptr;
    QLineEdit* m_employee_name = nullptr;
    QPushButton* m_add_employee_button = nullptr;
    QPushButton* m_delete_employee_button = nullptr;
    CatalogEditor* m_catalog_editor = nullptr;
    QLabel* m_info_label = nullptr;
    QPushButton* m_backup_button = nullptr;
    QPushButton* m_restore_button = nullptr;
    QPushButton* m_support_archive_button = nullptr;
    QPushButton* m_feedback_button = nullptr;
    QTreeWidget* m_settings_tree = nullptr;
};
