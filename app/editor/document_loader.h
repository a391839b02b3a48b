#pragma once

#include "pricing/item_record.h"
#include "store/sql_values.h"

#include <QString>

#include <SQLiteCpp/Database.h>

// Reading saved orders and proposals back, writing their items, and turning a proposal into an
// order. The lists print saved documents through the same loaders.
namespace app {

inline constexpr const char* ORDER_KIND = "order";
inline constexpr const char* PROPOSAL_KIND = "proposal";

inline const QStringList ORDER_STATUSES{"новый", "в работе", "ожидает согласования",
                                        "готов", "выдан",    "отменён"};
// The statuses in which an order may still be opened in the editor.
inline const QStringList EDITABLE_ORDER_STATUSES{"новый", "в работе", "ожидает согласования"};
inline const QStringList PROPOSAL_STATUSES{"черновик", "отправлено", "принято", "отклонено", "архив"};
inline const QString ACCEPTED_PROPOSAL_STATUS = QStringLiteral("принято");

// A saved document as the forms take it.
struct DocumentDetails
{
    database::Row document;     // the orders or proposals row
    database::Row customer;     // its customer row (empty when gone)
    QString employee;           // the employee's name, empty when none
    QList<database::Row> items; // stored form: item columns, catalog_* fields, zones, mockups
};

// Raise when the document does not exist. Run on the caller's connection or on one of their own.
DocumentDetails _load_order_details(qint64 order_id, SQLite::Database* connection = nullptr);
DocumentDetails _load_proposal_details(qint64 proposal_id, SQLite::Database* connection = nullptr);

// Writes the items with their normalised zones (sort_order 1, 2, ...) and mockups for the document,
// on the caller's connection inside its transaction. kind: ORDER_KIND or PROPOSAL_KIND.
void _insert_document_items(SQLite::Database& connection, const QString& kind, qint64 document_id,
                            const QList<pricing_engine::ItemRecord>& items);

// Copies the proposal into a new order without re-pricing, marks the proposal "принято" and
// links it, all in one transaction; returns the new order's id. Failures are raised.
qint64 _create_order_from_proposal(qint64 proposal_id);

} // namespace app
