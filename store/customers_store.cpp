#include "store/customers_store.h"

#include "store/case_folding.h"
#include "store/dialect.h"
#include "store/phone_key.h"
#include "store/sql/advisory_lock.h"
#include "store/sql/statement.h"
#include "store/store_helpers.h"

namespace database {

namespace {

constexpr int SEARCH_LIMIT = 30;
// Bounds how many rows the matching functions run over for one suggestion query.
constexpr int SUGGESTION_POOL = 1000;

// Built from a compile-time constant, so it does not depend on the initialization order of other
// static objects.
const QString CUSTOMER_SELECT = QString::fromLatin1(CUSTOMER_COLUMNS);

// Drops everything but digits: "+7 (900) 12-3" becomes "7900123".
QString digits_of(const QString& text)
{
    QString digits;
    for (const QChar character : text) {
        if (character.isDigit()) {
            digits.append(character);
        }
    }
    return digits;
}

// Missing and null values become empty text. Unlike name and phone in the upsert, the text is not
// trimmed.
QString text_field(const Row& customer, const char* key)
{
    const QVariant value = customer.value(key);
    return value.isNull() ? QString() : value.toString();
}

// The same phone: the same digits read as one number, or, for a row whose key was never written (by
// another program), the same text. A phone without digits is compared as text only.
const QString SAME_PHONE = QStringLiteral("(phone = ? OR phone_key = ?)");

QVariantList same_phone_values(const QString& trimmed)
{
    const QString key = phone_key(trimmed);
    return {trimmed, key.isEmpty() ? QVariant() : QVariant(key)};
}

// A search's key as a bound value; NULL, which matches no key, when the search is no phone.
QVariant search_key_value(const QString& search)
{
    const QString key = phone_search_key(search);
    return key.isEmpty() ? QVariant() : QVariant(key);
}

// The advisory lock key of one phone: FNV-1a over its key (its text when it has no digits), the same
// in every build, so two counters of different versions still queue on it. A collision only makes two
// phones wait for each other.
qint64 phone_lock_key(const QString& phone, const QString& key)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : QByteArray("uv_phone:" + (key.isEmpty() ? phone : key).toUtf8())) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    }
    return static_cast<qint64>(hash);
}

} // namespace

std::optional<Row> find_customer_by_phone(const QString& phone, sql::Connection* connection)
{
    const QString trimmed = phone.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return _with_connection(connection, [&trimmed](sql::Connection& db) -> std::optional<Row> {
        const QList<Row> rows = query_rows(
            db, "SELECT " + CUSTOMER_SELECT + " FROM customers WHERE " + SAME_PHONE + " ORDER BY id LIMIT 1",
            same_phone_values(trimmed));
        if (rows.isEmpty()) {
            return std::nullopt;
        }
        return rows.first();
    });
}

QList<Row> search_customers(const QString& query, sql::Connection* connection)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QString pattern = '%' + trimmed + '%';
    const QVariant key = search_key_value(trimmed);
    return _with_connection(connection, [&pattern, &key](sql::Connection& db) {
        const QString matches = _like(db, "name", "?") + " OR " + _like(db, "phone", "?") + " OR " +
                                _like(db, "organization", "?") + " OR " + _contains(db, "phone_key", "?");
        return query_rows(db,
                          "SELECT " + CUSTOMER_SELECT + " FROM customers WHERE " + matches +
                              " ORDER BY created_at DESC, name LIMIT ?",
                          {pattern, pattern, pattern, key, SEARCH_LIMIT});
    });
}

QList<Row> suggest_customers(const QString& query, int limit, sql::Connection* connection)
{
    const QString trimmed = query.trimmed();
    if (trimmed.toUcs4().size() < 2 || limit <= 0) {
        return {};
    }
    const QString folded = _full_case_fold(trimmed);
    const QString query_digits = digits_of(trimmed);
    const QVariant key = search_key_value(trimmed);
    return _with_connection(connection, [&](sql::Connection& db) {
        // The pool is walked newest first through the index on (created_at DESC, name) and stops at
        // 1000 rows; the rule itself is applied here, so that it is the same on either backend. A run
        // of digits matches the phone's digits as typed; a query written as a phone also its key.
        sql::Statement pool(db, "SELECT " + CUSTOMER_SELECT +
                                    ", phone_key FROM customers ORDER BY created_at DESC, name LIMIT ?");
        pool.bind(1, SUGGESTION_POOL);
        const QString phone_search = key.toString();
        QList<Row> found;
        while (found.size() < limit && pool.execute_step()) {
            const bool matches =
                _full_case_fold(pool.column(1).toString()).contains(folded) ||
                _full_case_fold(pool.column(4).toString()).contains(folded) ||
                (!query_digits.isEmpty() && digits_of(pool.column(2).toString()).contains(query_digits)) ||
                (!phone_search.isEmpty() && pool.column(9).toString().contains(phone_search));
            if (matches) {
                Row row = row_from_statement(pool);
                row.remove(QStringLiteral("phone_key"));
                found.append(row);
            }
        }
        return found;
    });
}

