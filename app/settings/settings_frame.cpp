/*
 * Runs the settings page with its four tabs: order blank, employees, catalog and maintenance. The
 * constructor builds all widgets and then calls refresh, the one path by which stored data reaches
 * them; most actions that change the store end by calling it again. On the blank tab the way back
 * is _blank_values, and the copy kept in m_read_blank_values at each refresh tells whether
 * something was edited. That matters because refresh overwrites the blank fields, so a guard
 * settles edits before the tab is left. The widget lists run parallel to the two constant tables
 * and must keep their order.
 */
#include "app/settings/settings_frame.h"

#include "app/main_window_interface.h"
#include "app/settings/beta_feedback_dialog.h"
#include "app/settings/catalog_editor.h"
#include "app/settings/connection_settings_group.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/field_widths.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/save_question.h"
#include "app/widgets/tab_leave_guard.h"
#include "base/app_paths.h"
#include "base/log.h"
#include "store/backups.h"
#include "store/database.h"
#include "store/settings_page_store.h"
#include "store/settings_store.h"
#include "store/store_errors.h"
#include "store/text_limits.h"
#include "support/support.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace {

// Ties a settings key to the label of its text field. The position in the table is also the
// position in m_company_fields and the row in the form, so a new entry needs no other change in
// this code.
struct CompanyField
{
    const char* key;
    const char* label;
};

// The logo path first; the form grid places the others below it in this order.
constexpr CompanyField COMPANY_FIELDS[] = {
    {"company_logo_path", "Логотип"},
    {"company_name", "Название"},
    {"company_phone", "Телефон"},
    {"company_email", "Email"},
    {"company_site", "Сайт"},
    {"company_social", "Соцсети / мессенджеры"},
    {"company_address", "Адрес"},
    {"company_tax_id", "ИНН / реквизиты"},
    {"company_legal_details", "Доп. реквизиты"},
    {"order_terms", "Условия / комментарий"},
};

// Ties a settings key to the label of its check box. Labels and keys are UTF-8 bytes and are
// decoded with fromUtf8 when used.
struct BlankOption
{
    const char* key;
    const char* label;
};

// Two per row, left then right.
constexpr BlankOption BLANK_OPTIONS[] = {
    {"blank_show_company_details", "Реквизиты"},
    {"blank_show_pricing_details", "Подробный расчёт"},
    {"blank_show_customer_comment", "Комментарий клиента"},
    {"blank_show_item_comments", "Комментарии позиций"},
    {"blank_show_order_terms", "Условия заказа"},
    {"blank_show_order_mockups", "Визуализации в заказе"},
    {"blank_show_proposal_mockups", "Визуализации в КП"},
};

constexpr int PAGE_MARGIN = 8;
constexpr int TABLE_ROWS = 12;
// The index of the tab that _build adds first. If the tabs are reordered this must follow, or the
// leave guard will watch the wrong page.
constexpr int BLANK_PAGE = 0;

// One replacement dialog for the whole program, not one per frame. It serves both the logo and the
// backup file questions.
SettingsFrame::FileDialogFunction& open_file_function()
{
    static SettingsFrame::FileDialogFunction function;
    return function;
}

// Returns an empty string when the user cancels, as getOpenFileName does. A replacement function,
// when set, is asked instead.
QString ask_open_path(QWidget* parent, const QString& title, const QString& start_dir, const QString& filters)
{
    if (const auto& function = open_file_function()) {
        return function(parent, title, start_dir, filters);
    }
    return QFileDialog::getOpenFileName(parent, title, start_dir, filters);
}

// An option that was never stored counts as shown. A stored one is hidden only by "0", "false" or
// "нет" in exactly this spelling; other values, even an empty one, show it. _blank_values writes
// back just "1" or "0".
bool option_shown(const QMap<QString, QString>& settings, const QString& key)
{
    if (!settings.contains(key)) {
        return true;
    }
    const QString value = settings.value(key);
    return value != "0" && value != "false" && value != QStringLiteral("нет");
}

