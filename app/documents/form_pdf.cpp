/*
 * Loads a saved document, has its form printed to PDF under a busy cursor, and turns each outcome
 * into a log entry and a message. Success ends in show_saved_file; failures derived from
 * std::exception end in a box and false, so the caller needs no handler for them.
 */
#include "app/documents/form_pdf.h"

#include "app/documents/document_kinds.h"
#include "app/documents/saved_file_message.h"
#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "documents/pdf_export.h"
#include "store/store_errors.h"

#include <QApplication>
#include <QDir>

#include <exception>

namespace app {

namespace {

// The browser takes a second or two; the pointer says the program is busy meanwhile.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // supplies it even when an exception leaves the scope.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single set.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

bool _save_document_pdf(QWidget* parent, const QString& kind, qint64 document_id)
{
    const bool proposal = kind == QLatin1String(PROPOSAL_KIND);
    const QString title = QStringLiteral("Бланк");
    const QString id_key = proposal ? QStringLiteral("proposal_id") : QStringLiteral("order_id");
    // Declared outside the try block because the log entry and the message after it need the path.
    QString path;
    try {
        // Lives only inside the try block: it is destroyed before a handler runs, so the message
        // boxes appear with the normal pointer.
        BusyCursor busy;
        const DocumentDetails details = database::load_document_details(kind, document_id);
        path = proposal ? order_form::save_proposal_pdf(details.document, details.customer, details.employee,
                                                        details.items)
                        : order_form::save_order_pdf(details.document, details.customer, details.employee,
                                                     details.items);
    } catch (const order_form::NoPdfBrowserError& error) {
        app_logging::log_action(kind + ".pdf.no_browser",
                                app_logging::format_details({{id_key, document_id}}));
        show_message(parent, MessageKind::Warning, title, QString::fromStdString(error.what()));
        return false;
    } catch (const std::exception& error) {
        app_logging::log_exception(kind + ".pdf.save_failed");
        show_message(parent, MessageKind::Error, title,
                     QStringLiteral("Не удалось сохранить PDF:\n") + database::user_message(error));
        return false;
    }
    app_logging::log_action(kind + ".pdf.saved",
                            app_logging::format_details({{id_key, document_id}, {"path", path}}));
    // Native separators are for the displayed text only; the last argument stays in Qt's form for
    // opening.
    show_saved_file(parent, title, QStringLiteral("PDF сохранён:\n") + QDir::toNativeSeparators(path), path);
    return true;
}

} // namespace app
