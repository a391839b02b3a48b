#pragma once

#include "store/sql_values.h"

namespace database {

// The product photographs (views) of a catalog item, all columns, by sort order, then id.
QList<Row> list_catalog_mockup_views(qint64 catalog_item_id);
// Creates (no `id`) or updates one view, marks its item as having mockups, returns the view's id. On a
// server its photo goes into stored_files in the same transaction.
qint64 save_catalog_mockup_view(const Row& record);
// Deletes one view; the item's `allow_mockup` stays as it was.
void delete_catalog_mockup_view(qint64 view_id);

} // namespace database