// Creates a flat list: without root decoration the rows have no expanders or indent for them. Both
// the employee and the technical settings tables come from here.
QTreeWidget* make_table(QWidget* parent, const QStringList& headings, const QString& name)
{
    auto* table = new QTreeWidget(parent);
    table->setObjectName(name);
    table->setHeaderLabels(headings);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for TABLE_ROWS rows, two more for the heading and frame, and 8 pixels to spare. With a
    // font height of 16 that is 16 * 14 + 8 = 232 pixels.
    table->setMinimumHeight(table->fontMetrics().height() * (TABLE_ROWS + 2) + 8);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    app::_bind_tree_mousewheel(table);
    return table;
}

} // namespace

// Builds first and fills second, since refresh writes to widgets of all the pages without checking
// that they exist. main_window may be null; the feedback form is then unavailable.
SettingsFrame::SettingsFrame(QWidget* parent, MainWindowInterface* main_window)
    : QWidget(parent), m_main_window(main_window)
{
    setObjectName("settings");
    _build();
    refresh();
}

// Affects all frames, because the function is kept in a static. An empty function brings the real
// dialog back.
void SettingsFrame::set_open_file_function(FileDialogFunction function)
{
    open_file_function() = std::move(function);
}

// The text as of the last refresh, not a fresh look at the store.
QString SettingsFrame::info_text() const
{
    return m_info_label->text();
}

namespace {

// A page wider than the window scrolls instead of holding the main window above its minimum width.
QWidget* scrolling(QWidget* page)
{
    auto* area = new QScrollArea();
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Tab goes from the page tabs straight to the first field, not to the area around it.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(page);
    return area;
}

} // namespace

// Creates all pages at once rather than when they are first opened, because a single refresh fills
// them together.
void SettingsFrame::_build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("pages");
    layout->addWidget(m_pages);

    // Added without scrolling() because _build_blank_page makes its own scrollable content. It has
    // to stay the first tab to match BLANK_PAGE.
    m_pages->addTab(_build_blank_page(), QStringLiteral("Бланк"));
    m_pages->addTab(scrolling(_build_employees_page()), QStringLiteral("Сотрудники"));
    // The callback lets the editor ask for a reread of the whole page; refresh then hands the new
    // entries back through show_entries.
    m_catalog_editor = new CatalogEditor(m_pages, [this] { refresh(); });
    m_pages->addTab(scrolling(m_catalog_editor), QStringLiteral("Справочник"));
    m_pages->addTab(scrolling(_build_maintenance_page()), QStringLiteral("Обслуживание"));
    // Only the "Бланк" page loses what was typed: the other pages' fields survive refreshes.
    new app::TabLeaveGuard(
        m_pages, [this](int left) { return left == BLANK_PAGE && has_unsaved_changes(); },
        [this](int) { return settle_unsaved_changes(); });
}