QList<Row> recent_customer_orders(qint64 customer_id, int limit, sql::Connection* connection)
{
    return _with_connection(connection, [&](sql::Connection& db) {
        return query_rows(db,
                          "SELECT order_number, order_date, status, total FROM orders WHERE customer_id = ? "
                          "ORDER BY created_at DESC, id DESC LIMIT ?",
                          {customer_id, limit});
    });
}

QList<Row> recent_customer_documents(qint64 customer_id, int limit, sql::Connection* connection)
{
    return _with_connection(connection, [&](sql::Connection& db) {
        return query_rows(
            db,
            "SELECT ? AS document_type, order_number AS number, order_date AS document_date, status, total, "
            "created_at, id FROM orders WHERE customer_id = ? "
            "UNION ALL "
            "SELECT ? AS document_type, proposal_number AS number, proposal_date AS document_date, status, "
            "total, "
            "created_at, id FROM proposals WHERE customer_id = ? "
            "ORDER BY created_at DESC, id DESC LIMIT ?",
            {QStringLiteral("Заказ"), customer_id, QStringLiteral("КП"), customer_id, limit});
    });
}

qint64 upsert_customer(sql::Connection& connection, const Row& customer)
{
    QString name = _trimmed_text(customer.value("name"));
    if (name.isEmpty()) {
        name = QString::fromUtf8(UNNAMED_CUSTOMER);
    }
    const QString phone = _trimmed_text(customer.value("phone"));
    const QString key = phone_key(phone);
    const QString messenger = text_field(customer, "messenger");
    const QString organization = text_field(customer, "organization");
    const QString comment = text_field(customer, "comment");

    const bool with_discount = customer.contains("discount_percent");
    const QVariantList discount = {_number(customer.value("discount_percent"), 0.0),
                                   text_field(customer, "discount_note"),
                                   _flag(customer.value("discount_can_reduce_minimum"), 0)};
    const QString discount_set =
        with_discount
            ? QStringLiteral(", discount_percent = ?, discount_note = ?, discount_can_reduce_minimum = ?")
            : QString();

    // Two counters saving the same new phone: the second waits here until the first one's transaction
    // ends, then finds its row. Outside a transaction the lock would end with its own statement.
    if (!phone.isEmpty() && connection.in_transaction()) {
        sql::AdvisoryLock lock(connection, phone_lock_key(phone, key));
    }
    std::optional<qint64> id = _optional_id(customer.value("id"));
    if (id) {
        QVariantList values = {name, phone, key, messenger, organization, comment};
        if (with_discount) {
            values.append(discount);
        }
        values.append(*id);
        execute(connection,
                "UPDATE customers SET name = ?, phone = ?, phone_key = ?, messenger = ?, organization = ?, "
                "comment = ?" +
                    discount_set + " WHERE id = ?",
                values);
        return *id;
    }
    if (!phone.isEmpty()) {
        const QList<Row> existing =
            query_rows(connection, "SELECT id FROM customers WHERE " + SAME_PHONE + " ORDER BY id LIMIT 1",
                       same_phone_values(phone));
        if (!existing.isEmpty()) {
            const qint64 existing_id = existing.first().value("id").toLongLong();
            QVariantList values = {name, messenger, organization, comment};
            if (with_discount) {
                values.append(discount);
            }
            values.append(existing_id);
            execute(connection,
                    "UPDATE customers SET name = ?, messenger = ?, organization = ?, comment = ?" +
                        discount_set + " WHERE id = ?",
                    values);
            return existing_id;
        }
    }
    if (with_discount) {
        return insert_returning_id(connection,
                                   "INSERT INTO customers (name, phone, phone_key, messenger, organization, "
                                   "comment, discount_percent, discount_note, discount_can_reduce_minimum) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   QVariantList{name, phone, key, messenger, organization, comment} +
                                       discount);
    }
    return insert_returning_id(
        connection,
        "INSERT INTO customers (name, phone, phone_key, messenger, organization, comment) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {name, phone, key, messenger, organization, comment});
}

QSet<qint64> customers_with_searched_phone(const QString& search, sql::Connection* connection)
{
    const QString key = phone_search_key(search);
    if (key.isEmpty()) {
        return {};
    }
    return _with_connection(connection, [&key](sql::Connection& db) {
        // SQLite walks the index on (phone_key, id), which holds all this needs, not the table.
        sql::Statement query(db, "SELECT id FROM customers WHERE " + _contains(db, "phone_key", "?"));
        query.bind(1, key);
        QSet<qint64> ids;
        while (query.execute_step()) {
            ids.insert(query.column(0).toLongLong());
        }
        return ids;
    });
}

void _fill_missing_phone_keys(sql::Connection& connection)
{
    // Rows come without a key from older files and from programs that do not know the column.
    const QList<Row> missing =
        query_rows(connection, "SELECT id, phone FROM customers WHERE phone_key IS NULL");
    sql::Statement update(connection, "UPDATE customers SET phone_key = ? WHERE id = ?");
    for (const Row& row : missing) {
        update.bind(1, phone_key(_trimmed_text(row.value("phone"))));
        update.bind(2, row.value("id"));
        update.exec();
        update.reset();
    }
}

} // namespace database
