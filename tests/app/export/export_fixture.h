#pragma once

#include "app/export/export_frame.h"
#include "support/usage_telemetry.h"
#include "tests/test_support/gui_fixture.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class PriceImportPreview;

namespace export_gui {

struct FileRequest
{
    QString title;
    QString start_path;
    QString filters;
};

struct TrackedEvent
{
    QString name;
    usage_telemetry::Payload payload;
};

// A fresh data root with the default database, a fixed "today" (20-12-2026), message boxes and file
// dialogs answered by the fixture, and an export tab recording its usage events.
class ExportGuiTest : public test_support::GuiFixture
{
protected:
    ExportGuiTest() : GuiFixture({.now = QTime(10, 15, 0), .logging = true}) {}
    void SetUp() override;
    void TearDown() override;

    // Clicks the named push button of the tab.
    void click(const char* button_name);
    // The preview dialog the tab has opened and not yet closed; null when there is none.
    PriceImportPreview* open_preview() const;
    // Writes a price workbook with the given headers and rows into a temporary file; returns its path.
    QString write_price_workbook(const QStringList& headers, const QList<QVariantList>& rows) const;
    QString log_text() const;
    // Backup files made since the set-up (opening a fresh database makes some of its own).
    QStringList new_backup_files() const;
    // code -> value of the stored rules.
    QVariantMap stored_values() const;
    QVariantMap stored_notes() const;

    std::unique_ptr<ExportFrame> m_frame;
    std::vector<FileRequest> m_save_requests;
    std::vector<FileRequest> m_open_requests;
    std::vector<TrackedEvent> m_events;
    QString m_save_answer;
    QString m_open_answer;
    QStringList m_initial_backups;
};

} // namespace export_gui