// Appends the text fields and check boxes in table order, which refresh and _blank_values rely on
// when they walk the lists by index.
QWidget* SettingsFrame::_build_blank_page()
{
    auto* page = new QWidget(m_pages);
    QWidget* content = app::_scrollable_content(page, true);
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);

    auto* company = new QGroupBox(QStringLiteral("Бланк заказа"), content);
    QGridLayout* grid = app::_form_grid(company);
    grid->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);

    m_logo_path = app::_entry(grid, QString::fromUtf8(COMPANY_FIELDS[0].label), 0, 0);
    entry_limits::limit_typing(m_logo_path, database::TEXT_LIMIT_PATH);
    m_logo_path->setObjectName("logo_path");
    auto* logo_buttons = new QWidget(company);
    auto* logo_buttons_layout = new QHBoxLayout(logo_buttons);
    logo_buttons_layout->setContentsMargins(0, 0, 0, 0);
    m_select_logo_button = app::_named_button(QStringLiteral("Выбрать"), "select_logo_button", logo_buttons);
    m_clear_logo_button = app::_named_button(QStringLiteral("Очистить"), "clear_logo_button", logo_buttons);
    logo_buttons_layout->addWidget(m_select_logo_button);
    logo_buttons_layout->addWidget(m_clear_logo_button);
    grid->addWidget(logo_buttons, 0, 2);
    // The logo path must be the first one appended, as its key is the first in COMPANY_FIELDS. The
    // loop below continues from index 1.
    m_company_fields.append(m_logo_path);

    for (int row = 1; row < int(std::size(COMPANY_FIELDS)); ++row) {
        const CompanyField& field = COMPANY_FIELDS[row];
        QLineEdit* entry = app::_entry(grid, QString::fromUtf8(field.label), row, 0, 3);
        // The settings key doubles as the object name, so a field can be found by its key. The
        // logo field is the exception, with a name of its own.
        entry->setObjectName(QString::fromUtf8(field.key));
        m_company_fields.append(entry);
    }
    // On a wide screen the fields end at a line's width and the logo buttons stay beside the path;
    // the room beyond goes to an empty last column.
    for (QLineEdit* entry : std::as_const(m_company_fields)) {
        app::_cap_field_width(entry, app::TEXT_FIELD_CHARS);
    }
    // Column 1 takes its share up to the cap on the fields; column 3 holds nothing and takes up
    // what is left.
    grid->setColumnStretch(1, app::CAPPED_FIELD_STRETCH);
    grid->setColumnStretch(3, 1);
    content_layout->addWidget(company);

    auto* options = new QGroupBox(QStringLiteral("Показывать в бланке"), content);
    auto* options_grid = new QGridLayout(options);
    options_grid->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);
    int index = 0;
    for (const BlankOption& option : BLANK_OPTIONS) {
        auto* box = new QCheckBox(QString::fromUtf8(option.label), options);
        box->setObjectName(QString::fromUtf8(option.key));
        // The index gives the cell: 5 goes to row 2, column 1, and 6, the last, stands alone in
        // row 3, column 0.
        options_grid->addWidget(box, index / 2, index % 2);
        m_blank_options.append(box);
        ++index;
    }
    content_layout->addWidget(options);

    m_save_settings_button =
        app::_named_button(QStringLiteral("Сохранить настройки бланка"), "save_settings_button", content);
    content_layout->addWidget(m_save_settings_button);
    content_layout->addStretch(1);

    connect(m_select_logo_button, &QPushButton::clicked, this, &SettingsFrame::select_logo);
    connect(m_clear_logo_button, &QPushButton::clicked, this, &SettingsFrame::clear_logo);
    connect(m_save_settings_button, &QPushButton::clicked, this, &SettingsFrame::save_company_settings);
    return page;
}

// The table stretches over four columns, while the name field and the two buttons share the row
// below it and leave the fourth column empty.
QWidget* SettingsFrame::_build_employees_page()
{
    auto* page = new QWidget(m_pages);
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);
    auto* frame = new QGroupBox(QStringLiteral("Сотрудники"), page);
    auto* grid = new QGridLayout(frame);
    m_employees_tree = make_table(frame, {QStringLiteral("Имя")}, "employees_tree");
    grid->addWidget(m_employees_tree, 0, 0, 1, 4);
    m_employee_name = new QLineEdit(frame);
    entry_limits::limit_typing(m_employee_name, database::TEXT_LIMIT_NAME);
    m_employee_name->setObjectName("employee_name");
    app::_cap_field_width(m_employee_name, app::SEARCH_FIELD_CHARS);
    grid->addWidget(m_employee_name, 1, 0);
    m_add_employee_button = app::_named_button(QStringLiteral("Добавить"), "add_employee_button", frame);
    m_delete_employee_button = app::_named_button(QStringLiteral("Удалить"), "delete_employee_button", frame);
    grid->addWidget(m_add_employee_button, 1, 1);
    grid->addWidget(m_delete_employee_button, 1, 2);
    grid->setColumnStretch(0, app::CAPPED_FIELD_STRETCH);
    // The buttons stay beside the capped name field.
    grid->setColumnStretch(3, 1);
    // Extra height goes to the table, so the entry row keeps its natural size at the bottom.
    grid->setRowStretch(0, 1);
    page_layout->addWidget(frame);

    connect(m_add_employee_button, &QPushButton::clicked, this, &SettingsFrame::add_employee);
    connect(m_delete_employee_button, &QPushButton::clicked, this, &SettingsFrame::delete_employee);
    return page;
}

