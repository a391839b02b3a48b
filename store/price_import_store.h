#pragma once

#include "store/sql_values.h"

namespace database {

// Import rows are mappings with `code`, `value` and, when the sheet has a note column, `note`.
// A price change is `code`, `name`, `old_value`, `new_value`, `old_note`, `new_note`.
struct PriceRulePreview
{
    QList<Row> changes;
    int skipped = 0;
};

struct PriceRuleUpdateCounts
{
    int updated = 0;
    int skipped = 0;
};

// Compares import rows with the stored rules without writing anything.
PriceRulePreview preview_price_rule_updates(const QList<Row>& rows);
// Writes previewed changes after a backup; returns the number of rules updated. An empty list
// returns 0 without a backup.
// `backup_made` (when given) tells whether the "before_price_import" copy exists.
int apply_price_rule_changes(const QList<Row>& changes, bool* backup_made = nullptr);
// Writes import rows directly, without preview and without backup.
PriceRuleUpdateCounts update_price_rules_from_rows(const QList<Row>& rows);

} // namespace database
