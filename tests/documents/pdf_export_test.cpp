/*
 * Checks the printing of forms to PDF through a headless browser, without needing a real one. One
 * test looks at the target name and the argument list, one replaces the browser finder so that
 * nothing is found, and one runs shell scripts in the browser's place to see how failures are
 * reported and what happens to an existing PDF.
 */
#include "base/app_paths.h"
#include "documents/pdf_export.h"
#include "tests/documents/form_fixtures.h"
#include "tests/test_support/data_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace order_form;
using namespace form_fixtures;

TEST(PdfExport, CommandLineAndTarget)
{
    const QString page = QDir::temp().filePath("Бланки/blank_UV-2025-0007.html");
    EXPECT_EQ(_pdf_path_for(page), QDir::temp().filePath("Бланки/blank_UV-2025-0007.pdf"));
    EXPECT_EQ(_pdf_path_for("/x/proposal_KP_12_3.html"), "/x/proposal_KP_12_3.pdf");

    // The root flag is an argument, so both command lines can be checked whichever user runs the
    // tests; --no-sandbox must appear just for root.
    for (const bool root : {false, true}) {
        SCOPED_TRACE(root ? "as root" : "as a user");
        const QStringList arguments = _print_to_pdf_arguments(page, "/out/form.pdf", "/tmp/profile", root);
        EXPECT_EQ(arguments.first(), "--headless");
        // Separators are converted over the whole argument, so on Windows the expected text has
        // backslashes and elsewhere it is unchanged.
        EXPECT_TRUE(arguments.contains(QDir::toNativeSeparators("--print-to-pdf=/out/form.pdf")));
        EXPECT_TRUE(arguments.contains(QDir::toNativeSeparators("--user-data-dir=/tmp/profile")));
        EXPECT_EQ(arguments.contains("--no-sandbox"), root);
        // The page goes last, as a file URL the browser can read whatever the folder's letters.
        const QUrl url(arguments.last());
        EXPECT_TRUE(url.isLocalFile()) << arguments.last().toStdString();
        EXPECT_EQ(url.toLocalFile(), page);
        // The URL must be percent-encoded: the raw Cyrillic folder name may not show, yet
        // toLocalFile above still decodes to the same path.
        EXPECT_FALSE(arguments.last().contains(QStringLiteral("Бланки")));
    }
}

TEST(PdfExport, WithoutABrowserNothingIsWritten)
{
    test_support::ScopedDataRoot root;
    // An empty path from the finder means that no browser was found.
    set_pdf_browser_finder([] { return QString(); });
    try {
        save_order_pdf(sample_order(), sample_customer(), "Анна", {sample_item()});
        ADD_FAILURE() << "no error without a browser";
    } catch (const NoPdfBrowserError& error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).startsWith("Не найден браузер для сохранения PDF"));
    }
    EXPECT_THROW(save_proposal_pdf(sample_proposal(), sample_customer(), "Анна", {sample_item()}),
                 NoPdfBrowserError);
    // The finder is global to the process, so it is reset before other tests can run into this
    // one.
    set_pdf_browser_finder({});
    // The missing browser must be noticed before the exports folder is created, so a failed save
    // leaves no empty folder behind.
    EXPECT_FALSE(QFileInfo::exists(app_paths::EXPORTS_DIR()));
}

#ifndef _WIN32
// Browsers that misbehave, played by small scripts: each failure is raised with a text for the
// user, and the PDF saved earlier under that name stays as it was.
TEST(PdfExport, FailedPrintKeepsTheEarlierPdf)
{
    struct Case
    {
        const char* name;
        const char* script;
        int timeout_ms;
        const char* message_part;
    };
    // The 300 ms limit is far below the script's 30 s sleep and appears in the message as 0.3 s.
    // Standard error and the exit code go into the text of the second case. The last script finds
    // the --print-to-pdf argument and writes "oops" there with exit code 0, so neither success nor
    // an existing file is enough: the content has to be checked too.
    const Case cases[] = {
        {"hangs", "sleep 30\n", 300, "Браузер не сохранил PDF за 0.3 с."},
        {"fails", "echo 'profile locked' >&2\nexit 3\n", 10000, "(код 3): profile locked"},
        {"writes nothing", "exit 0\n", 10000, "Браузер не записал PDF."},
        {"writes no PDF", "for a; do case $a in --print-to-pdf=*) echo oops > \"${a#*=}\";; esac; done\n",
         10000, "Браузер не записал PDF."},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath("blank.html");
    test_support::write_file(page, "<p>x</p>");
    const QString pdf = dir.filePath("blank.pdf");
    test_support::write_file(pdf, "%PDF-1.4 earlier");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString browser = dir.filePath(QString::fromLatin1(row.name).replace(' ', '_') + ".sh");
        test_support::write_file(browser, QByteArray("#!/bin/sh\n") + row.script);
        // The script is started directly as a program, which needs the execute bit.
        QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        try {
            _print_page_to_pdf(browser, page, pdf, row.timeout_ms);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(QString::fromUtf8(row.message_part)))
                << error.what();
        }
        // The last script overwrites whatever target it is given, so this also shows that its
        // output does not end up in the final file.
        EXPECT_EQ(test_support::read_file(pdf), "%PDF-1.4 earlier");
    }
}
#endif

} // namespace