// Stacks the service information with its buttons, the connection group and the raw settings
// table. The connection group loads and saves its own values, so refresh does not touch it.
QWidget* SettingsFrame::_build_maintenance_page()
{
    auto* page = new QWidget(m_pages);
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);

    auto* info_frame = new QGroupBox(QStringLiteral("Служебная информация"), page);
    auto* info_grid = new QGridLayout(info_frame);
    m_info_label = new QLabel(info_frame);
    m_info_label->setObjectName("info_label");
    m_info_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_info_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long data folder path breaks at its spaces instead of holding the page wider than a small
    // window.
    m_info_label->setWordWrap(true);
    // Spans the three button rows, so a label of several lines does not push the buttons apart.
    info_grid->addWidget(m_info_label, 0, 0, 3, 1);
    info_grid->setColumnStretch(0, 1);
    m_backup_button =
        app::_named_button(QStringLiteral("Создать резервную копию"), "backup_button", info_frame);
    m_restore_button =
        app::_named_button(QStringLiteral("Восстановить из бэкапа"), "restore_button", info_frame);
    m_support_archive_button = app::_named_button(QStringLiteral("Создать архив для поддержки"),
                                                  "support_archive_button", info_frame);
    m_feedback_button =
        app::_named_button(QStringLiteral("Отправить отзыв beta"), "feedback_button", info_frame);
    info_grid->addWidget(m_backup_button, 0, 1);
    info_grid->addWidget(m_restore_button, 0, 2);
    info_grid->addWidget(m_support_archive_button, 1, 1, 1, 2);
    info_grid->addWidget(m_feedback_button, 2, 1, 1, 2);
    // Without a sender (no reporting service configured) the form could not deliver anything.
    m_feedback_button->setEnabled(m_main_window != nullptr && m_main_window->feedback_sender() != nullptr);
    page_layout->addWidget(info_frame);
    page_layout->addWidget(new ConnectionSettingsGroup(page));

    auto* technical = new QGroupBox(QStringLiteral("Технические настройки"), page);
    auto* technical_layout = new QVBoxLayout(technical);
    m_settings_tree =
        make_table(technical, {QStringLiteral("Ключ"), QStringLiteral("Значение")}, "settings_tree");
    m_settings_tree->header()->resizeSection(0, 280);
    technical_layout->addWidget(m_settings_tree);
    // The stretch factor of 1 hands spare height to this table; the two groups above stay at their
    // natural height.
    page_layout->addWidget(technical, 1);

    connect(m_backup_button, &QPushButton::clicked, this, &SettingsFrame::make_backup);
    connect(m_restore_button, &QPushButton::clicked, this, &SettingsFrame::restore_backup);
    connect(m_support_archive_button, &QPushButton::clicked, this, &SettingsFrame::create_support_archive);
    connect(m_feedback_button, &QPushButton::clicked, this, &SettingsFrame::open_feedback_dialog);
    return page;
}

