#include "documents/order_form.h"
#include "documents/pdf_export.h"
#include "tests/documents/form_fixtures.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Forms printed by the real browser and read back with a PDF reader's tools.
namespace {

using namespace order_form;
using namespace form_fixtures;

// Empty when the browser and the PDF tools are at hand, else why the test cannot run.
QString missing_tools()
{
    if (find_pdf_browser().isEmpty()) {
        return QStringLiteral("no Chromium-family browser installed");
    }
    for (const char* tool : {"pdfinfo", "pdftotext"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return QString::fromLatin1(tool) + QStringLiteral(" (poppler-utils) not installed");
        }
    }
    return QString();
}

QString run_tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "Pages" and "Page size" of pdfinfo.
QString pdf_info(const QString& pdf, const char* field)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(run_tool("pdfinfo", {pdf})).captured(1).trimmed();
}

QString page_text(const QString& pdf, int page)
{
    return run_tool("pdftotext",
                    {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

QString last_line(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        // trimmed() also drops the form feed that ends a page.
        if (!line->trimmed().isEmpty()) {
            return line->trimmed();
        }
    }
    return QString();
}

class FormInBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = missing_tools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        ASSERT_TRUE(m_dir.isValid());
    }

    pricing_engine::ItemRecord item_with_mockups(int number, int mockups, int image_height = 300)
    {
        pricing_engine::ItemRecord item = sample_item();
        item["material"] = QStringLiteral("Кружка белая %1").arg(number);
        QVariantList list;
        for (int index = 0; index < mockups; ++index) {
            const QString path = m_dir.filePath(QStringLiteral("mockup_%1_%2.png").arg(number).arg(index));
            write_image(path, QColor(40 * index, 90, 160), 600, image_height);
            list << QVariantMap{{"rendered_image_path", path},
                                {"zone_name", "Перед"},
                                {"print_width_mm", 80},
                                {"print_height_mm", 60}};
        }
        item["mockups"] = list;
        return item;
    }

    QString print(const QString& html_name, const Items& items, const Settings& settings = {},
                  const Record& customer = sample_customer())
    {
        const QString page = m_dir.filePath(html_name);
        build_order_html(sample_order(), customer, "Анна", items, page, settings);
        const QString pdf = _pdf_path_for(page);
        _print_page_to_pdf(find_pdf_browser(), page, pdf);
        return pdf;
    }

    QTemporaryDir m_dir;
};

// One page of A4 with the pictures decoded, the order number and the phone each on one line.
TEST_F(FormInBrowserTest, SmallOrderIsOneA4PageWithImagesAndNumber)
{
    const QString logo = m_dir.filePath("logo.png");
    write_image(logo, QColor(20, 90, 160), 160, 90);
    // Long enough that the two columns of the title block no longer fit side by side.
    Record customer = sample_customer();
    customer["organization"] = "ООО «Ромашка и партнёры»";
    customer.remove("comment");
    const QString pdf =
        print("blank.html", {item_with_mockups(1, 2, 100)}, {{"company_logo_path", logo}}, customer);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF-"));
    // Logo and both mockups decoded into image objects.
    EXPECT_GE(content.count("/Subtype /Image"), 3);

    EXPECT_EQ(pdf_info(pdf, "Pages"), "1");
    EXPECT_TRUE(pdf_info(pdf, "Page size").contains("(A4)")) << pdf_info(pdf, "Page size").toStdString();
    const QString text = page_text(pdf, 1);
    EXPECT_TRUE(text.contains("Бланк заказа UV-2025-0007")) << text.toStdString();
    EXPECT_TRUE(text.contains("Телефон: +7 900 000-00-00")) << text.toStdString();
}

// A long order of 20 items and 4 mockups: every page ends with content, never with a heading whose
// section starts overleaf. The item heights are chosen so that, printed without the rules that keep
// headings with what follows, one of the two headings would end a page.
TEST_F(FormInBrowserTest, LongOrderLeavesNoHeadingAloneAtAPageEnd)
{
    struct Case
    {
        const char* heading_at_risk;
        int taller_items; // items with extra explanation lines
        int extra_lines;
    };
    const Case cases[] = {{"Итог", 8, 1}, {"Визуализация нанесения", 18, 2}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.heading_at_risk);
        Items items;
        for (int number = 1; number <= 20; ++number) {
            pricing_engine::ItemRecord item = item_with_mockups(number, number <= 2 ? 2 : 0);
            if (number <= row.taller_items) {
                item["pricing_details"] = item.value("pricing_details").toString() +
                                          QString("\nДоп.: 0.00").repeated(row.extra_lines);
            }
            items << item;
        }
        const QString pdf = print("long.html", items);
        const int pages = pdf_info(pdf, "Pages").toInt();
        ASSERT_GE(pages, 2);
        QString all_text;
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QString text = page_text(pdf, page);
            all_text += text;
            const QString last = last_line(text);
            EXPECT_NE(last, "Визуализация нанесения") << text.toStdString();
            EXPECT_NE(last, "Итог") << text.toStdString();
        }
        EXPECT_TRUE(all_text.contains("белая 20"));
        EXPECT_TRUE(all_text.contains("Остаток"));
    }
}

} // namespace
