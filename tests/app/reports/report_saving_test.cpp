/*
 * Presses the save buttons of the reports tab and checks the files that appear in the exports
 * folder. Each test shows the tab, clicks, looks at the message collected in m_messages and then
 * opens the file it names: the workbook through the project's own reader and as raw XML, the
 * picture as an image. File names carry the first and last date of the period, so the period shown
 * decides which path is expected.
 */
#include "app/reports/report_charts.h"
#include "app/reports/report_workbook.h"
#include "base/app_paths.h"
#include "documents/excel_export.h"
#include "documents/zip_package.h"
#include "tests/app/reports/reports_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using reports_gui::ReportsGuiTest;

QString exported(const QString& name)
{
    return QDir(app_paths::EXPORTS_DIR()).filePath(name);
}

QString saved_message(const QString& path)
{
    return "Файл сохранён:\n" + path;
}

// One text per record, in sheet order, which lets a whole column be compared at once.
QStringList values(const QList<excel_export::SheetRecord>& records, const QString& key)
{
    QStringList texts;
    for (const excel_export::SheetRecord& record : records) {
        texts.append(record.value(key).toString());
    }
    return texts;
}

TEST_F(ReportsGuiTest, TheWorkbookHoldsTheFiguresTablesAndMonths)
{
    show_reports();
    click("save_workbook_button");
    const QString path = exported("report_2026-12-01_2026-12-31.xlsx");
    // Ends the test if no message came, since the next lines read element 0.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].kind, app::MessageKind::Information);
    EXPECT_EQ(m_messages[0].title, "Отчёты");
    EXPECT_EQ(m_messages[0].text, saved_message(path));
    EXPECT_EQ(m_messages[0].extra_buttons, (QStringList{"Открыть", "Открыть папку"}));
    ASSERT_TRUE(QFile::exists(path));

    const QList<excel_export::SheetRecord> figures =
        excel_export::import_xlsx(path, app::REPORT_FIGURES_SHEET);
    // The figures hang together: 4300.5 - 500.0 leaves 3800.5, 4300.5 over 3 orders is 1433.5, and
    // 1 out of 2 is 50 %.
    EXPECT_EQ(values(figures, "показатель"),
              (QStringList{"Период", "Заказов", "Выручка, руб.", "Предоплата, руб.", "Остаток, руб.",
                           "Средний чек, руб.", "КП", "Из них в заказ", "В заказ, %", "Без даты"}));
    // The reader takes "Значение" for the price list's value column.
    EXPECT_EQ(values(figures, "value"), (QStringList{"01-12-2026 – 31-12-2026", "3", "4300.5", "500.0",
                                                     "3800.5", "1433.5", "2", "1", "50", "1"}));
    const QList<excel_export::SheetRecord> top =
        excel_export::import_xlsx(path, app::REPORT_TOP_CUSTOMERS_SHEET);
    EXPECT_EQ(values(top, "клиент"), (QStringList{"Борис", "Анна", "Вера"}));
    EXPECT_EQ(values(top, "телефон"), (QStringList{"8 900 000-00-02", "8 900 000-00-01", "8 900 000-00-03"}));
    EXPECT_EQ(values(top, "заказов"), (QStringList{"1", "1", "1"}));
    // The rows add up to the figures sheet: 2500.0 + 1000.5 + 800.0 = 4300.5, and the balances to
    // 3800.5.
    EXPECT_EQ(values(top, "выручка, руб."), (QStringList{"2500.0", "1000.5", "800.0"}));
    EXPECT_EQ(values(top, "остаток, руб."), (QStringList{"2500.0", "800.5", "500.0"}));
    const QList<excel_export::SheetRecord> debtors =
        excel_export::import_xlsx(path, app::REPORT_DEBTORS_SHEET);
    EXPECT_EQ(values(debtors, "клиент"), (QStringList{"Борис", "Вера", "Анна"}));
    // Debts are not limited to the period: the first customer owes 2700.0 here but 2500.0 for
    // December.
    EXPECT_EQ(values(debtors, "остаток, руб."), (QStringList{"2700.0", "450.0", "0.1"}));
    const QList<excel_export::SheetRecord> months = excel_export::import_xlsx(path, app::REPORT_MONTHS_SHEET);
    EXPECT_EQ(values(months, "месяц"), (QStringList{"декабрь 2026"}));
    EXPECT_EQ(values(months, "выручка, руб."), (QStringList{"4300.5"}));
    EXPECT_EQ(values(months, "годом ранее, руб."), (QStringList{"5000.0"}));

    // Amounts are number cells, texts inline strings: the revenue of the figures sheet (B4), a
    // customer's name and revenue on the next.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The values compared above are texts, so only the XML shows whether a cell is a number. Row 1
    // holds the headings, which puts the third figure in B4 and the first customer's revenue, the
    // fourth column, in D2.
    excel_export::PackageReader package(file.readAll());
    const QByteArray figures_xml = package.read("xl/worksheets/sheet1.xml");
    EXPECT_TRUE(figures_xml.contains(R"(<c r="B4" s="0"><v>4300.5</v></c>)")) << figures_xml.toStdString();
    const QByteArray top_xml = package.read("xl/worksheets/sheet2.xml");
    EXPECT_TRUE(top_xml.contains(R"(<c r="D2" s="0"><v>2500.0</v></c>)")) << top_xml.toStdString();
    EXPECT_TRUE(top_xml.contains(R"(<c r="A2" s="0" t="inlineStr">)"));
}

TEST_F(ReportsGuiTest, ThePictureHoldsTheChartsAsShown)
{
    show_reports();
    choose_period("Весь период");
    click("save_picture_button");
    // All time runs from the first to the last dated order.
    const QString path = exported("report_2025-12-15_2026-12-31.png");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, saved_message(path));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    const ReportCharts* charts = frame()->charts();
    // The charts as wide as on screen, under a caption line.
    EXPECT_EQ(picture.width(), charts->width() * charts->devicePixelRatio());
    EXPECT_GT(picture.height(), charts->height() * charts->devicePixelRatio());
    EXPECT_GT(QFileInfo(path).size(), 10000);
    // Not a blank page: the revenue bars are drawn in their blue.
    bool blue = false;
    // Looks at every second pixel in both directions and stops at the first hit; a solid patch of
    // 2 by 2 pixels cannot slip through. The colour must match exactly, so smoothed edges do not
    // count, only the inside of a bar.
    for (int y = 0; y < picture.height() && !blue; y += 2) {
        for (int x = 0; x < picture.width() && !blue; x += 2) {
            blue = picture.pixelColor(x, y) == QColor("#2563eb");
        }
    }
    EXPECT_TRUE(blue);

    // Saved again, the same file is replaced and said so again.
    click("save_picture_button");
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1].text, saved_message(path));
    // The pattern would also find a second copy under another report_ name, so a count of 1 shows
    // that the file was overwritten.
    EXPECT_EQ(QDir(app_paths::EXPORTS_DIR()).entryList({"report_*.png"}, QDir::Files).size(), 1);
}

} // namespace