// Rereads the store and replaces what all the pages show. Anything typed on the blank page and not
// saved is lost, so callers must settle it first or mean to discard it. The text of the employee
// name field is not touched.
void SettingsFrame::refresh()
{
    m_settings_tree->clear();
    m_employees_tree->clear();

    // One call brings settings, employees and catalog entries together, and every widget below is
    // filled from that single result.
    const database::SettingsPageData page = database::load_settings_page();
    const QMap<QString, QString>& settings = page.settings;
    const QList<database::Row>& employees = page.employees;
    const QList<database::Row>& entries = page.catalog_entries;

    int index = 0;
    for (const CompanyField& field : COMPANY_FIELDS) {
        // A key that is not stored gives an empty string, which clears the field instead of
        // leaving the old text in it.
        m_company_fields[index++]->setText(settings.value(QString::fromUtf8(field.key)));
    }
    index = 0;
    for (const BlankOption& option : BLANK_OPTIONS) {
        m_blank_options[index++]->setChecked(option_shown(settings, QString::fromUtf8(option.key)));
    }
    // Taken from the widgets and not from the settings map, because the two can differ. An option
    // missing from the store shows as checked and reads back as "1"; compared with the map, an
    // untouched page would look edited. It must come after both loops above.
    m_read_blank_values = _blank_values();

    const QString last_backup = settings.value("last_backup_at", QStringLiteral("нет"));
    // All four values are passed to one arg call, which fills the places in a single pass. A
    // percent sign followed by a digit in a folder name is therefore not taken for another place.
    m_info_label->setText(QStringLiteral("Версия приложения: %1\nБаза данных: %2\nРезервные копии: %3\n"
                                         "Последний бэкап: %4")
                              .arg(QString::fromUtf8(app_paths::APP_VERSION), database::database_location(),
                                   app_paths::BACKUPS_DIR(), last_backup));

    QList<QTreeWidgetItem*> setting_rows;
    // QMap iterates in key order, so the rows come out sorted by key. All stored settings are
    // listed, not just those that have a field on the blank page.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        setting_rows.append(new QTreeWidgetItem(QStringList{it.key(), it.value()}));
    }
    // The items are created without a parent and handed over in one batch; from here on the tree
    // owns them, and its clear() deletes them at the next refresh.
    m_settings_tree->addTopLevelItems(setting_rows);

    QList<QTreeWidgetItem*> employee_rows;
    for (const database::Row& employee : employees) {
        employee_rows.append(new QTreeWidgetItem(QStringList{employee.value("name").toString()}));
    }
    m_employees_tree->addTopLevelItems(employee_rows);

    // The editor was created in _build, so it exists by the time the constructor calls refresh.
    m_catalog_editor->show_entries(entries);
}

// Changes only the text of the field. The path is stored when the blank settings are saved, and
// until then it counts as an unsaved change. Cancelling the dialog keeps the old path.
void SettingsFrame::select_logo()
{
    const QString path = ask_open_path(this, QStringLiteral("Выберите логотип"), QString(), LOGO_FILTERS);
    if (!path.isEmpty()) {
        m_logo_path->setText(path);
    }
}

// Stores nothing by itself: the empty path is written with the next save.
void SettingsFrame::clear_logo()
{
    m_logo_path->clear();
}

// Collects the page as the key and value pairs that update_settings takes. The same map serves as
// the snapshot for comparison, so what is compared is exactly what would be saved. Texts are not
// trimmed, so an added space is a change too.
QMap<QString, QString> SettingsFrame::_blank_values() const
{
    QMap<QString, QString> values;
    int index = 0;
    for (const CompanyField& field : COMPANY_FIELDS) {
        values.insert(QString::fromUtf8(field.key), m_company_fields[index++]->text());
    }
    index = 0;
    for (const BlankOption& option : BLANK_OPTIONS) {
        values.insert(QString::fromUtf8(option.key), m_blank_options[index++]->isChecked() ? "1" : "0");
    }
    return values;
}

// Compares contents and does not track edits: typing a letter and deleting it again leaves the
// page unchanged.
bool SettingsFrame::has_unsaved_changes() const
{
    return _blank_values() != m_read_blank_values;
}

