/*
 * Reads an order or proposal into one DocumentDetails, writes item rows for either kind, and turns
 * a proposal into a new order. Both kinds share the same code, with the table and column names
 * picked by tables_for. Loaded items carry their zones and mockups as nested lists under "zones"
 * and "mockups", and the insert takes items in that same form. Converting a proposal is therefore
 * a load followed by an insert under the other kind, all on one connection and in one transaction.
 */
#include "app/editor/document_loader.h"

#include "app/form_values.h"
#include "app/logging/clock.h"
#include "pricing/item_zones.h"
#include "pricing/pricing_values.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/item_mockups_store.h"
#include "store/numbering.h"
#include "store/store_helpers.h"

#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

namespace app {

namespace {

// Table and column names of one document kind; fixed texts, never user input.
struct KindTables
{
    // Passed to the mockup store next to the item id, because order items and proposal items are
    // numbered in separate tables and an id alone does not tell them apart.
    QString kind;
    QString documents;
    QString items;
    QString zones;
    QString owner;      // item column naming the document
    QString zone_owner; // zone column naming the item
    QString missing_message;
};

// A kind other than PROPOSAL_KIND gets the order tables, an unknown or empty one included. The
// returned reference points to a function static, so it stays valid for callers to keep.
const KindTables& tables_for(const QString& kind)
{
    static const KindTables order{ORDER_KIND, "orders",        "order_items",     "order_item_zones",
                                  "order_id", "order_item_id", "Заказ не найден."};
    static const KindTables proposal{PROPOSAL_KIND,         "proposals",   "proposal_items",
                                     "proposal_item_zones", "proposal_id", "proposal_item_id",
                                     "КП не найдено."};
    return kind == QLatin1String(PROPOSAL_KIND) ? proposal : order;
}

// Wraps each row in a QVariant so that a list of rows can sit inside another row under a single
// key; to_rows unwraps it again.
QVariantList to_variant_list(const QList<database::Row>& rows)
{
    QVariantList list;
    list.reserve(rows.size());
    for (const database::Row& row : rows) {
        list.append(row);
    }
    return list;
}

// A missing value or one that is not a list gives an empty result, so an item without the key
// simply has no rows. An entry that is not a map becomes an empty row.
QList<database::Row> to_rows(const QVariant& value)
{
    QList<database::Row> rows;
    for (const QVariant& entry : value.toList()) {
        rows.append(entry.toMap());
    }
    return rows;
}

// Throws when the document row is missing, but leaves the customer or employee empty when theirs
// is. It runs several queries and opens no transaction, so a caller that needs them to agree must
// hold one.
DocumentDetails load_details(SQLite::Database& db, const KindTables& t, qint64 document_id)
{
    DocumentDetails details;
    // Table names cannot be bound as SQL parameters, so they are joined into the text from the
    // fixed KindTables, while ids are always bound.
    const QList<database::Row> documents =
        database::query_rows(db, "SELECT * FROM " + t.documents + " WHERE id = ?", {document_id});
    if (documents.isEmpty()) {
        throw std::runtime_error(t.missing_message.toStdString());
    }
    details.document = documents.first();
    const QList<database::Row> customers = database::query_rows(db, "SELECT * FROM customers WHERE id = ?",
                                                                {details.document.value("customer_id")});
    if (!customers.isEmpty()) {
        details.customer = customers.first();
    }
    const QVariant employee_id = details.document.value("employee_id");
    if (!employee_id.isNull()) {
        const QList<database::Row> employees =
            database::query_rows(db, "SELECT name FROM employees WHERE id = ?", {employee_id});
        if (!employees.isEmpty()) {
            details.employee = employees.first().value("name").toString();
        }
    }
    // The LEFT JOIN keeps items that have no catalogue entry; their catalog_ values are then null.
    // The catalog_ aliases keep the catalogue's values from overwriting the item's own columns of
    // the same name in the row. Both the join and the id order matter to callers that show or copy
    // the items.
    const QList<database::Row> items = database::query_rows(
        db,
        "SELECT i.*, c.name AS catalog_item_name, c.price_rule_code AS catalog_price_rule_code, "
        "c.calc_method AS catalog_calc_method, c.fixed_price AS catalog_fixed_price, "
        "c.allow_multiple_zones AS catalog_allow_multiple_zones, c.allow_mockup AS catalog_allow_mockup "
        "FROM " +
            t.items + " i LEFT JOIN catalog_items c ON c.id = i.catalog_item_id WHERE i." + t.owner +
            " = ? ORDER BY i.id",
        {document_id});
    // Taken by value because the nested lists are added to the row before it is stored in the
    // details.
    for (database::Row item : items) {
        const qint64 item_id = item.value("id").toLongLong();
        const QList<database::Row> zones =
            database::query_rows(db,
                                 "SELECT name, width_mm, height_mm FROM " + t.zones + " WHERE " +
                                     t.zone_owner + " = ? ORDER BY sort_order, id",
                                 {item_id});
        // An item without zone rows gets its zones worked out from its own fields, so "zones" is
        // set on every loaded item. The derived zones are not written back here.
        if (zones.isEmpty()) {
            QVariantList derived;
            for (const pricing_engine::ZoneRecord& zone : pricing_engine::_zones_from_item(item)) {
                derived.append(zone);
            }
            item.insert("zones", derived);
        } else {
            item.insert("zones", to_variant_list(zones));
        }
        item.insert("mockups", to_variant_list(database::load_item_mockups(db, t.kind, item_id)));
        details.items.append(item);
    }
    return details;
}

// A null or missing value becomes a QVariant holding an empty string instead of one holding
// nothing.
QVariant text_or_empty(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

DocumentDetails _load_order_details(qint64 order_id, SQLite::Database* connection)
{
    return database::_with_connection(connection, [order_id](SQLite::Database& db) {
        return load_details(db, tables_for(ORDER_KIND), order_id);
    });
}

DocumentDetails _load_proposal_details(qint64 proposal_id, SQLite::Database* connection)
{
    return database::_with_connection(connection, [proposal_id](SQLite::Database& db) {
        return load_details(db, tables_for(PROPOSAL_KIND), proposal_id);
    });
}

// Adds rows only: existing items of the document stay, and any id inside a record is ignored in
// favour of a new one. No transaction is opened here, so the caller must hold one if a failure
// midway is to leave nothing behind.
void _insert_document_items(SQLite::Database& connection, const QString& kind, qint64 document_id,
                            const QList<pricing_engine::ItemRecord>& items)
{
    using namespace pricing_engine;
    const KindTables& t = tables_for(kind);
    // The column list, the 23 placeholders and the values passed below must keep the same order
    // and count; a new column has to be added in all three.
    const QString item_sql = "INSERT INTO " + t.items + " (" + t.owner +
                             ", catalog_item_id, print_type, product_source, product_cost, material, "
                             "surface_type, width_mm, height_mm, quantity, layout_count, white_underbase, "
                             "varnish, urgency, artwork_prep, test_print, manual_discount, manual_markup, "
                             "manual_adjustment_reason, urgency_level, comment, price, pricing_details) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QString zone_sql = "INSERT INTO " + t.zones + " (" + t.zone_owner +
                             ", name, width_mm, height_mm, sort_order) VALUES (?, ?, ?, ?, ?)";
    for (const ItemRecord& item : items) {
        const std::optional<qint64> catalog_id = database::_optional_id(item.value("catalog_item_id"));
        const bool urgent = _flag(item.value("urgency"));
        // A blank level follows the urgency flag: set gives "сегодня", unset gives "нет". A level
        // that is filled in is stored trimmed, whatever the flag says.
        QString urgency_level = _text(item.value("urgency_level")).trimmed();
        if (urgency_level.isEmpty()) {
            urgency_level = urgent ? QStringLiteral("сегодня") : QStringLiteral("нет");
        }
        const QString white = _text(item.value("white_underbase"));
        const QString varnish = _text(item.value("varnish"));
        database::execute(connection, item_sql,
                          {document_id,
                           catalog_id ? QVariant(*catalog_id) : QVariant(),
                           _text(item.value("print_type")),
                           _text(item.value("product_source")),
                           _num(item.value("product_cost"), 0.0),
                           _text(item.value("material")),
                           _text(item.value("surface_type")),
                           _num(item.value("width_mm"), 0.0),
                           _num(item.value("height_mm"), 0.0),
                           _int(item.value("quantity"), 1),
                           _int(item.value("layout_count"), 1),
                           white.isEmpty() ? QStringLiteral("нет") : white,
                           varnish.isEmpty() ? QStringLiteral("нет") : varnish,
                           urgent ? 1 : 0,
                           _flag(item.value("artwork_prep")) ? 1 : 0,
                           _flag(item.value("test_print")) ? 1 : 0,
                           _num(item.value("manual_discount"), 0.0),
                           _num(item.value("manual_markup"), 0.0),
                           text_or_empty(item.value("manual_adjustment_reason")),
                           urgency_level,
                           _text(item.value("comment")),
                           _num(item.value("price"), 0.0),
                           text_or_empty(item.value("pricing_details"))});
        // Must be read before the zones are inserted, since each insert on this connection changes
        // the last row id.
        const qint64 item_id = connection.getLastInsertRowid();
        // Numbers the zones in list order, so three zones get 1, 2 and 3; load_details sorts by
        // this value to return them in the same order.
        int sort_order = 1;
        for (const ZoneRecord& zone : _zones_from_item(item)) {
            database::execute(
                connection, zone_sql,
                {item_id, zone.value("name"), zone.value("width_mm"), zone.value("height_mm"), sort_order++});
        }
        database::insert_item_mockups(connection, t.kind, item_id, to_rows(item.value("mockups")));
    }
}

// An exception before the commit destroys the transaction object, which rolls everything back: the
// order, its items and the proposal's new status. The connection is declared first so that it
// outlives the transaction.
qint64 _create_order_from_proposal(qint64 proposal_id)
{
    SQLite::Database db = database::connect();
    SQLite::Transaction transaction(db);
    const DocumentDetails proposal = load_details(db, tables_for(PROPOSAL_KIND), proposal_id);
    const database::Row& row = proposal.document;
    // Works on the same connection as the insert, so the number is chosen inside the open
    // transaction.
    const QString order_number = database::generate_order_number(&db);
    const QDate today = app_clock::today();
    // The due date is three calendar days ahead, so an order made on 30 January is due on 2
    // February. Prepayment starts at zero, while the total and the customer discount are copied
    // from the proposal without recalculation.
    database::execute(
        db,
        "INSERT INTO orders (order_number, order_date, due_date, status, employee_id, customer_id, "
        "prepayment, total, customer_discount_percent, customer_discount_amount, "
        "customer_discount_can_reduce_minimum, comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {order_number, _date_for_input(today), _date_for_input(today.addDays(3)), ORDER_STATUSES.first(),
         row.value("employee_id"), row.value("customer_id"), 0.0,
         pricing_engine::_num(row.value("total"), 0.0),
         pricing_engine::_num(row.value("customer_discount_percent"), 0.0),
         pricing_engine::_num(row.value("customer_discount_amount"), 0.0),
         pricing_engine::_flag(row.value("customer_discount_can_reduce_minimum")) ? 1 : 0,
         text_or_empty(row.value("comment"))});
    // Read before the items go in, as their inserts replace the last row id.
    const qint64 order_id = db.getLastInsertRowid();
    _insert_document_items(db, ORDER_KIND, order_id, proposal.items);
    // Marks the proposal accepted and links it to the new order within the same transaction, so
    // neither can be saved without the other.
    database::execute(db, "UPDATE proposals SET status = ?, converted_order_id = ? WHERE id = ?",
                      {ACCEPTED_PROPOSAL_STATUS, order_id, proposal_id});
    database::log_order_history(db, order_id, "create_from_proposal",
                                "Создан из КП " + row.value("proposal_number").toString());
    transaction.commit();
    return order_id;
}

} // namespace app
