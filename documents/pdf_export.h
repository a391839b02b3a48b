#pragma once

#include "documents/order_form.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Forms saved as PDF by a headless Chromium-family browser found on the machine.
namespace order_form {

inline constexpr int PDF_PRINT_TIMEOUT_MS = 60000;

// Raised when no browser that prints PDFs is installed; the text is meant for the user.
class NoPdfBrowserError : public std::runtime_error
{
public:
    NoPdfBrowserError();
};

// The browser program that prints the PDFs; empty when none is installed.
using PdfBrowserFinder = std::function<QString()>;

// The first of chromium, chromium-browser, google-chrome, google-chrome-stable, microsoft-edge on the
// PATH; on Windows also Edge and Chrome in their usual install folders. Empty when none is found.
QString find_pdf_browser();
// Replaces the lookup (tests); an empty function restores it.
void set_pdf_browser_finder(PdfBrowserFinder finder);

// Writes the form to its default path and prints it beside it as {same name}.pdf; returns the PDF's
// path. Raises NoPdfBrowserError without a browser and std::runtime_error when the form cannot be
// written or printed; an earlier PDF of the same name is then left as it was.
QString save_order_pdf(const Record& order, const Record& customer, const QString& employee,
                       const Items& items);
QString save_proposal_pdf(const Record& proposal, const Record& customer, const QString& employee,
                          const Items& items);

// The page's path with ".pdf" in place of its extension.
QString _pdf_path_for(const QString& page_path);
// The command line of one headless print; no_sandbox only where the browser refuses to start
// sandboxed (as root).
QStringList _print_to_pdf_arguments(const QString& page_path, const QString& pdf_path,
                                    const QString& profile_dir, bool no_sandbox);
// Prints the page with browser into pdf_path, replacing that file whole; raises on failure or
// when the browser has not finished within timeout_ms.
void _print_page_to_pdf(const QString& browser, const QString& page_path, const QString& pdf_path,
                        int timeout_ms = PDF_PRINT_TIMEOUT_MS);

} // namespace order_form