// Returns true at once when there is nothing to settle, without a question. Otherwise the shared
// helper gets two ways out: saving, whose result tells whether it worked, and refresh, which drops
// the edits by rereading the store. The tab guard uses the result when the blank page is being
// left.
bool SettingsFrame::settle_unsaved_changes()
{
    if (!has_unsaved_changes()) {
        return true;
    }
    return app::settle_unsaved_work(
        this, QStringLiteral("Настройки"), QStringLiteral("Сохранить изменения настроек?"),
        [this] { return save_company_settings(); }, [this] { refresh(); });
}

// Serves both the button and the question about unsaved changes. On failure it returns before
// refresh, so the typed values stay in the fields and still count as unsaved.
bool SettingsFrame::save_company_settings()
{
    // All keys are written, not just the changed ones, so after the first save each option has an
    // explicit "1" or "0".
    const QMap<QString, QString> values = _blank_values();
    try {
        database::update_settings(values);
    } catch (const std::exception& error) {
        app_logging::log_exception("settings.save.failed");
        app::show_message(
            this, app::MessageKind::Error, QStringLiteral("Настройки"),
            QStringLiteral("Не удалось сохранить настройки:\n%1").arg(database::user_message(error)));
        return false;
    }
    app_logging::log_action("settings.save.success", app_logging::format_details({{"keys", values.size()}}));
    app::show_message(this, app::MessageKind::Information, QStringLiteral("Настройки"),
                      QStringLiteral("Настройки бланка сохранены."));
    // Takes a new snapshot, so the values just saved stop counting as changes. It also brings the
    // technical table up to date.
    refresh();
    return true;
}

// A name of spaces alone is ignored without a message. When the store returns false nothing is
// logged, but the field is still cleared and the list reread.
void SettingsFrame::add_employee()
{
    const QString name = m_employee_name->text().trimmed();
    if (name.isEmpty()) {
        return;
    }
    if (database::add_employee(name)) {
        app_logging::log_action("employee.add", app_logging::format_details({{"name", name}}));
    }
    m_employee_name->clear();
    refresh();
}

// Works on the selected row and needs both a selection and a confirmation before it touches the
// store.
void SettingsFrame::delete_employee()
{
    QTreeWidgetItem* current = m_employees_tree->currentItem();
    // In Qt the current item and the selected one are not the same thing: a row can be current,
    // for instance by keyboard focus, without being highlighted. Testing both keeps a row the user
    // does not see as chosen from being removed.
    if (current == nullptr || !current->isSelected()) {
        app::show_message(this, app::MessageKind::Warning, QStringLiteral("Сотрудники"),
                          QStringLiteral("Выберите сотрудника."));
        return;
    }
    const QString name = current->text(0);
    if (!app::ask_yes_no(this, QStringLiteral("Сотрудники"),
                         QStringLiteral("Удалить сотрудника из активного списка?\n%1").arg(name))) {
        return;
    }
    // The employee is marked inactive by name, in line with the question, which speaks of the
    // active list. The refresh that follows rereads the table without relying on the old item,
    // which clear() deletes.
    database::deactivate_employee(name);
    app_logging::log_action("employee.deactivate", app_logging::format_details({{"name", name}}));
    refresh();
}

