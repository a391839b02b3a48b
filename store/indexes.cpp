#include "store/indexes.h"

namespace database {

namespace {

// Foreign keys the document loaders and deletions follow, the orderings of the lists and of the
// customer suggestions, which otherwise sort the whole table on every read, and the phone keys the
// look-up of a customer by phone goes by. The reports' sums read two covering indexes instead of the
// orders and their items, whose rows are many times wider.
const char* const INDEX_SQL = R"sql(
CREATE INDEX IF NOT EXISTS idx_order_items_order ON order_items(order_id);
CREATE INDEX IF NOT EXISTS idx_order_item_zones_item ON order_item_zones(order_item_id);
CREATE INDEX IF NOT EXISTS idx_order_item_mockups_item ON order_item_mockups(order_item_id);
CREATE INDEX IF NOT EXISTS idx_order_history_order ON order_history(order_id);
CREATE INDEX IF NOT EXISTS idx_proposal_items_proposal ON proposal_items(proposal_id);
CREATE INDEX IF NOT EXISTS idx_proposal_item_zones_item ON proposal_item_zones(proposal_item_id);
CREATE INDEX IF NOT EXISTS idx_proposal_item_mockups_item ON proposal_item_mockups(proposal_item_id);
CREATE INDEX IF NOT EXISTS idx_catalog_mockup_views_item ON catalog_mockup_views(catalog_item_id);
CREATE INDEX IF NOT EXISTS idx_orders_customer ON orders(customer_id, created_at DESC, id DESC);
CREATE INDEX IF NOT EXISTS idx_orders_created ON orders(created_at DESC, id DESC);
CREATE INDEX IF NOT EXISTS idx_proposals_customer ON proposals(customer_id, created_at DESC, id DESC);
CREATE INDEX IF NOT EXISTS idx_proposals_created ON proposals(created_at DESC, id DESC);
CREATE INDEX IF NOT EXISTS idx_proposals_converted_order ON proposals(converted_order_id);
CREATE INDEX IF NOT EXISTS idx_customers_phone ON customers(phone);
CREATE INDEX IF NOT EXISTS idx_customers_phone_key ON customers(phone_key, id);
CREATE INDEX IF NOT EXISTS idx_customers_created ON customers(created_at DESC, name);
CREATE INDEX IF NOT EXISTS idx_customers_name ON customers(name, id);
CREATE INDEX IF NOT EXISTS idx_orders_report ON orders(customer_id, order_date, status, total, prepayment);
CREATE INDEX IF NOT EXISTS idx_order_items_report ON order_items(order_id, print_type, price);
)sql";

} // namespace

void _create_indexes(sql::Connection& connection)
{
    connection.exec(INDEX_SQL);
}

} // namespace database
