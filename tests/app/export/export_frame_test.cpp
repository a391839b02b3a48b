/*
 * Exercises the export tab through its three buttons: the orders export, the price list export and
 * the price import. Each click runs to its end because message boxes and file dialogs are answered
 * by the fixture. The tests then compare the workbook on disk, the message, the status line, the
 * usage events and the log, which should all tell the same story. Recorded lists grow through a
 * test unless it clears them, so later checks use higher indexes or totals.
 */
#include "app/export/price_import_preview.h"
#include "base/app_paths.h"
#include "documents/excel_export.h"
#include "store/database.h"
#include "store/price_rules_store.h"
#include "store/sql_values.h"
#include "tests/app/export/export_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <gtest/gtest.h>

namespace export_gui {
namespace {

// The label is used without a null check; the first test below is the one that asserts it exists.
QString status_of(const ExportFrame& frame)
{
    return frame.findChild<QLabel*>("status_label")->text();
}

TEST_F(ExportGuiTest, TabShowsThreeEquallyWideButtonsAndTheInitialStatus)
{
    const struct
    {
        const char* name;
        const char* text;
    } buttons[] = {
        {"export_orders_button", "Экспорт списка заказов"},
        {"export_prices_button", "Экспорт прайс-листа"},
        {"import_prices_button", "Импорт прайс-листа"},
    };
    // Minus one means no button measured yet: the first button supplies the reference width and
    // top, and the others are compared with it.
    int width = -1;
    int top = -1;
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.name);
        auto* button = m_frame->findChild<QPushButton*>(row.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(qobject_cast<QGroupBox*>(button->parentWidget())->title(), "Excel");
        if (width < 0) {
            width = button->width();
            top = button->mapTo(m_frame.get(), QPoint()).y();
        }
        EXPECT_LE(std::abs(button->width() - width), 1); // the layout hands out the odd pixels
        // Positions are mapped to the frame, so the tops are compared in one coordinate system.
        EXPECT_EQ(button->mapTo(m_frame.get(), QPoint()).y(), top);
    }
    auto* status = m_frame->findChild<QLabel*>("status_label");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Готово к экспорту и импорту.");
    EXPECT_TRUE(status->wordWrap());
    EXPECT_EQ(status->maximumWidth(), 1100);
    EXPECT_EQ(qobject_cast<QGroupBox*>(status->parentWidget())->title(), "Последнее действие");

