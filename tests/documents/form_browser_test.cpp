#include "documents/order_form.h"
#include "tests/documents/form_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

using namespace order_form;
using namespace form_fixtures;

QString find_browser()
{
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return QString();
}

// A real browser loads a generated form from its file and prints it: the page must render
// and the embedded pictures must decode.
TEST(FormInBrowser, PrintsToPdfWithImages)
{
    const QString browser = find_browser();
    if (browser.isEmpty()) {
        GTEST_SKIP() << "no Chromium-based browser installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logo = dir.filePath("logo.png");
    write_image(logo, QColor(20, 90, 160), 160, 90);
    pricing_engine::ItemRecord item = sample_item();
    item["mockups"] = QVariantList{QVariantMap{{"rendered_image_path", dir.filePath("front.png")},
                                               {"zone_name", "Перед"},
                                               {"print_width_mm", 80},
                                               {"print_height_mm", 60}},
                                   QVariantMap{{"rendered_image_path", dir.filePath("back.jpg")},
                                               {"zone_name", "Зад"},
                                               {"print_width_mm", 80},
                                               {"print_height_mm", 60},
                                               {"is_placeholder", 1}}};
    write_image(dir.filePath("front.png"), QColor(200, 40, 40), 600, 400);
    write_image(dir.filePath("back.jpg"), QColor(40, 160, 60), 600, 400);
    const QString page = dir.filePath("blank.html");
    build_order_html(sample_order(), sample_customer(), "Анна", {item}, page, {{"company_logo_path", logo}});

    const QString pdf = dir.filePath("blank.pdf");
    QStringList arguments = {"--headless",
                             "--disable-gpu",
                             "--no-first-run",
                             "--disable-background-networking",
                             "--disable-component-update",
                             "--disable-sync",
                             "--user-data-dir=" + dir.filePath("profile"),
                             "--print-to-pdf=" + pdf};
#if defined(Q_OS_UNIX)
    // Chromium refuses to start as root with its sandbox on.
    if (::geteuid() == 0) {
        arguments << "--no-sandbox";
    }
#endif
    arguments << QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()).toString();

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(browser, arguments);
    ASSERT_TRUE(process.waitForStarted(30000)) << process.errorString().toStdString();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(10000);
        FAIL() << "the browser did not finish within two minutes";
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << process.readAll().toStdString();
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF-"));
    EXPECT_GT(content.size(), 1000);
    // Logo and both mockups decoded into image objects.
    EXPECT_GE(content.count("/Subtype /Image"), 3);
}

} // namespace
