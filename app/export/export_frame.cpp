/*
 * Builds a tab with three Excel actions and a line telling the outcome of the last one. Both
 * exports read rows from the store, write a workbook, and only then log success, report usage,
 * update the status and show the saved file. The import turns a chosen workbook into a list of
 * price changes and either reports that there are none or hands them to a separate preview dialog.
 * File questions go through two replaceable functions shared by all frames in the process.
 */
#include "app/export/export_frame.h"

#include "app/documents/saved_file_message.h"
#include "app/export/price_import_preview.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/message_boxes.h"
#include "base/clock.h"
#include "base/log.h"
#include "documents/excel_export.h"
#include "store/orders_export_store.h"
#include "store/price_rules_store.h"
#include "store/store_errors.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// A static inside the function is created on first use, so it is ready even if a setter runs
// during the start-up of other statics. The reference lets the setter replace it in place.
ExportFrame::FileDialogFunction& save_file_function()
{
    static ExportFrame::FileDialogFunction function;
    return function;
}

ExportFrame::FileDialogFunction& open_file_function()
{
    static ExportFrame::FileDialogFunction function;
    return function;
}

// A replacement function, when set, answers instead of the dialog and its path is used as it is;
// the suffix is added only by the real dialog.
QString ask_save_path(QWidget* parent, const QString& title, const QString& start_path,
                      const QString& filters)
{
    if (const auto& function = save_file_function()) {
        return function(parent, title, start_path, filters);
    }
    QFileDialog dialog(parent, title, start_path, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets one: "prices" becomes "prices.xlsx".
    dialog.setDefaultSuffix("xlsx");
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // value(0) gives an empty string for an empty list, which callers treat like a cancelled
    // dialog.
    return dialog.selectedFiles().value(0);
}

// The replacement gets an empty start path, as the real dialog does.
QString ask_open_path(QWidget* parent, const QString& title, const QString& filters)
{
    if (const auto& function = open_file_function()) {
        return function(parent, title, QString(), filters);
    }
    return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}

constexpr int STATUS_WRAP_WIDTH = 1100;

} // namespace

ExportFrame::ExportFrame(QWidget* parent, UsageTrack track) : QWidget(parent), m_track(std::move(track))
{
    setObjectName("export");
    _build();
}

void ExportFrame::set_save_file_function(FileDialogFunction function)
{
    save_file_function() = std::move(function);
}

void ExportFrame::set_open_file_function(FileDialogFunction function)
{
    open_file_function() = std::move(function);
}

// Runs once, from the constructor. The widgets are owned through their Qt parents, so the member
// pointers stay valid as long as the frame's children do.
void ExportFrame::_build()
{
    QWidget* content = app::_scrollable_content(this, true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);

    auto* excel = new QGroupBox("Excel", content);
    excel->setObjectName("excel_group");
    auto* buttons = new QGridLayout(excel);
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->setHorizontalSpacing(8);
    m_export_orders_button = new QPushButton("Экспорт списка заказов", excel);
    m_export_orders_button->setObjectName("export_orders_button");
    m_export_prices_button = new QPushButton("Экспорт прайс-листа", excel);
    m_export_prices_button->setObjectName("export_prices_button");
    m_import_prices_button = new QPushButton("Импорт прайс-листа", excel);
    m_import_prices_button->setObjectName("import_prices_button");
    // One stretch and one minimum for every column keep the three buttons equally wide.
    int column = 0;
    for (QPushButton* button : {m_export_orders_button, m_export_prices_button, m_import_prices_button}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 0, column);
        buttons->setColumnStretch(column, 1);
        ++column;
    }
    // The widest button has to be known before any minimum is set, hence two passes. With hints of
    // 150, 130 and 140 every column gets at least 150, and the equal stretches share out the rest.
    int widest = 0;
    for (QPushButton* button : {m_export_orders_button, m_export_prices_button, m_import_prices_button}) {
        widest = std::max(widest, button->sizeHint().width());
    }
    for (int index = 0; index < column; ++index) {
        buttons->setColumnMinimumWidth(index, widest);
    }
    layout->addWidget(excel);

    auto* last_action = new QGroupBox("Последнее действие", content);
    last_action->setObjectName("status_group");
    auto* status_layout = new QHBoxLayout(last_action);
    status_layout->setContentsMargins(10, 10, 10, 10);
    m_status_label = new QLabel(QString::fromUtf8(INITIAL_STATUS), last_action);
    m_status_label->setObjectName("status_label");
    m_status_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status_label->setWordWrap(true);
    m_status_label->setMaximumWidth(STATUS_WRAP_WIDTH);
    m_status_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stretch and a trailing spacer instead of an alignment: an aligned label keeps its short hint,
    // and a vertical layout asks the height for the full width, beyond the label's maximum, so in
    // both cases wrapped lines would be cut off.
    status_layout->addWidget(m_status_label, 1);
    // Takes the width left over once the label has reached its maximum, which keeps the label at
    // the left edge.
    status_layout->addStretch(0);
    layout->addWidget(last_action);
    // Takes the spare height, so both groups stay at the top of the tab.
    layout->addStretch(1);

    connect(m_export_orders_button, &QPushButton::clicked, this, &ExportFrame::export_orders);
    connect(m_export_prices_button, &QPushButton::clicked, this, &ExportFrame::export_price_list);
    connect(m_import_prices_button, &QPushButton::clicked, this, &ExportFrame::import_price_list);
}

