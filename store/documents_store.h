#pragma once

#include "pricing/item_record.h"
#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <QString>
#include <QStringList>

#include <optional>

// Orders and proposals as whole documents: written, read back and converted, each on one connection
// and, for the writes, in one transaction that leaves nothing behind when it fails.
namespace database {

inline constexpr const char* ORDER_KIND = "order";
inline constexpr const char* PROPOSAL_KIND = "proposal";

inline const QStringList ORDER_STATUSES{"новый", "в работе", "ожидает согласования",
                                        "готов", "выдан",    "отменён"};
// The statuses in which an order may still be opened in the editor.
inline const QStringList EDITABLE_ORDER_STATUSES{"новый", "в работе", "ожидает согласования"};
inline const QStringList PROPOSAL_STATUSES{"черновик", "отправлено", "принято", "отклонено", "архив"};
inline const QString ACCEPTED_PROPOSAL_STATUS = QStringLiteral("принято");
// A cancelled order earns nothing; a ready or issued one is owed for until it is paid.
inline const QString CANCELLED_ORDER_STATUS = QStringLiteral("отменён");
inline const QString READY_ORDER_STATUS = QStringLiteral("готов");
inline const QString ISSUED_ORDER_STATUS = QStringLiteral("выдан");

// A saved document as the forms and the editor take it.
struct DocumentDetails
{
    Row document;     // the orders or proposals row
    Row customer;     // its customer row (empty when gone)
    QString employee; // the employee's name, empty when none
    QList<Row> items; // stored form: item columns, catalog_* fields, zones, mockups
};

// The document's own fields as the editor's checks let them through.
struct DocumentHeader
{
    QString number;
    QString date;     // dd-MM-yyyy
    QString due_date; // dd-MM-yyyy or empty; "Действует до" of a proposal
    QString status;
    QString employee;        // a name; one that names no active employee is stored as none
    double prepayment = 0.0; // orders only
    QString comment;
};

struct CustomerDiscount
{
    double percent = 0.0;
    bool can_reduce_minimum = false;
};

// Everything a save writes. The items carry their zones and mockups; their prices are computed here.
struct DocumentDraft
{
    QString kind = ORDER_KIND;
    std::optional<qint64> editing_id; // the stored document to update; none stores a new one
    // With editing_id: the stored status stays as it is now instead of header.status (the user left
    // the status field as it was loaded, and another screen may have moved the document on since).
    bool keep_stored_status = false;
    DocumentHeader header;
    // The number proposed when the editor opened. A new document whose header.number is still it,
    // and which another counter took meanwhile, is stored under the next free number instead.
    QString proposed_number;
    // With editing_id: the row version the editor loaded. A stored row with another one was changed
    // elsewhere since, and the save is refused (DocumentChangedError). None: not compared.
    std::optional<qint64> loaded_row_version;
    Row customer; // the five customer fields as typed: name, phone, messenger, organization, comment
    // The discount of the customer taken into the editor. Without one, the discount of the customer
    // row the save writes prices the document.
    std::optional<CustomerDiscount> taken_customer_discount;
    QList<pricing_engine::ItemRecord> items;
};

// The committed document and the pricing it was stored with.
struct SavedDocument
{
    qint64 document_id = 0;
    qint64 customer_id = 0;
    QString number;       // as stored
    QString taken_number; // the proposed number another counter took meanwhile; empty when kept
    qint64 row_version = 1;
    QString status;                          // as stored
    QList<pricing_engine::ItemRecord> items; // with the stored price and pricing_details
    CustomerDiscount discount;
    double discount_amount = 0.0;
    double total = 0.0;
};

// Prices the items with the current price list, writes the customer, the document, its items, zones
// and mockups, and for an order one history entry, in one transaction. Raises on any failure, with
// nothing written: NumberTakenError for a number another document has (unless it is the proposed
// one, see DocumentDraft), DocumentChangedError for a document changed elsewhere since it was loaded.
SavedDocument save_document(const DocumentDraft& draft);
// The same on the caller's connection, inside its transaction when it has one (many documents
// written at once); a failure takes back this document's rows only.
SavedDocument save_document(const DocumentDraft& draft, sql::Connection& connection);

// Raise when the document does not exist. Run on the caller's connection or on one of their own.
DocumentDetails load_order_details(qint64 order_id, sql::Connection* connection = nullptr);
DocumentDetails load_proposal_details(qint64 proposal_id, sql::Connection* connection = nullptr);
DocumentDetails load_document_details(const QString& kind, qint64 document_id,
                                      sql::Connection* connection = nullptr);

struct ConvertedOrder
{
    qint64 order_id = 0;
    QString order_number;
};

// Copies the proposal into a new order without re-pricing, marks the proposal "принято" and
// links it, all in one transaction; returns the new order. Failures are raised.
ConvertedOrder create_order_from_proposal(qint64 proposal_id);

// What the editor offers to choose from, read on one connection.
struct EditorChoices
{
    std::optional<QString> proposed_number; // the next free number, when asked for
    QList<Row> employees;                   // active, by name
    QList<Row> catalog_items;               // active, no folders
    QList<Row> all_catalog_entries;         // every entry, folders and inactive ones too
    pricing_engine::PriceMap prices;
};
EditorChoices load_editor_choices(const QString& kind, bool propose_number);

} // namespace database
