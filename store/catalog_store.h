#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <QDateTime>
#include <QString>

namespace database {

// Codes of the price rules that fixed-price catalog items keep for themselves begin with this.
inline constexpr const char* CUSTOM_PRICE_RULE_PREFIX = "catalog_custom_";

// Active items (no folders) by sort order, then name, with `price_rule_name` and
// `price_rule_value` of the linked rule (both absent when no rule has the item's code).
QList<Row> list_catalog_items(sql::Connection* connection = nullptr);
// Every folder and item: active first, top level first, folders before items, then sort order and name;
// adds `is_active` and `sort_order` to the listing above.
QList<Row> list_all_catalog_items(sql::Connection* connection = nullptr);

// Creates (no `id`) or updates a folder or an item and returns its id. A fixed-price item keeps a
// price rule of its own in "Типовые изделия". Raises on a self-parent and on a duplicate name,
// leaving nothing of the save behind.
qint64 save_catalog_item(const Row& record);
// The document lines that use the item: `kind`, `number`, `date`, `status`, `customer`;
// orders first, then proposals, each newest date first.
QList<Row> catalog_item_usage(qint64 catalog_item_id);
// Takes a backup, then deletes the entry: a folder's children move up to its parent, an item's
// document lines lose their catalog link. Returns the backup's path (empty when none was made).
QString delete_catalog_item_safely(qint64 catalog_item_id);

// The custom rule's code parts, exposed for their tests.
QString _custom_rule_slug(const QString& name);
// Local time as yyyyMMddhhmmss plus six digits of microseconds.
QString _custom_rule_stamp(const QDateTime& moment);

} // namespace database
