#include "store/migrations.h"

#include "store/database.h"

namespace database {

void _apply_migrations(SQLite::Database& connection)
{
    if (!_column_exists(connection, "order_items", "catalog_item_id")) {
        connection.exec("ALTER TABLE order_items ADD COLUMN catalog_item_id INTEGER REFERENCES catalog_items(id)");
    }
    if (!_column_exists(connection, "order_items", "pricing_details")) {
        connection.exec("ALTER TABLE order_items ADD COLUMN pricing_details TEXT");
    }
}

} // namespace database