    // A long status wraps over the group's width and keeps every line visible.
    status->setText(QString("Прайс-лист сохранён: /очень/длинный/путь ").repeated(12));
    // Wrapping changes the height the label needs, which can call for another layout round, so
    // events are processed several times.
    for (int pass = 0; pass < 5; ++pass) {
        QApplication::processEvents();
    }
    // The frame is 1200 wide and the label may grow to 1100, so a width above 1000 shows that it
    // fills the group instead of wrapping in a narrow column.
    EXPECT_GT(status->width(), 1000);
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    // More than two line heights means that the text really wrapped to a third line.
    EXPECT_GT(status->height(), 2 * status->fontMetrics().height());
}

TEST_F(ExportGuiTest, OrdersExportWritesTodaysWorkbookNewestFirstWithoutOrphans)
{
    database::sql::Connection db = database::connect();
    // SQLite keeps this setting per connection, so the orphaned order below must be inserted
    // through this same connection.
    database::execute(db, "PRAGMA foreign_keys = OFF");
    database::execute(db, "INSERT INTO employees (name) VALUES (?)", {"Анна Экспортова"});
    // Read straight after its insert, since the next insert replaces the value.
    const qint64 employee = db.last_insert_id();
    database::execute(db, "INSERT INTO customers (name, phone, organization) VALUES (?, ?, ?)",
                      {"Иван Петров", "+7 900 123-45-67", "ООО Ромашка"});
    const qint64 customer = db.last_insert_id();
    const QString insert =
        "INSERT INTO orders (order_number, order_date, due_date, status, employee_id, "
        "customer_id, prepayment, total, comment, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The ISO date here and the dotted one in the next order must both come out as day-month-year.
    // The comment holds characters that XML reserves, so it also checks escaping in the workbook.
    database::execute(db, insert,
                      {"UV-2026-0001", "2026-12-01", QVariant(), "новый", employee, customer, 500.0, 1500.5,
                       "<A&B>", "2026-12-01 10:00:00"});
    // Has no employee, yet must still be exported with an empty name; only a missing customer
    // drops an order.
    database::execute(db, insert,
                      {"UV-2026-0002", "5.12.2026", "10-12-2026", "в работе", QVariant(), customer, 0.0,
                       3000.0, QVariant(), "2026-12-05 09:00:00"});
    // An order whose customer row is gone stays out of the export.
    database::execute(db, insert,
                      {"UV-2026-0003", "10-12-2026", QVariant(), "новый", employee, customer + 99, 0.0, 100.0,
                       QVariant(), "2026-12-10 09:00:00"});

    click("export_orders_button");

    // The file name carries the fixture's fixed day, 20-12-2026, turned into year-month-day order.
    const QString path = QDir(app_paths::EXPORTS_DIR()).filePath("orders_2026-12-20.xlsx");
    ASSERT_TRUE(QFileInfo::exists(path));
    const QList<excel_export::SheetRecord> records = excel_export::import_xlsx(path);
    ASSERT_EQ(records.size(), 2);
    const QStringList keys = {"номер",       "дата",      "срок",  "статус",     "клиент",     "телефон",
                              "организация", "сотрудник", "итого", "предоплата", "комментарий"};
    // The order of 5 December comes before that of 1 December. Amounts are expected as text with a
    // decimal part: a plain double of 3000.0 would turn into 3000, not 3000.0.
    const QList<QStringList> expected = {
        {"UV-2026-0002", "05-12-2026", "10-12-2026", "в работе", "Иван Петров", "+7 900 123-45-67",
         "ООО Ромашка", "", "3000.0", "0.0", ""},
        {"UV-2026-0001", "01-12-2026", "", "новый", "Иван Петров", "+7 900 123-45-67", "ООО Ромашка",
         "Анна Экспортова", "1500.5", "500.0", "<A&B>"},
    };
    for (int row = 0; row < records.size(); ++row) {
        SCOPED_TRACE(row);
        // The record's keys are expected in sorted order, so this checks which columns exist, not
        // how they are arranged in the sheet.
        QStringList sorted_keys = keys;
        sorted_keys.sort();
        EXPECT_EQ(records[row].keys(), sorted_keys);
        for (int column = 0; column < keys.size(); ++column) {
            EXPECT_EQ(records[row].value(keys[column]).toString(), expected[row][column])
                << keys[column].toStdString();
        }
    }

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Information);
    EXPECT_EQ(m_messages[0].title, "Экспорт");
    EXPECT_EQ(m_messages[0].text, "Файл сохранён:\n" + path);
    EXPECT_EQ(status_of(*m_frame), "Список заказов сохранён: " + path);
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].name, "excel_export");
    EXPECT_EQ(m_events[0].payload, (usage_telemetry::Payload{{"feature", "orders"}}));
    // The same ending is expected on both log lines, so the row count of 2, without the orphan, is
    // already known when the export begins.
    const QString details = " | path=" + path + " rows=2";
    EXPECT_TRUE(log_text().contains("export.orders.begin" + details));
    EXPECT_TRUE(log_text().contains("export.orders.success" + details));
    // The orders export picks its own path and must not open a save dialog.
    EXPECT_TRUE(m_save_requests.empty());

    // A second export of the same day replaces the first.
    database::execute(db, "DELETE FROM orders WHERE order_number = ?", {"UV-2026-0001"});
    click("export_orders_button");
    // One record remains because order 0002 is the only one left with a customer; rows kept from
    // the first export would raise the count.
    EXPECT_EQ(excel_export::import_xlsx(path).size(), 1);
}

