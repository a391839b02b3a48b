#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <QSet>
#include <QString>

#include <optional>

namespace database {

inline constexpr const char* UNNAMED_CUSTOMER = "Без имени";
// The customer columns every customer reader selects, in this order.
inline constexpr const char* CUSTOMER_COLUMNS =
    "id, name, phone, messenger, organization, comment, discount_percent, "
    "discount_note, discount_can_reduce_minimum";

// Customer records hold id, name, phone, messenger, organization, comment, discount_percent,
// discount_note and discount_can_reduce_minimum.

// The customer with the same phone as the trimmed phone (lowest id first): the same phone key
// (store/phone_key.h), or the same text; none for an empty phone.
std::optional<Row> find_customer_by_phone(const QString& phone, sql::Connection* connection = nullptr);
// Up to 30 customers whose name, phone or organization contains the query (SQLite LIKE: case is
// ignored for Latin letters only, and % or _ in the query act as wildcards), or whose phone key holds
// the key of a query written as a phone (phone_search_key); newest first.
QList<Row> search_customers(const QString& query, sql::Connection* connection = nullptr);
// Autocomplete over the 1000 newest customers: case-folded name or organization, the query's digits
// within the phone's digits whatever the separators, or the key of a query written as a phone within
// the phone key. Queries under 2 characters give nothing.
QList<Row> suggest_customers(const QString& query, int limit = 10, sql::Connection* connection = nullptr);
// Ids of the customers whose phone key holds the key of a search written as a phone
// (phone_search_key); none for any other search. The list searches match phones through it.
QSet<qint64> customers_with_searched_phone(const QString& search, sql::Connection* connection = nullptr);
// order_number, order_date, status and total of the customer's newest orders.
QList<Row> recent_customer_orders(qint64 customer_id, int limit = 5, sql::Connection* connection = nullptr);
// The customer's newest orders and proposals together: document_type ("Заказ" or "КП"), number,
// document_date, status, total, created_at and id.
QList<Row> recent_customer_documents(qint64 customer_id, int limit = 8,
                                     sql::Connection* connection = nullptr);
// Saves the customer on the caller's connection (never commits) and returns its id: by id when
// given, else by the same phone (as find_customer_by_phone), else as a new row. The phone is stored
// as given (trimmed) beside its key. Discount fields are written only when the record holds
// `discount_percent`.
qint64 upsert_customer(sql::Connection& connection, const Row& customer);
// Writes the phone key of every customer row that has none.
void _fill_missing_phone_keys(sql::Connection& connection);

} // namespace database
