#pragma once

#include "store/sql_values.h"

#include <SQLiteCpp/Database.h>

namespace database {

// id, code, name, category, value, value_type, unit and note of every rule, by sort order, then name.
QList<Row> list_price_rules_with_ids(SQLite::Database* connection = nullptr);
// Sets one rule's value and note (stored as given) in a transaction of its own. Throws when the
// rule no longer exists; nothing is written then.
void update_price_rule(qint64 rule_id, double value, const QString& note);

} // namespace database