QString ExportFrame::status_text() const
{
    return m_status_label->text();
}

void ExportFrame::_set_status(const QString& text)
{
    m_status_label->setText(text);
}

// The tracker is optional: a frame made without one skips reporting, and callers need no check of
// their own.
void ExportFrame::_track(const QString& event, const usage_telemetry::Payload& payload) const
{
    if (m_track) {
        m_track(event, payload);
    }
}

// Export failures are left to the application's handler for failed event handlers: the status keeps
// its text and the failure is logged there.
void ExportFrame::export_orders()
{
    const QList<database::Row> orders = database::list_orders_for_export();
    const QString path = excel_export::orders_export_path(app_clock::today());
    // Built once and used for both log lines, so begin and success carry the same path and row
    // count. A begin without its success marks an export that threw in between.
    const auto details = app_logging::format_details({{"path", path}, {"rows", orders.size()}});
    app_logging::log_action("export.orders.begin", details);
    excel_export::export_orders_xlsx(path, orders);
    app_logging::log_action("export.orders.success", details);
    _track("excel_export", {{"feature", "orders"}});
    _set_status("Список заказов сохранён: " + path);
    app::show_saved_file(this, "Экспорт", "Файл сохранён:\n" + path, path);
}

void ExportFrame::export_price_list()
{
    // Only a suggestion for the dialog; the list is written to whatever path comes back.
    const QString start_path = QDir(QDir::home().filePath("Desktop"))
                                   .filePath(excel_export::price_list_file_name(app_clock::today()));
    const QString path =
        ask_save_path(this, "Куда сохранить прайс-лист", start_path, QString::fromUtf8(FILE_FILTERS));
    // Cancelling returns before the store is read or anything is logged, and the status keeps its
    // text.
    if (path.isEmpty()) {
        return;
    }
    const QList<database::Row> rules = database::list_price_rules();
    const auto details = app_logging::format_details({{"path", path}, {"rows", rules.size()}});
    app_logging::log_action("export.prices.begin", details);
    excel_export::export_price_list_xlsx(path, rules);
    app_logging::log_action("export.prices.success", details);
    _track("excel_export", {{"feature", "prices"}});
    _set_status("Прайс-лист сохранён: " + path);
    app::show_saved_file(this, "Экспорт", "Файл сохранён:\n" + path, path);
}

void ExportFrame::import_price_list()
{
    const QString path =
        ask_open_path(this, "Выберите Excel-файл прайс-листа", QString::fromUtf8(FILE_FILTERS));
    if (path.isEmpty()) {
        return;
    }
    app_logging::log_action("import.prices.begin", app_logging::format_details({{"path", path}}));
    // Declared outside the try block because the rest of the function uses it after a successful
    // read.
    database::PriceRulePreview preview;
    try {
        // One try covers both reading the workbook and comparing it with the stored rules, so
        // either failure ends in the same message. The status line is left as it was.
        preview = database::preview_price_rule_updates(excel_export::import_xlsx(path));
    } catch (const std::exception& error) {
        app_logging::log_exception("import.prices.preview_failed");
        app::show_message(this, app::MessageKind::Error, "Импорт",
                          "Не удалось импортировать прайс-лист:\n" + database::user_message(error));
        return;
    }

    // Skipped rows alone do not open the preview: with no changes and 3 rows skipped, the user
    // only sees the text with the number 3, both in the status and in a message.
    if (preview.changes.isEmpty()) {
        const QString text = QString("Изменений не найдено. Пропущено строк: %1.").arg(preview.skipped);
        _set_status(text);
        app::show_message(this, app::MessageKind::Information, "Импорт прайс-листа", text);
        app_logging::log_action("import.prices.no_changes",
                                app_logging::format_details({{"path", path}, {"skipped", preview.skipped}}));
        return;
    }
    app_logging::log_action(
        "import.prices.preview_ready",
        app_logging::format_details(
            {{"path", path}, {"changes", preview.changes.size()}, {"skipped", preview.skipped}}));
    _open_preview(preview);
}

// The caller's preview is a local that is gone once the import handler returns, while the dialog
// stays open, so the dialog cannot rely on a reference to it. The dialog belongs to the top-level
// window rather than to this frame, yet it is given the frame's status label; keep that in mind
// when changing how long the frame lives.
void ExportFrame::_open_preview(const database::PriceRulePreview& preview)
{
    // Modal but not blocking: the handler returns and the dialog lives until it is closed.
    auto* dialog =
        new PriceImportPreview(window(), preview.changes, preview.skipped, m_status_label, m_track);
    // Nobody keeps a pointer to the dialog, so it has to delete itself on closing; otherwise each
    // import would leave one behind until the window is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
