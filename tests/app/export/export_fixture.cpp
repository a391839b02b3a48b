/*
 * Prepares an export tab whose outside contacts are recorded in lists. Hooks stand in for the file
 * dialogs: they log each request and return the answer the test has set, while a callback collects
 * usage events. A test sets an answer, clicks a button and reads the lists, the log, the backups
 * or the stored rules.
 */
#include "tests/app/export/export_fixture.h"

#include "app/export/price_import_preview.h"
#include "base/app_paths.h"
#include "documents/excel_export.h"
#include "store/database.h"
#include "store/price_rules_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QTest>

namespace export_gui {

void ExportGuiTest::SetUp()
{
    GuiFixture::SetUp();
    // Taken after the base set-up, whose own backups must not count as new.
    m_initial_backups = QDir(app_paths::BACKUPS_DIR()).entryList(QDir::Files, QDir::Name);
    // The hooks belong to the class, not to one frame, and capture this fixture, so TearDown has
    // to remove them.
    ExportFrame::set_save_file_function(
        [this](QWidget*, const QString& title, const QString& start_path, const QString& filters) {
            m_save_requests.push_back({title, start_path, filters});
            return m_save_answer;
        });
    ExportFrame::set_open_file_function(
        [this](QWidget*, const QString& title, const QString& start_path, const QString& filters) {
            m_open_requests.push_back({title, start_path, filters});
            return m_open_answer;
        });
    m_frame = std::make_unique<ExportFrame>(
        nullptr, [this](const QString& event, const usage_telemetry::Payload& payload) {
            m_events.push_back({event, payload});
        });
    m_frame->resize(1200, 500);
    m_frame->show();
}

void ExportGuiTest::TearDown()
{
    // The frame goes first, and its pending deletions are delivered while the hooks and the base
    // fixture still exist.
    m_frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ExportFrame::set_save_file_function({});
    ExportFrame::set_open_file_function({});
    GuiFixture::TearDown();
}

void ExportGuiTest::click(const char* button_name)
{
    auto* button = m_frame->findChild<QPushButton*>(button_name);
    ASSERT_NE(button, nullptr) << button_name;
    QTest::mouseClick(button, Qt::LeftButton);
}

PriceImportPreview* ExportGuiTest::open_preview() const
{
    // A closed dialog awaiting deletion is still a child of the frame, so it is flushed out first;
    // the visibility check skips one that is merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto* dialog : m_frame->findChildren<PriceImportPreview*>()) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

QString ExportGuiTest::write_price_workbook(const QStringList& headers, const QList<QVariantList>& rows) const
{
    const QString path = QDir(m_root->base()).filePath("incoming/prices.xlsx");
    return excel_export::export_xlsx(path, headers, rows);
}

QString ExportGuiTest::log_text() const
{
    return QString::fromUtf8(test_support::read_file(app_paths::LOG_PATH()));
}

QStringList ExportGuiTest::new_backup_files() const
{
    QStringList files = QDir(app_paths::BACKUPS_DIR()).entryList(QDir::Files, QDir::Name);
    for (const QString& initial : m_initial_backups) {
        // Compares names only: with a and b at the start and a, b and c now, the result is c. An
        // old file rewritten under its own name does not show up.
        files.removeAll(initial);
    }
    return files;
}

QVariantMap ExportGuiTest::stored_values() const
{
    QVariantMap values;
    for (const database::Row& rule : database::list_price_rules()) {
        // The value stays a QVariant as read, so two snapshots can be compared whole to show that
        // nothing changed.
        values.insert(rule.value("code").toString(), rule.value("value"));
    }
    return values;
}

QVariantMap ExportGuiTest::stored_notes() const
{
    QVariantMap notes;
    for (const database::Row& rule : database::list_price_rules()) {
        notes.insert(rule.value("code").toString(), rule.value("note").toString());
    }
    return notes;
}

} // namespace export_gui
