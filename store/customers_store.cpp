#include "store/customers_store.h"

#include "store/case_folding.h"
#include "store/store_helpers.h"

#include <SQLiteCpp/Statement.h>

namespace database {

namespace {

constexpr int SEARCH_LIMIT = 30;
constexpr int SUGGESTION_POOL = 1000;

const QString CUSTOMER_SELECT = QString::fromLatin1(CUSTOMER_COLUMNS);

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

QString text_field(const Row& customer, const char* key)
{
    const QVariant value = customer.value(key);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

std::optional<Row> find_customer_by_phone(const QString& phone, SQLite::Database* connection)
{
    const QString trimmed = phone.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return _with_connection(connection, [&trimmed](SQLite::Database& db) -> std::optional<Row> {
        const QList<Row> rows = query_rows(
            db, "SELECT " + CUSTOMER_SELECT + " FROM customers WHERE phone = ? ORDER BY id LIMIT 1",
            {trimmed});
        if (rows.isEmpty()) {
            return std::nullopt;
        }
        return rows.first();
    });
}

QList<Row> search_customers(const QString& query, SQLite::Database* connection)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QString pattern = '%' + trimmed + '%';
    return _with_connection(connection, [&pattern](SQLite::Database& db) {
        return query_rows(db,
                          "SELECT " + CUSTOMER_SELECT +
                              " FROM customers WHERE name LIKE ? OR phone LIKE ? OR organization LIKE ? "
                              "ORDER BY created_at DESC, name LIMIT ?",
                          {pattern, pattern, pattern, SEARCH_LIMIT});
    });
}

QList<Row> suggest_customers(const QString& query, int limit, SQLite::Database* connection)
{
    const QString trimmed = query.trimmed();
    if (trimmed.toUcs4().size() < 2 || limit <= 0) {
        return {};
    }
    const QString folded = _full_case_fold(trimmed);
    const QString query_digits = digits_of(trimmed);
    return _with_connection(connection, [&](SQLite::Database& db) {
        // Rows are built only for the hits: the walk reads the three matched columns straight
        // from the statement, which keeps a keystroke's lookup cheap.
        SQLite::Statement recent(
            db, ("SELECT " + CUSTOMER_SELECT + " FROM customers ORDER BY created_at DESC, name LIMIT ?")
                    .toStdString());
        bind_value(recent, 1, SUGGESTION_POOL);
        QList<Row> found;
        while (recent.executeStep()) {
            const auto text_of = [&recent](const char* column) {
                const SQLite::Column value = recent.getColumn(column);
                return QString::fromUtf8(value.getText(), value.getBytes());
            };
            const bool matches =
                _full_case_fold(text_of("name")).contains(folded) ||
                _full_case_fold(text_of("organization")).contains(folded) ||
                (!query_digits.isEmpty() && digits_of(text_of("phone")).contains(query_digits));
            if (matches) {
                found.append(row_from_statement(recent));
                if (found.size() >= limit) {
                    break;
                }
            }
        }
        return found;
    });
}

QList<Row> recent_customer_orders(qint64 customer_id, int limit, SQLite::Database* connection)
{
    return _with_connection(connection, [&](SQLite::Database& db) {
        return query_rows(db,
                          "SELECT order_number, order_date, status, total FROM orders WHERE customer_id = ? "
                          "ORDER BY created_at DESC, id DESC LIMIT ?",
                          {customer_id, limit});
    });
}

QList<Row> recent_customer_documents(qint64 customer_id, int limit, SQLite::Database* connection)
{
    return _with_connection(connection, [&](SQLite::Database& db) {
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

qint64 upsert_customer(SQLite::Database& connection, const Row& customer)
{
    QString name = _trimmed_text(customer.value("name"));
    if (name.isEmpty()) {
        name = QString::fromUtf8(UNNAMED_CUSTOMER);
    }
    const QString phone = _trimmed_text(customer.value("phone"));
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

    std::optional<qint64> id = _optional_id(customer.value("id"));
    if (id) {
        QVariantList values = {name, phone, messenger, organization, comment};
        if (with_discount) {
            values.append(discount);
        }
        values.append(*id);
        execute(connection,
                "UPDATE customers SET name = ?, phone = ?, messenger = ?, organization = ?, comment = ?" +
                    discount_set + " WHERE id = ?",
                values);
        return *id;
    }
    if (!phone.isEmpty()) {
        const QList<Row> existing =
            query_rows(connection, "SELECT id FROM customers WHERE phone = ? ORDER BY id LIMIT 1", {phone});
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
        execute(connection,
                "INSERT INTO customers (name, phone, messenger, organization, comment, discount_percent, "
                "discount_note, discount_can_reduce_minimum) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                QVariantList{name, phone, messenger, organization, comment} + discount);
    } else {
        execute(
            connection,
            "INSERT INTO customers (name, phone, messenger, organization, comment) VALUES (?, ?, ?, ?, ?)",
            {name, phone, messenger, organization, comment});
    }
    return connection.getLastInsertRowid();
}

} // namespace database
