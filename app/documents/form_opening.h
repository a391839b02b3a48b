#pragma once

#include <QString>

class QWidget;

namespace app {

// Writes the saved document's form (kind ORDER_KIND or PROPOSAL_KIND) into the exports folder and
// opens it in the browser. When no browser takes it, the user is told where the form lies and
// "{kind}.blank.open_failed" is logged. Raises when the document cannot be read or the form
// cannot be written. True when the browser took the form.
bool _open_document_form(QWidget* parent, const QString& kind, qint64 document_id);

} // namespace app
