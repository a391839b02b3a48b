#pragma once

#include <QString>

class QWidget;

namespace app {

// Writes the saved document's form (kind ORDER_KIND or PROPOSAL_KIND) into the exports folder and
// prints it there as PDF, then tells the user where it lies and offers to open it or its folder. Without a
// browser that prints, or when printing fails, the user is told why and false is returned; nothing is raised.
bool _save_document_pdf(QWidget* parent, const QString& kind, qint64 document_id);

} // namespace app
