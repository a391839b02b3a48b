/*
 * Reads the price rules into typed rows for display and search, and saves an edited value and
 * note. The read runs on the connection handed in through _with_connection, while the save opens
 * its own and commits only once it knows that a row was updated.
 */
#include "store/price_list_store.h"

#include "store/list_reads.h"
#include "store/sql/statement.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"
#include "store/store_helpers.h"

#include <stdexcept>

namespace database {

QList<PriceRuleListRow> list_price_rule_rows(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        _count_list_read();
        sql::Statement query(db, "SELECT id, code, name, category, value, value_type, unit, note "
                                 "FROM price_rules ORDER BY sort_order, name, id");
        QList<PriceRuleListRow> rows;
        while (query.execute_step()) {
            PriceRuleListRow& row = rows.emplace_back();
            row.id = query.column(0).toLongLong();
            row.code = _cell_text(query, 1);
            row.name = _cell_text(query, 2);
            row.category = _cell_text(query, 3);
            row.value = _number(query.column(4), 0.0);
            row.value_type = _cell_text(query, 5);
            row.unit = _cell_text(query, 6);
            row.note = _cell_text(query, 7);
            // Folded to lower case once per read, so a search need not fold each row again. The
            // code is not part of it.
            row.search_text = QStringList{row.category, row.name, row.unit, row.note}.join(' ').toLower();
        }
        return rows;
    });
}

void update_price_rule(qint64 rule_id, double value, const QString& note)
{
    sql::Connection db = connect();
    sql::Transaction transaction(db);
    // A rule removed meanwhile would otherwise look saved.
    if (execute(db, "UPDATE price_rules SET value = ?, note = ? WHERE id = ?", {value, note, rule_id}) == 0) {
        // Zero updated rows means that the id is gone; the throw skips the commit.
        throw std::runtime_error("Правило прайс-листа не найдено.");
    }
    transaction.commit();
}

} // namespace database
