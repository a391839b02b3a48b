/*
 * Fetches a saved order or proposal with its customer, employee and items, then hands them to the
 * matching form opener. The kind alone picks the opener, the number field and the id key in the
 * log, so a kind other than PROPOSAL_KIND is handled as an order.
 */
#include "app/documents/form_opening.h"

#include "app/documents/document_kinds.h"
#include "app/widgets/message_boxes.h"
#include "base/log.h"
#include "documents/order_form.h"

#include <QDir>

namespace app {

bool _open_document_form(QWidget* parent, const QString& kind, qint64 document_id)
{
    const bool proposal = kind == QLatin1String(PROPOSAL_KIND);
    const DocumentDetails details = database::load_document_details(kind, document_id);
    const order_form::OpenedForm form =
        proposal ? order_form::open_proposal_html(details.document, details.customer, details.employee,
                                                  details.items)
                 : order_form::open_order_html(details.document, details.customer, details.employee,
                                               details.items);
    // Failing to open is not an exception: form.path is still filled and goes into the warning,
    // while exceptions from loading or writing pass through to the caller.
    if (form.opened) {
        return true;
    }
    const QString number = details.document.value(proposal ? "proposal_number" : "order_number").toString();
    app_logging::log_action(kind + ".blank.open_failed",
                            app_logging::format_details(
                                {{proposal ? "proposal_id" : "order_id", document_id}, {"number", number}}));
    show_message(parent, MessageKind::Warning, "Бланк",
                 QStringLiteral("Бланк сохранён: %1. Открыть его в браузере не удалось.")
                     .arg(QDir::toNativeSeparators(form.path)));
    return false;
}

} // namespace app
