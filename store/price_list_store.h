#pragma once

#include "store/sql/connection.h"

#include <QList>
#include <QString>

namespace database {

// One price rule as the price-list tab shows and searches it; a missing value as empty text or 0.
struct PriceRuleListRow
{
    qint64 id = 0;
    QString code;
    QString name;
    QString category;
    double value = 0.0;
    QString value_type;
    QString unit;
    QString note;
    // Lower-cased category, name, unit and note joined by blanks, what the search looks in.
    QString search_text;
};

// Every rule by sort order, then name (then id).
QList<PriceRuleListRow> list_price_rule_rows(sql::Connection* connection = nullptr);
// Sets one rule's value and note (stored as given) in a transaction of its own. Throws when the
// rule no longer exists; nothing is written then.
void update_price_rule(qint64 rule_id, double value, const QString& note);

} // namespace database