TEST_F(ExportGuiTest, PriceListExportedAndImportedBackFindsNoChanges)
{
    // The test does not create this folder itself, yet reads the workbook back from it below.
    m_save_answer = QDir(m_root->base()).filePath("chosen/prices.xlsx");
    click("export_prices_button");

    ASSERT_EQ(m_save_requests.size(), 1u);
    EXPECT_EQ(m_save_requests[0].title, "Куда сохранить прайс-лист");
    // Only the proposed path is checked here. The file is written to the answer above, so the real
    // desktop is not touched.
    EXPECT_EQ(m_save_requests[0].start_path, QDir::home().filePath("Desktop/price_list_2026-12-20.xlsx"));
    EXPECT_EQ(m_save_requests[0].filters, "Excel files (*.xlsx);;All files (*.*)");
    const QList<database::Row> rules = database::list_price_rules();
    const QList<excel_export::SheetRecord> records = excel_export::import_xlsx(m_save_answer);
    // One record for each stored rule; only the first is compared by content, and the import below
    // covers the rest.
    ASSERT_EQ(records.size(), rules.size());
    EXPECT_EQ(records[0].value("code"), rules[0].value("code"));
    EXPECT_EQ(records[0].value("name"), rules[0].value("name"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Экспорт");
    EXPECT_EQ(m_messages[0].text, "Файл сохранён:\n" + m_save_answer);
    EXPECT_EQ(status_of(*m_frame), "Прайс-лист сохранён: " + m_save_answer);
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].payload, (usage_telemetry::Payload{{"feature", "prices"}}));
    EXPECT_TRUE(log_text().contains("export.prices.begin | path=" + m_save_answer));
    EXPECT_TRUE(log_text().contains("export.prices.success"));

    // Feeding the exported file straight back must match every rule, so any loss or rounding on
    // the way out would appear as a change.
    m_open_answer = m_save_answer;
    click("import_prices_button");

    ASSERT_EQ(m_open_requests.size(), 1u);
    EXPECT_EQ(m_open_requests[0].title, "Выберите Excel-файл прайс-листа");
    EXPECT_EQ(m_open_requests[0].filters, "Excel files (*.xlsx);;All files (*.*)");
    const QString text = "Изменений не найдено. Пропущено строк: 0.";
    // The list still holds the export's message, so the import's is the second.
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1].kind, app::MessageKind::Information);
    EXPECT_EQ(m_messages[1].title, "Импорт прайс-листа");
    EXPECT_EQ(m_messages[1].text, text);
    EXPECT_EQ(status_of(*m_frame), text);
    EXPECT_EQ(open_preview(), nullptr);
    // Neither the export nor an import without changes makes a backup.
    EXPECT_TRUE(new_backup_files().isEmpty());
    EXPECT_TRUE(log_text().contains("import.prices.begin | path=" + m_save_answer));
    EXPECT_TRUE(log_text().contains("import.prices.no_changes | path=" + m_save_answer + " skipped=0"));
    // Still only the export's event: an import that finds nothing to change records no usage.
    EXPECT_EQ(m_events.size(), 1u);
}

TEST_F(ExportGuiTest, CancelledFileDialogsDoNothing)
{
    const struct
    {
        const char* button;
        // Points at the fixture's list, so the size is read after the click. Each button has a
        // list of its own, which is why both rows expect 1.
        const std::vector<FileRequest>* requests;
    } cases[] = {
        {"export_prices_button", &m_save_requests},
        {"import_prices_button", &m_open_requests},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.button);
        click(row.button);
        EXPECT_EQ(row.requests->size(), 1u);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_TRUE(m_events.empty());
        EXPECT_EQ(status_of(*m_frame), "Готово к экспорту и импорту.");
        EXPECT_EQ(open_preview(), nullptr);
    }
    // The path is asked for before anything is logged, so a cancelled dialog leaves not even a
    // begin line.
    EXPECT_FALSE(log_text().contains("export.prices.begin"));
    EXPECT_FALSE(log_text().contains("import.prices.begin"));
}

TEST_F(ExportGuiTest, UnreadableWorkbookIsReportedAndChangesNothing)
{
    const QString not_a_zip = QDir(m_root->base()).filePath("broken.xlsx");
    // Plain text under an .xlsx name: the extension fits, but the content is no zip archive, which
    // every .xlsx file must be.
    test_support::write_file(not_a_zip, "это не книга Excel");
    const struct
    {
        const char* name;
        QString path;
    } cases[] = {
        {"not a zip archive", not_a_zip},
        {"missing file", QDir(m_root->base()).filePath("missing.xlsx")},
    };
    const QVariantMap before = stored_values();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Cleared in each round so that the count of 1 belongs to the current file.
        m_messages.clear();
        m_open_answer = row.path;
        click("import_prices_button");
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].kind, app::MessageKind::Error);
        EXPECT_EQ(m_messages[0].title, "Импорт");
        EXPECT_TRUE(m_messages[0].text.startsWith("Не удалось импортировать прайс-лист:\n"));
        // Longer than the fixed prefix, so some reason must follow it; its wording is left open
        // because it differs between the failures.
        EXPECT_GT(m_messages[0].text.size(), QString("Не удалось импортировать прайс-лист:\n").size());
        EXPECT_EQ(open_preview(), nullptr);
    }
    EXPECT_EQ(status_of(*m_frame), "Готово к экспорту и импорту.");
    // The log is not cleared between rounds, so the two failures add up to 2.
    EXPECT_EQ(log_text().count("import.prices.preview_failed"), 2);
    // Compared once after both rounds, so a change made by either failed import would be caught.
    EXPECT_EQ(stored_values(), before);
    EXPECT_TRUE(new_backup_files().isEmpty());
}

} // namespace
} // namespace export_gui
