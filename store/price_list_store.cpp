#include "store/price_list_store.h"

#include "store/store_helpers.h"

#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

namespace database {

QList<Row> list_price_rules_with_ids(SQLite::Database* connection)
{
    return _with_connection(connection, [](SQLite::Database& db) {
        return query_rows(db,
                          "SELECT id, code, name, category, value, value_type, unit, note FROM price_rules "
                          "ORDER BY sort_order, name, id");
    });
}

void update_price_rule(qint64 rule_id, double value, const QString& note)
{
    SQLite::Database db = connect();
    SQLite::Transaction transaction(db);
    // A rule removed meanwhile would otherwise look saved.
    if (execute(db, "UPDATE price_rules SET value = ?, note = ? WHERE id = ?", {value, note, rule_id}) == 0) {
        throw std::runtime_error("Правило прайс-листа не найдено.");
    }
    transaction.commit();
}

} // namespace database