// Has three outcomes: an exception is reported as an error, an empty path means there was no
// database to copy, and any other path is the finished backup.
void SettingsFrame::make_backup()
{
    QString path;
    try {
        path = database::create_backup(QStringLiteral("manual"));
    } catch (const std::exception& error) {
        // On a server the copy is read over the network, which can fail like any other step.
        app_logging::log_exception("backup.manual.failed");
        app::show_message(
            this, app::MessageKind::Error, QStringLiteral("Бэкап"),
            QStringLiteral("Не удалось создать резервную копию:\n%1").arg(database::user_message(error)));
        return;
    }
    if (path.isEmpty()) {
        app_logging::log_action("backup.manual.no_database");
        app::show_message(this, app::MessageKind::Warning, QStringLiteral("Бэкап"),
                          QStringLiteral("База данных ещё не создана."));
        // Rereading now would open a new, empty database file in place of the missing one.
        return;
    }
    app_logging::log_action("backup.manual.created", app_logging::format_details({{"path", path}}));
    app::show_message(this, app::MessageKind::Information, QStringLiteral("Бэкап"),
                      QStringLiteral("Резервная копия создана:\n%1").arg(path));
    // Brings the time of the last backup in the information label up to date.
    refresh();
}

// Replaces the current database with a chosen file. An empty path from the dialog ends it before
// the question. Once begun, the log gets a success or a failure entry to match the begin entry.
void SettingsFrame::restore_backup()
{
    const QString source = ask_open_path(this, QStringLiteral("Выберите резервную копию базы"),
                                         app_paths::BACKUPS_DIR(), BACKUP_FILTERS);
    if (source.isEmpty()) {
        return;
    }
    // Named, and Нет by default: a stray Enter must not replace the database with the wrong file.
    if (!app::ask_yes_no(this, QStringLiteral("Восстановление"),
                         QStringLiteral("Текущая база будет заменена выбранной резервной копией:\n%1\n"
                                        "Перед заменой приложение создаст дополнительный бэкап текущей "
                                        "базы.\n\nПродолжить?")
                             .arg(QDir::toNativeSeparators(source)),
                         app::Answer::No)) {
        return;
    }
    app_logging::log_action("backup.restore.begin", app_logging::format_details({{"source", source}}));
    // Declared outside the try block because the log entry and the message after it still need the
    // path of the extra backup.
    QString previous_backup;
    try {
        previous_backup = database::restore_backup_file(source);
    } catch (const std::exception& error) {
        app_logging::log_exception("backup.restore.failed");
        app::show_message(
            this, app::MessageKind::Error, QStringLiteral("Восстановление"),
            QStringLiteral("Не удалось восстановить базу:\n%1").arg(database::user_message(error)));
        return;
    }
    app_logging::log_action(
        "backup.restore.success",
        app_logging::format_details({{"source", source}, {"previous_backup", previous_backup}}));
    // There is no refresh here, unlike after other changes: the user is told to restart, and until
    // then the page goes on showing what it read before. The path of the extra backup is given so
    // that the replaced data can be found again.
    app::show_message(this, app::MessageKind::Information, QStringLiteral("Восстановление"),
                      QStringLiteral("База восстановлена.\nДополнительный бэкап текущей базы:\n%1\n\n"
                                     "Перезапустите приложение.")
                          .arg(previous_backup));
}

// Only reads from the point of view of this page, so nothing is refreshed afterwards. The path is
// shown because the user has to find the archive.
void SettingsFrame::create_support_archive()
{
    QString path;
    try {
        path = support::create_support_archive();
    } catch (const std::exception& error) {
        app_logging::log_exception("support.archive.failed");
        app::show_message(
            this, app::MessageKind::Error, QStringLiteral("Поддержка"),
            QStringLiteral("Не удалось создать архив поддержки:\n%1").arg(database::user_message(error)));
        return;
    }
    app_logging::log_action("support.archive.created", app_logging::format_details({{"path", path}}));
    app::show_message(this, app::MessageKind::Information, QStringLiteral("Поддержка"),
                      QStringLiteral("Архив поддержки создан:\n%1").arg(path));
}

void SettingsFrame::open_feedback_dialog()
{
    // The same condition that enables the button, tested again because this slot can also be
    // called directly and both pointers are dereferenced below.
    if (m_main_window == nullptr || m_main_window->feedback_sender() == nullptr) {
        return;
    }
    open_beta_feedback_dialog(this, *m_main_window->feedback_sender());
}
