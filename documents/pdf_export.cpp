/*
 * Saves forms as PDF by running a headless browser as a child process. The save functions look up
 * the browser, have the HTML page written, derive the PDF's path from the page's path and print.
 * Printing goes into a temporary folder first, and the bytes reach the target only after they look
 * like a PDF. Failures travel as exceptions with Russian text for the user. The only state kept
 * between calls is the replaceable browser finder.
 */
#include "documents/pdf_export.h"

#include "base/platform_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <initializer_list>

namespace order_form {

namespace {

// A function-local static is built on first use, so the slot is ready even when another static
// object's constructor sets it. It holds an empty function until then.
PdfBrowserFinder& finder_slot()
{
    static PdfBrowserFinder finder;
    return finder;
}

// Looked up before the form is written: without a browser nothing is left behind.
QString browser_or_raise()
{
    // A finder that was set replaces the whole search: when it returns empty text,
    // find_pdf_browser is not tried as well.
    const QString browser = finder_slot() ? finder_slot()() : find_pdf_browser();
    if (browser.isEmpty()) {
        throw NoPdfBrowserError();
    }
    return browser;
}

[[noreturn]] void fail(const QString& text)
{
    // toStdString encodes as UTF-8, so whoever shows what() must decode it as UTF-8 to keep the
    // Cyrillic readable.
    throw std::runtime_error(text.toStdString());
}

// The browser's last words, for the error box: its output is mostly noise about the desktop
// session, but the final line usually names what went wrong.
QString last_output_line(QProcess& process)
{
    // Skipping empty parts matters because output normally ends in a newline, which would
    // otherwise make the last part empty. Trimming then removes the "\r" of Windows line ends.
    const QStringList lines =
        QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

QString print_form(const QString& browser, const QString& page_path)
{
    const QString pdf_path = _pdf_path_for(page_path);
    _print_page_to_pdf(browser, page_path, pdf_path);
    return pdf_path;
}

} // namespace

NoPdfBrowserError::NoPdfBrowserError()
    : std::runtime_error(QStringLiteral("Не найден браузер для сохранения PDF: нужен Chromium, Google Chrome "
                                        "или Microsoft Edge. Откройте бланк и сохраните PDF из окна печати "
                                        "браузера.")
                             .toStdString())
{
}

QString find_pdf_browser()
{
    // The order of the names is the order of preference: the first one found on the PATH wins.
    const auto first_on_path = [](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!found.isEmpty()) {
                return found;
            }
        }
        return QString();
    };
    if (const QString found = first_on_path(
            {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable", "microsoft-edge"});
        !found.isEmpty()) {
        return found;
    }
#ifdef _WIN32
    // Edge ships with Windows but is seldom on the PATH; look where the installers put it.
    const char* const roots[] = {"ProgramFiles(x86)", "ProgramFiles", "LOCALAPPDATA"};
    const char* const programs[] = {"Microsoft/Edge/Application/msedge.exe",
                                    "Google/Chrome/Application/chrome.exe"};
    // Programs form the outer loop, so Edge is looked for under all three roots before Chrome is
    // considered.
    for (const char* program : programs) {
        for (const char* root : roots) {
            const QString base = qEnvironmentVariable(root);
            const QString candidate = QDir(base).filePath(QString::fromLatin1(program));
            // An unset variable gives an empty base, and QDir would then take the path relative to
            // the working folder; the check on base keeps such a hit from being returned.
            if (!base.isEmpty() && QFileInfo(candidate).isExecutable()) {
                return QDir::toNativeSeparators(candidate);
            }
        }
    }
    return first_on_path({"msedge", "chrome"});
#else
    return QString();
#endif
}

void set_pdf_browser_finder(PdfBrowserFinder finder)
{
    finder_slot() = std::move(finder);
}

QString _pdf_path_for(const QString& page_path)
{
    const QFileInfo info(page_path);
    // completeBaseName drops only the last extension, so "form_1.2.html" becomes "form_1.2.pdf"
    // and not "form_1.pdf".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

QStringList _print_to_pdf_arguments(const QString& page_path, const QString& pdf_path,
                                    const QString& profile_dir, bool no_sandbox)
{
    QStringList arguments = {
        QStringLiteral("--headless"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-extensions"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        // Without these the browser prints the date, the file's address and page numbers on every
        // page; older versions know only the second name, newer ones only the first.
        QStringLiteral("--no-pdf-header-footer"),
        QStringLiteral("--print-to-pdf-no-header"),
        // A profile of its own: an already running browser of the user's would otherwise take
        // the command over and print nothing.
        QStringLiteral("--user-data-dir=") + QDir::toNativeSeparators(profile_dir),
        QStringLiteral("--print-to-pdf=") + QDir::toNativeSeparators(pdf_path),
    };
    if (no_sandbox) {
        arguments << QStringLiteral("--no-sandbox");
    }
    // A file URL needs an absolute path, and full encoding keeps special characters part of it: "a
    // b#1.html" ends as "a%20b%231.html", where a bare "#" would start a fragment.
    arguments << QUrl::fromLocalFile(QFileInfo(page_path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    return arguments;
}

void _print_page_to_pdf(const QString& browser, const QString& page_path, const QString& pdf_path,
                        int timeout_ms)
{
    // Declared before the process so that it is destroyed after it; the browser's profile and
    // output live in this folder, which is removed on every way out, exceptions included.
    QTemporaryDir work;
    if (!work.isValid()) {
        fail(QStringLiteral("Не удалось создать временную папку для PDF: %1").arg(work.errorString()));
    }
    // The browser writes into the temporary folder first, so a failed print never leaves half a
    // file where an earlier PDF was.
    const QString printed = work.filePath(QStringLiteral("form.pdf"));
    QProcess process;
    // Browsers report errors on stderr; merging the channels lets last_output_line find them with
    // a single read.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(browser,
                  _print_to_pdf_arguments(page_path, printed, work.filePath(QStringLiteral("profile")),
                                          app_platform::running_as_root()));
    if (!process.waitForStarted(10000)) {
        fail(QStringLiteral("Не удалось запустить браузер %1: %2")
                 .arg(QDir::toNativeSeparators(browser), process.errorString()));
    }
    if (!process.waitForFinished(timeout_ms)) {
        // The killed browser gets up to five seconds to end, so that it no longer holds files in
        // the temporary folder when that is removed. The message gives seconds: 60000 ms reads
        // "60", 1500 ms reads "1.5".
        process.kill();
        process.waitForFinished(5000);
        fail(QStringLiteral("Браузер не сохранил PDF за %1 с.").arg(timeout_ms / 1000.0, 0, 'g', 3));
    }
    // Both tests are needed because the exit code means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString last_line = last_output_line(process);
        fail(QStringLiteral("Браузер завершился с ошибкой (код %1)%2")
                 .arg(process.exitCode())
                 .arg(last_line.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + last_line));
    }
    QFile result(printed);
    const QByteArray content = result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
    // Exit code 0 does not prove that a file was written. A missing or unreadable file leaves the
    // content empty and fails this same signature test.
    if (!content.startsWith("%PDF-")) {
        fail(QStringLiteral("Браузер не записал PDF."));
    }
    const QString folder = QFileInfo(pdf_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("Не удалось создать папку %1 для PDF.").arg(QDir::toNativeSeparators(folder)));
    }
    QSaveFile target(pdf_path);
    // QSaveFile collects the data in a temporary file and replaces the target only in commit. The
    // conditions stop at the first failure, so a short write never reaches commit and the earlier
    // PDF stays.
    if (!target.open(QIODevice::WriteOnly) || target.write(content) != content.size() || !target.commit()) {
        fail(QStringLiteral("Не удалось записать PDF %1: %2")
                 .arg(QDir::toNativeSeparators(pdf_path), target.errorString()));
    }
}

QString save_order_pdf(const Record& order, const Record& customer, const QString& employee,
                       const Items& items)
{
    // Kept as a separate statement: nested in the call below, the lookup could run after the form
    // was written, since C++ leaves the order of arguments open.
    const QString browser = browser_or_raise();
    return print_form(browser, build_order_html(order, customer, employee, items));
}

QString save_proposal_pdf(const Record& proposal, const Record& customer, const QString& employee,
                          const Items& items)
{
    const QString browser = browser_or_raise();
    // The HTML page stays on disk beside the PDF, and also remains when printing raises.
    return print_form(browser, build_proposal_html(proposal, customer, employee, items));
}

} // namespace order_form
