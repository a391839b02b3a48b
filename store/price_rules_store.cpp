/*
 * Reads the price rules in three shapes: a map from code to value, an ordered list of codes, and
 * rows with the descriptive columns. Each read runs through _with_connection, so a caller can pass
 * a connection it already holds.
 */
#include "store/price_rules_store.h"

#include "store/store_helpers.h"

namespace database {

pricing_engine::PriceMap get_price_rules(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        pricing_engine::PriceMap prices;
        for (const Row& row : query_rows(db, "SELECT code, value FROM price_rules")) {
            prices.insert(row.value("code").toString(), row.value("value").toDouble());
        }
        return prices;
    });
}

QStringList list_price_rule_codes(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        QStringList codes;
        for (const Row& row : query_rows(db, "SELECT code FROM price_rules ORDER BY sort_order, code")) {
            codes.append(row.value("code").toString());
        }
        return codes;
    });
}

QList<Row> list_price_rules(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        return query_rows(db, "SELECT code, name, category, value, value_type, unit, note FROM price_rules "
                              "ORDER BY sort_order, name");
    });
}

} // namespace database
