#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <QString>

#include <array>

namespace database {

// The fields of a stored mockup record, in the order of writing and of reading.
inline constexpr std::array<const char*, 19> MOCKUP_COLUMNS = {
    "zone_sort_order",     "zone_name",        "view_name",         "product_image_path", "artwork_path",
    "rendered_image_path", "product_width_mm", "product_height_mm", "area_x_mm",          "area_y_mm",
    "area_width_mm",       "area_height_mm",   "print_x_mm",        "print_y_mm",         "print_width_mm",
    "print_height_mm",     "rotation_deg",     "artwork_fit_mode",  "is_placeholder"};

// The columns holding file paths: stored in the form of base/stored_paths.h, read back absolute.
inline constexpr std::array<const char*, 3> MOCKUP_PATH_COLUMNS = {"product_image_path", "artwork_path",
                                                                   "rendered_image_path"};

// Writes the item's mockup records in list order on the caller's connection. `document_kind`
// "proposal" means proposal items; any other kind means order items. Keys outside MOCKUP_COLUMNS
// are ignored. On a server their image files go into stored_files on the same connection.
void insert_item_mockups(sql::Connection& connection, const QString& document_kind, qint64 item_id,
                         const QList<Row>& mockups);
// The item's records with exactly the MOCKUP_COLUMNS fields, by zone, then in the order written.
QList<Row> load_item_mockups(sql::Connection& connection, const QString& document_kind, qint64 item_id);

} // namespace database
