/*
 * Reads, saves and deletes the views of catalog items, each with an image path, the product's size
 * and the position and size of an area. Paths are converted at this boundary: to their stored form
 * on saving and back on listing. A save writes the photo, the view and the item's mockup flag in
 * one transaction.
 */
#include "store/catalog_views_store.h"

#include "base/stored_paths.h"
#include "store/sql/transaction.h"
#include "store/store_helpers.h"
#include "store/stored_files_store.h"

#include <stdexcept>

namespace database {

namespace {

// The order must match the size columns in both statements of save_catalog_mockup_view(), since
// the values are bound by position.
const char* const SIZE_COLUMNS[] = {"product_width_mm", "product_height_mm", "area_x_mm",
                                    "area_y_mm",        "area_width_mm",     "area_height_mm"};

} // namespace

QList<Row> list_catalog_mockup_views(qint64 catalog_item_id)
{
    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    QList<Row> rows = query_rows(
        connection, "SELECT * FROM catalog_mockup_views WHERE catalog_item_id = ? ORDER BY sort_order, id",
        {catalog_item_id});
    transaction.commit();
    for (Row& row : rows) {
        // Callers get a converted path; save_catalog_mockup_view() turns it back into the stored
        // form.
        row["image_path"] = app_paths::from_stored_path(row.value("image_path").toString());
    }
    return rows;
}

qint64 save_catalog_mockup_view(const Row& record)
{
    const qint64 owner = _whole_number(record.value("catalog_item_id"), 0);
    // An absent owner also reads as 0 and is refused before a connection is opened.
    if (owner == 0) {
        throw std::runtime_error("Вид изделия не привязан к изделию справочника.");
    }
    // Only an absent or empty name gets the default; a name of blanks is trimmed to empty text.
    QString name = record.value("name").isNull() ? QString() : record.value("name").toString();
    if (name.isEmpty()) {
        name = QStringLiteral("Лицевая сторона");
    }
    name = name.trimmed();
    QVariantList values = {owner, name, app_paths::to_stored_path(_trimmed_text(record.value("image_path")))};
    for (const char* column : SIZE_COLUMNS) {
        values.append(_number(record.value(column), 0.0));
    }
    values.append(_whole_number(record.value("sort_order"), 0));

    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    // Index 2 is the image path, already in its stored form, so the photo is filed under the same
    // text that the view's row holds.
    _put_stored_file(connection, values.at(2).toString());
    const std::optional<qint64> id = _optional_id(record.value("id"));
    qint64 view_id = 0;
    if (id) {
        // The id goes last, as the eleventh value, for the WHERE clause; the INSERT uses just the
        // first ten.
        values.append(*id);
        execute(connection,
                "UPDATE catalog_mockup_views SET catalog_item_id = ?, name = ?, image_path = ?, "
                "product_width_mm = ?, "
                "product_height_mm = ?, area_x_mm = ?, area_y_mm = ?, area_width_mm = ?, area_height_mm = ?, "
                "sort_order = ? WHERE id = ?",
                values);
        view_id = *id;
    } else {
        view_id = insert_returning_id(
            connection,
            "INSERT INTO catalog_mockup_views (catalog_item_id, name, image_path, product_width_mm, "
            "product_height_mm, area_x_mm, area_y_mm, area_width_mm, area_height_mm, sort_order) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
    }
    // Runs for new and changed views alike, so the item named in the record has its flag set even
    // when an existing view moves to it.
    execute(connection, "UPDATE catalog_items SET allow_mockup = 1 WHERE id = ?", {owner});
    transaction.commit();
    return view_id;
}

void delete_catalog_mockup_view(qint64 view_id)
{
    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    execute(connection, "DELETE FROM catalog_mockup_views WHERE id = ?", {view_id});
    transaction.commit();
}

} // namespace database
