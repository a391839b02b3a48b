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

struct PriceRuleApplyResult
{
    int updated = 0;
    // Changes left out because the rule no longer holds the values the preview read.
    int changed_since_preview = 0;
    // Whether the "before_price_import" copy exists.
    bool backup_made = false;
};

// Compares import rows with the stored rules without writing anything.
PriceRulePreview preview_price_rule_updates(const QList<Row>& rows);
// Writes previewed changes after a backup. A change whose rule no longer holds its `old_value` and
// `old_note` (another counter changed or deleted it since the preview) is left out and counted; a
// change without those keys is written as it is. An empty list returns at once without a backup.
PriceRuleApplyResult apply_price_rule_changes(const QList<Row>& changes);
// Writes import rows directly, without preview and without backup.
PriceRuleUpdateCounts update_price_rules_from_rows(const QList<Row>& rows);

} // namespace database
