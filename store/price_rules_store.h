#pragma once

#include "pricing/item_record.h"
#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <QStringList>

namespace database {

// Every rule's code mapped to its value.
pricing_engine::PriceMap get_price_rules(sql::Connection* connection = nullptr);
// All codes by sort order, then code.
QStringList list_price_rule_codes(sql::Connection* connection = nullptr);
// code, name, category, value, value_type, unit and note of every rule, by sort order, then name.
QList<Row> list_price_rules(sql::Connection* connection = nullptr);

} // namespace database
