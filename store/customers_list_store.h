#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <optional>

namespace database {

// One customer as the customers list shows and searches it; a missing value as empty text or 0.
struct CustomerListRow
{
    qint64 id = 0;
    QString name;
    QString phone;
    QString messenger;
    QString organization;
    QString comment;
    QString discount_note;
    double discount_percent = 0.0;
    // Lower-cased name, phone, messenger, organization, comment and discount note joined by blanks,
    // what the search looks in.
    QString search_text;
};

// Every customer ordered by name in binary collation (then by id).
QList<CustomerListRow> list_customer_rows(sql::Connection* connection = nullptr);
// The full customer record; none when no customer has this id.
std::optional<Row> get_customer(qint64 customer_id, sql::Connection* connection = nullptr);
// Writes an edited customer card (the record must hold `id` and the discount fields) in a
// transaction of its own. Throws when the customer no longer exists; nothing is written then.
void save_customer_card(const Row& customer);

} // namespace database
