/*
 * Writes, reads back and converts orders and proposals; one body of code serves both kinds, with
 * table and column names picked from a record per kind. A save locks the numbers, settles the
 * document's number, writes the customer, prices the items, then stores the document row and
 * inserts its items with their zones and mockups. An update deletes the old items and inserts the
 * new ones. A conversion loads a proposal and hands its items to the same insert with their stored
 * prices. The lock has to precede the number's check or drawing, and a write's steps share one
 * connection and transaction.
 */
#include "store/documents_store.h"

#include "base/clock.h"
#include "pricing/item_zones.h"
#include "pricing/order_calculation.h"
#include "pricing/pricing_values.h"
#include "store/catalog_store.h"
#include "store/customers_store.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/item_mockups_store.h"
#include "store/numbering.h"
#include "store/price_rules_store.h"
#include "store/settings_store.h"
#include "store/sql/error.h"
#include "store/sql/transaction.h"
#include "store/store_errors.h"
#include "store/store_helpers.h"

#include <stdexcept>

namespace database {

namespace {

// Table and column names of one document kind; fixed texts, never user input.
struct KindTables
{
    // Handed to the mockup functions together with an item id, since order items and proposal
    // items number their rows separately.
    QString kind;
    QString documents;
    QString items;
    QString zones;
    QString number;     // the document's number column
    QString owner;      // item column naming the document
    QString zone_owner; // zone column naming the item
    QString missing_message;
};

// Any text other than PROPOSAL_KIND counts as an order, an unknown kind included.
bool is_proposal(const QString& kind)
{
    return kind == QLatin1String(PROPOSAL_KIND);
}

// The returned reference points at one of two function-local statics, built on the first call and
// alive until the program ends, so callers may hold it through a whole save.
const KindTables& tables_for(const QString& kind)
{
    static const KindTables order{ORDER_KIND,     "orders",   "order_items",   "order_item_zones",
                                  "order_number", "order_id", "order_item_id", "Заказ не найден."};
    static const KindTables proposal{PROPOSAL_KIND,         "proposals",       "proposal_items",
                                     "proposal_item_zones", "proposal_number", "proposal_id",
                                     "proposal_item_id",    "КП не найдено."};
    return is_proposal(kind) ? proposal : order;
}

// A new order's row, as a save and a conversion from a proposal write it.
const char* const ORDER_INSERT_SQL =
    "INSERT INTO orders (order_number, order_date, due_date, status, employee_id, customer_id, "
    "prepayment, total, customer_discount_percent, customer_discount_amount, "
    "customer_discount_can_reduce_minimum, comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Wraps rows in the form an item carries under "zones" and "mockups"; to_rows turns such a value
// back.
QVariantList to_variant_list(const QList<Row>& rows)
{
    QVariantList list;
    list.reserve(rows.size());
    for (const Row& row : rows) {
        list.append(row);
    }
    return list;
}

// A missing key gives an invalid QVariant, whose list is empty, so an item without "mockups"
// yields no rows. An entry that is not a map becomes an empty row and is not skipped.
QList<Row> to_rows(const QVariant& value)
{
    QList<Row> rows;
    for (const QVariant& entry : value.toList()) {
        rows.append(entry.toMap());
    }
    return rows;
}

QVariant text_or_empty(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The form DocumentHeader keeps its dates in, zero-padded: day 5 of month 3 starts with "05-03-".
// An invalid date gives an empty text.
QString date_text(const QDate& date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

// Only a missing document raises; a missing customer or employee just leaves its field empty. Each
// item adds its own reads for zones and mockups. No transaction is started here, so the reads
// belong to whichever one the caller holds, as in create_order_from_proposal.
DocumentDetails load_details(sql::Connection& db, const KindTables& t, qint64 document_id)
{
    DocumentDetails details;
    const QList<Row> documents =
        query_rows(db, "SELECT * FROM " + t.documents + " WHERE id = ?", {document_id});
    if (documents.isEmpty()) {
        throw std::runtime_error(t.missing_message.toStdString());
    }
    details.document = documents.first();
    const QList<Row> customers =
        query_rows(db, "SELECT * FROM customers WHERE id = ?", {details.document.value("customer_id")});
    if (!customers.isEmpty()) {
        details.customer = customers.first();
    }
    // NULL for a document without an employee, which is what employee_id_for hands over for an
    // unknown name; the query is then skipped.
    const QVariant employee_id = details.document.value("employee_id");
    if (!employee_id.isNull()) {
        const QList<Row> employees = query_rows(db, "SELECT name FROM employees WHERE id = ?", {employee_id});
        if (!employees.isEmpty()) {
            details.employee = employees.first().value("name").toString();
        }
    }
    // The LEFT JOIN keeps items that have no catalogue entry; their catalog_* fields are then
    // NULL. The aliases keep the catalogue's values from colliding with the item's own columns out
    // of i.*.
    const QList<Row> items = query_rows(
        db,
        "SELECT i.*, c.name AS catalog_item_name, c.price_rule_code AS catalog_price_rule_code, "
        "c.calc_method AS catalog_calc_method, c.fixed_price AS catalog_fixed_price, "
        "c.allow_multiple_zones AS catalog_allow_multiple_zones, c.allow_mockup AS catalog_allow_mockup "
        "FROM " +
            t.items + " i LEFT JOIN catalog_items c ON c.id = i.catalog_item_id WHERE i." + t.owner +
            " = ? ORDER BY i.id",
        {document_id});
    // Taken by value because the loop adds keys to its own copy.
    for (Row item : items) {
        const qint64 item_id = item.value("id").toLongLong();
        const QList<Row> zones = query_rows(db,
                                            "SELECT name, width_mm, height_mm FROM " + t.zones + " WHERE " +
                                                t.zone_owner + " = ? ORDER BY sort_order, id",
                                            {item_id});
        // An item stored without zone rows gets its zones worked out from its own fields, by the
        // function insert_document_items uses too. Either way "zones" is set, so readers need not
        // test for the key.
        if (zones.isEmpty()) {
            QVariantList derived;
            for (const pricing_engine::ZoneRecord& zone : pricing_engine::_zones_from_item(item)) {
                derived.append(zone);
            }
            item.insert("zones", derived);
        } else {
            item.insert("zones", to_variant_list(zones));
        }
        item.insert("mockups", to_variant_list(load_item_mockups(db, t.kind, item_id)));
        details.items.append(item);
    }
    return details;
}

// The items with their normalised zones (sort_order 1, 2, ...) and mockups, on the caller's
// connection inside its transaction.
void insert_document_items(sql::Connection& connection, const KindTables& t, qint64 document_id,
                           const QList<pricing_engine::ItemRecord>& items)
{
    using pricing_engine::_flag;
    using pricing_engine::_int;
    using pricing_engine::_num;
    using pricing_engine::_text;
    // Values are bound by position, so the list below has to keep this column order, with the
    // owning document's id first. A new column needs its placeholder and its value at the same
    // place.
    const QString item_sql = "INSERT INTO " + t.items + " (" + t.owner +
                             ", catalog_item_id, print_type, product_source, product_cost, material, "
                             "surface_type, width_mm, height_mm, quantity, layout_count, white_underbase, "
                             "varnish, urgency, artwork_prep, test_print, manual_discount, manual_markup, "
                             "manual_adjustment_reason, urgency_level, comment, price, pricing_details) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QString zone_sql = "INSERT INTO " + t.zones + " (" + t.zone_owner +
                             ", name, width_mm, height_mm, sort_order) VALUES (?, ?, ?, ?, ?)";
    for (const pricing_engine::ItemRecord& item : items) {
        // Without an id a null value is bound, and load_details copes with such an item through
        // its LEFT JOIN.
        const std::optional<qint64> catalog_id = _optional_id(item.value("catalog_item_id"));
        const bool urgent = _flag(item.value("urgency"));
        // The level follows the flag only when it is empty or blank: an urgent item gets
        // "сегодня", another one "нет". A level that is given is stored as it stands, whatever the
        // flag says.
        QString urgency_level = _text(item.value("urgency_level")).trimmed();
        if (urgency_level.isEmpty()) {
            urgency_level = urgent ? QStringLiteral("сегодня") : QStringLiteral("нет");
        }
        const QString white = _text(item.value("white_underbase"));
        const QString varnish = _text(item.value("varnish"));
        // Price and pricing details are stored as the item carries them: a save has just had
        // price_items set them, a conversion brings them over from the proposal. The new id is
        // needed for the zones and mockups that follow.
        const qint64 item_id = insert_returning_id(connection, item_sql,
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
        // Starts again for each item, so three zones get 1, 2 and 3; load_details reads them back
        // in that order.
        int sort_order = 1;
        for (const pricing_engine::ZoneRecord& zone : pricing_engine::_zones_from_item(item)) {
            execute(
                connection, zone_sql,
                {item_id, zone.value("name"), zone.value("width_mm"), zone.value("height_mm"), sort_order++});
        }
        insert_item_mockups(connection, t.kind, item_id, to_rows(item.value("mockups")));
    }
}

// Needs result.items and result.discount filled in beforehand. Writes price and pricing details
// into the items, which insert_document_items then stores, and takes the total from the
// calculation instead of adding up the items here. The loop stops at the shorter list, so an item
// without a calculated counterpart keeps the values it came with.
void price_items(SavedDocument& result, const pricing_engine::PriceMap& prices)
{
    const pricing_engine::DiscountedOrderCalculation calculation =
        pricing_engine::calculate_order_with_discount(result.items, prices, result.discount.percent,
                                                      result.discount.can_reduce_minimum);
    for (qsizetype index = 0; index < result.items.size() && index < calculation.items.size(); ++index) {
        result.items[index].insert("price", calculation.items[index].total);
        result.items[index].insert("pricing_details", calculation.items[index].pricing_details());
    }
    result.total = calculation.total;
    result.discount_amount = calculation.discount_amount;
}

// Compares names exactly, case included, and the first match wins. An empty or unknown name gives
// a null value, and the document is stored without an employee.
QVariant employee_id_for(sql::Connection& db, const QString& name)
{
    if (name.isEmpty()) {
        return {};
    }
    for (const Row& employee : list_employees(db)) {
        if (employee.value("name").toString() == name) {
            return employee.value("id");
        }
    }
    return {};
}

// The number the document is stored under: the draft's while no other document has it, else the next
// free one when the draft's is the untouched proposal of a new document. Runs under the numbers' lock.
QString number_to_store(sql::Connection& db, const KindTables& t, const DocumentDraft& draft,
                        SavedDocument& result)
{
    const QString& number = draft.header.number;
    // The document being edited must not count as its own rival: with id 17 open, row 17 is left
    // out and an unchanged number passes. A new document compares with 0, which excludes no row as
    // assigned ids start at 1.
    const bool taken =
        !query_rows(db, "SELECT 1 FROM " + t.documents + " WHERE " + t.number + " = ? AND id <> ?",
                    {number, draft.editing_id.value_or(0)})
             .isEmpty();
    if (!taken) {
        return number;
    }
    // Only a new document that still carries its proposed number may be renumbered. If "15" was
    // proposed and is now taken, the save goes on under the next number; if the user typed "20"
    // and that is taken, it is refused, as is any edit.
    if (draft.editing_id || draft.proposed_number.isEmpty() || number != draft.proposed_number) {
        throw NumberTakenError(number);
    }
    // Tells the caller that the number shown in the editor was replaced. The new one is drawn on
    // this same connection, hence under the lock already held.
    result.taken_number = number;
    return is_proposal(draft.kind) ? generate_proposal_number(&db) : generate_order_number(&db);
}

// The refusal of a save or status change whose document moved on since it was read, or is gone.
[[noreturn]] void throw_changed_or_missing(sql::Connection& db, const KindTables& t, qint64 document_id)
{
    // Reading the row again tells the two refusals apart. The error carries the number stored now,
    // which may differ from the one the editor loaded. The alias lets one key serve both kinds.
    const QList<Row> stored = query_rows(
        db, "SELECT " + t.number + " AS number FROM " + t.documents + " WHERE id = ?", {document_id});
    if (stored.isEmpty()) {
        throw std::runtime_error(t.missing_message.toStdString());
    }
    throw DocumentChangedError(is_proposal(t.kind), stored.first().value("number").toString());
}

// A writer that does not take the numbers' lock may still have got there first.
template <typename Write> auto refusing_taken_number(const QString& number, Write write)
{
    try {
        // Passes on what the write returns: the count of changed rows for an update, the new id
        // for an insert.
        return write();
    } catch (const sql::Error& error) {
        // Other database errors go on unchanged through the bare throw.
        if (error.is_unique_violation()) {
            throw NumberTakenError(number);
        }
        throw;
    }
}

// The common body of both save_document overloads. It neither commits nor rolls back: the caller
// must hold the transaction or savepoint, and a failure leaves here as an exception. The steps
// build on each other, as pricing needs the discount, the discount may need the customer's id, and
// the document row needs the total.
SavedDocument write_document(sql::Connection& db, const DocumentDraft& draft)
{
    const KindTables& t = tables_for(draft.kind);
    const bool proposal = is_proposal(draft.kind);
    DocumentHeader header = draft.header;
    SavedDocument result;
    result.items = draft.items;
    // Taken first, so the number checked free below stays free until the commit.
    _lock_document_numbers(db, draft.kind);
    // Goes into a copy of the header, so the row gets the settled number while the draft keeps the
    // one it came with.
    header.number = number_to_store(db, t, draft, result);
    result.number = header.number;
    result.discount = draft.taken_customer_discount.value_or(CustomerDiscount{});

    // Written before the discount is read, because the id it returns names the row to read from. A
    // discount taken into the editor takes precedence, even when it is 0 percent.
    result.customer_id = upsert_customer(db, draft.customer);
    if (!draft.taken_customer_discount) {
        const QList<Row> rows =
            query_rows(db, "SELECT discount_percent, discount_can_reduce_minimum FROM customers WHERE id = ?",
                       {result.customer_id});
        if (!rows.isEmpty()) {
            result.discount.percent = pricing_engine::_num(rows.first().value("discount_percent"), 0.0);
            result.discount.can_reduce_minimum =
                pricing_engine::_flag(rows.first().value("discount_can_reduce_minimum"));
        }
    }
    // Comes after the discount is settled, since both the item prices and the total depend on it.
    price_items(result, get_price_rules(&db));

    result.status = header.status;
    // Read at the time of the save, so a status set on another screen survives. If the row is
    // gone, the header's status stays for the moment and the update below raises.
    if (draft.editing_id && draft.keep_stored_status) {
        const QList<Row> stored =
            query_rows(db, "SELECT status FROM " + t.documents + " WHERE id = ?", {*draft.editing_id});
        if (!stored.isEmpty()) {
            result.status = text_or_empty(stored.first().value("status")).toString();
        }
    }
    const QVariant employee_id = employee_id_for(db, header.employee);
    const QVariant flag = result.discount.can_reduce_minimum ? 1 : 0;
    QVariantList values;
    QString insert_sql;
    QString update_sql;
    // Proposals have no prepayment and keep their due date in valid_until, so they bind 11 values
    // where orders bind 12. Within a kind, INSERT and UPDATE name the columns in the same order,
    // which lets one list serve both; the update only appends its WHERE values.
    if (proposal) {
        values = {
            header.number,      header.date,  header.due_date,         result.status,          employee_id,
            result.customer_id, result.total, result.discount.percent, result.discount_amount, flag,
            header.comment};
        insert_sql =
            "INSERT INTO proposals (proposal_number, proposal_date, valid_until, status, employee_id, "
            "customer_id, total, customer_discount_percent, customer_discount_amount, "
            "customer_discount_can_reduce_minimum, comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        update_sql =
            "UPDATE proposals SET proposal_number = ?, proposal_date = ?, valid_until = ?, status = ?, "
            "employee_id = ?, customer_id = ?, total = ?, customer_discount_percent = ?, "
            "customer_discount_amount = ?, customer_discount_can_reduce_minimum = ?, comment = ?, "
            "row_version = row_version + 1 WHERE id = ?";
    } else {
        values = {header.number,          header.date,  header.due_date,
                  result.status,          employee_id,  result.customer_id,
                  header.prepayment,      result.total, result.discount.percent,
                  result.discount_amount, flag,         header.comment};
        insert_sql = ORDER_INSERT_SQL;
        update_sql =
            "UPDATE orders SET order_number = ?, order_date = ?, due_date = ?, status = ?, "
            "employee_id = ?, customer_id = ?, prepayment = ?, total = ?, customer_discount_percent = ?, "
            "customer_discount_amount = ?, customer_discount_can_reduce_minimum = ?, comment = ?, "
            "row_version = row_version + 1 WHERE id = ?";
    }

    if (draft.editing_id) {
        // Compared in the update itself: a status change takes no numbers' lock, and PostgreSQL
        // re-reads the row after waiting for another writer's row lock.
        QVariantList update_values = values + QVariantList{*draft.editing_id};
        // If the editor loaded version 4 and another save has made it 5, the condition matches no
        // row, the update reports 0 and the save is refused. The value is appended after the id,
        // in the order of the placeholders.
        if (draft.loaded_row_version) {
            update_sql += " AND row_version = ?";
            update_values.append(*draft.loaded_row_version);
        }
        if (refusing_taken_number(header.number, [&] { return execute(db, update_sql, update_values); }) ==
            0) {
            throw_changed_or_missing(db, t, *draft.editing_id);
        }
        // The items' mockup rows go with their items.
        execute(db,
                "DELETE FROM " + t.zones + " WHERE " + t.zone_owner + " IN (SELECT id FROM " + t.items +
                    " WHERE " + t.owner + " = ?)",
                {*draft.editing_id});
        // Has to follow the zones' deletion, whose subquery finds the zones through these items.
        execute(db, "DELETE FROM " + t.items + " WHERE " + t.owner + " = ?", {*draft.editing_id});
        result.document_id = *draft.editing_id;
        // Read back and not counted up from the loaded version, which the draft may lack. The row
        // is there, as the update above has just matched it. A new document keeps SavedDocument's
        // initial 1.
        result.row_version =
            query_rows(db, "SELECT row_version FROM " + t.documents + " WHERE id = ?", {result.document_id})
                .first()
                .value("row_version")
                .toLongLong();
    } else {
        result.document_id =
            refusing_taken_number(header.number, [&] { return insert_returning_id(db, insert_sql, values); });
    }
    insert_document_items(db, t, result.document_id, result.items);
    // Only orders have a journal. The entry is written on the same connection, so it is undone
    // together with a save that fails later.
    if (!proposal) {
        log_order_history(db, result.document_id, "save",
                          "Заказ сохранён, итог " + pricing_engine::_money_text(result.total) + " руб.");
    }
    return result;
}

} // namespace

// An exception from write_document skips the commit. The result is returned only after the commit,
// so the caller never gets the id of a document that was not stored.
SavedDocument save_document(const DocumentDraft& draft)
{
    sql::Connection db = connect();
    // Immediate: on SQLite the number is drawn and written under the file's one write lock.
    sql::Transaction transaction(db, sql::TransactionBehavior::Immediate);
    SavedDocument result = write_document(db, draft);
    transaction.commit();
    return result;
}

SavedDocument save_document(const DocumentDraft& draft, sql::Connection& connection)
{
    // Nests in the caller's transaction, or starts one; a failure takes back only this document.
    sql::Savepoint write(connection, "document_write");
    SavedDocument result = write_document(connection, draft);
    // Releasing ends the savepoint only. Inside a caller's transaction the document still depends
    // on that transaction's commit, and a later rollback there removes it.
    write.release();
    return result;
}

// The lambda refers to kind without copying it, which holds because it runs before this function
// returns.
DocumentDetails load_document_details(const QString& kind, qint64 document_id, sql::Connection* connection)
{
    return _with_connection(connection, [&kind, document_id](sql::Connection& db) {
        return load_details(db, tables_for(kind), document_id);
    });
}

DocumentDetails load_order_details(qint64 order_id, sql::Connection* connection)
{
    return load_document_details(ORDER_KIND, order_id, connection);
}

DocumentDetails load_proposal_details(qint64 proposal_id, sql::Connection* connection)
{
    return load_document_details(PROPOSAL_KIND, proposal_id, connection);
}

// Reads the proposal inside the write transaction and copies its total, discount and item prices
// as stored; the price rules are not consulted.
ConvertedOrder create_order_from_proposal(qint64 proposal_id)
{
    using pricing_engine::_num;
    sql::Connection db = connect();
    sql::Transaction transaction(db, sql::TransactionBehavior::Immediate);
    // The orders' numbers are locked, not the proposals', because the number drawn below is an
    // order's.
    _lock_document_numbers(db, ORDER_KIND);
    const DocumentDetails proposal = load_details(db, tables_for(PROPOSAL_KIND), proposal_id);
    const Row& row = proposal.document;
    const QString order_number = generate_order_number(&db);
    // Asked for once, so both dates start from the same day even around midnight. The due date is
    // three days on and crosses month ends: the 30th of a 30-day month gives the 3rd.
    const QDate today = app_clock::today();
    // Bound in the column order of ORDER_INSERT_SQL. The seventh value is the prepayment, which
    // starts at zero as a proposal has none.
    const qint64 order_id = insert_returning_id(
        db, ORDER_INSERT_SQL,
        {order_number, date_text(today), date_text(today.addDays(3)), ORDER_STATUSES.first(),
         row.value("employee_id"), row.value("customer_id"), 0.0, _num(row.value("total"), 0.0),
         _num(row.value("customer_discount_percent"), 0.0), _num(row.value("customer_discount_amount"), 0.0),
         pricing_engine::_flag(row.value("customer_discount_can_reduce_minimum")) ? 1 : 0,
         text_or_empty(row.value("comment"))});
    // The loaded items also hold their old ids and catalog_* fields; the insert picks its fields
    // by name, so these are left behind and each item gets a new id.
    insert_document_items(db, tables_for(ORDER_KIND), order_id, proposal.items);
    // Can run only once the order's id is known. Raising the row version makes the save of an
    // editor that loaded the proposal before the conversion fail with DocumentChangedError.
    execute(
        db,
        "UPDATE proposals SET status = ?, converted_order_id = ?, row_version = row_version + 1 WHERE id = ?",
        {ACCEPTED_PROPOSAL_STATUS, order_id, proposal_id});
    log_order_history(db, order_id, "create_from_proposal",
                      "Создан из КП " + row.value("proposal_number").toString());
    transaction.commit();
    return {order_id, order_number};
}

// The number is only a suggestion: no lock is taken here, so another counter may use it before the
// save, and number_to_store checks it again. When none is asked for, proposed_number stays unset.
EditorChoices load_editor_choices(const QString& kind, bool propose_number)
{
    sql::Connection db = connect();
    EditorChoices choices;
    if (propose_number) {
        choices.proposed_number =
            is_proposal(kind) ? generate_proposal_number(&db) : generate_order_number(&db);
    }
    choices.employees = list_employees(db);
    choices.catalog_items = list_catalog_items(&db);
    choices.all_catalog_entries = list_all_catalog_items(&db);
    choices.prices = get_price_rules(&db);
    return choices;
}

} // namespace database
