#pragma once

#include "store/price_import_store.h"
#include "support/usage_telemetry.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The "Экспорт" tab: the orders and price-list workbooks, and the price-list import with its preview.
class ExportFrame : public QWidget
{
    Q_OBJECT

public:
    using UsageTrack = usage_telemetry::Tracker;
    // Asks for a file: (parent, title, start path, name filters) -> the chosen path, empty when cancelled.
    using FileDialogFunction = std::function<QString(QWidget* parent, const QString& title,
                                                     const QString& start_path, const QString& filters)>;

    static constexpr const char* INITIAL_STATUS = "Готово к экспорту и импорту.";
    static constexpr const char* FILE_FILTERS = "Excel files (*.xlsx);;All files (*.*)";

    explicit ExportFrame(QWidget* parent, UsageTrack track = {});

    // Replace the file dialogs (tests); an empty function restores the real ones.
    static void set_save_file_function(FileDialogFunction function);
    static void set_open_file_function(FileDialogFunction function);

    QString status_text() const;

public Q_SLOTS:
    // Writes orders_{today}.xlsx into the exports folder.
    void export_orders();
    // Asks where to save, then writes the price list there.
    void export_price_list();
    // Asks for a workbook and opens the preview of its changes.
    void import_price_list();

private:
    void _build();
    void _set_status(const QString& text);
    void _track(const QString& event, const usage_telemetry::Payload& payload) const;
    void _open_preview(const database::PriceRulePreview& preview);

    UsageTrack m_track;
    QPushButton* m_export_orders_button = nullptr;
    QPushButton* m_export_prices_button = nullptr;
    QPushButton* m_import_prices_button = nullptr;
    QLabel* m_status_label = nullptr;
};
