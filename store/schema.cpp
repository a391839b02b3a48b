#include "store/schema.h"

namespace database {

// The creation script. Tables that exist are left as they are: upgrades of
// older files add their missing columns in the migrations.
const char* const SCHEMA_SQL = R"SQL(
CREATE TABLE IF NOT EXISTS customers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT,
    phone_key TEXT,
    messenger TEXT,
    organization TEXT,
    comment TEXT,
    discount_percent REAL NOT NULL DEFAULT 0,
    discount_note TEXT,
    discount_can_reduce_minimum INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    change_seq INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS employees (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    is_active INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    order_number TEXT NOT NULL UNIQUE,
    order_date TEXT NOT NULL,
    due_date TEXT,
    status TEXT NOT NULL,
    employee_id INTEGER REFERENCES employees(id),
    customer_id INTEGER NOT NULL REFERENCES customers(id),
    prepayment REAL NOT NULL DEFAULT 0,
    total REAL NOT NULL DEFAULT 0,
    customer_discount_percent REAL NOT NULL DEFAULT 0,
    customer_discount_amount REAL NOT NULL DEFAULT 0,
    customer_discount_can_reduce_minimum INTEGER NOT NULL DEFAULT 0,
    comment TEXT,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    row_version INTEGER NOT NULL DEFAULT 1,
    change_seq INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS order_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    order_id INTEGER NOT NULL REFERENCES orders(id) ON DELETE CASCADE,
    print_type TEXT NOT NULL,
    product_source TEXT NOT NULL,
    product_cost REAL NOT NULL DEFAULT 0,
    material TEXT,
    surface_type TEXT,
    width_mm REAL NOT NULL DEFAULT 0,
    height_mm REAL NOT NULL DEFAULT 0,
    quantity INTEGER NOT NULL DEFAULT 1,
    layout_count INTEGER NOT NULL DEFAULT 1,
    white_underbase TEXT NOT NULL DEFAULT 'нет',
    varnish TEXT NOT NULL DEFAULT 'нет',
    urgency INTEGER NOT NULL DEFAULT 0,
    artwork_prep INTEGER NOT NULL DEFAULT 0,
    test_print INTEGER NOT NULL DEFAULT 0,
    manual_discount REAL NOT NULL DEFAULT 0,
    manual_markup REAL NOT NULL DEFAULT 0,
    manual_adjustment_reason TEXT,
    urgency_level TEXT,
    comment TEXT,
    price REAL NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS order_item_zones (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    order_item_id INTEGER NOT NULL REFERENCES order_items(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    width_mm REAL NOT NULL DEFAULT 0,
    height_mm REAL NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS proposals (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    proposal_number TEXT NOT NULL UNIQUE,
    proposal_date TEXT NOT NULL,
    valid_until TEXT,
    status TEXT NOT NULL,
    employee_id INTEGER REFERENCES employees(id),
    customer_id INTEGER NOT NULL REFERENCES customers(id),
    total REAL NOT NULL DEFAULT 0,
    customer_discount_percent REAL NOT NULL DEFAULT 0,
    customer_discount_amount REAL NOT NULL DEFAULT 0,
    customer_discount_can_reduce_minimum INTEGER NOT NULL DEFAULT 0,
    comment TEXT,
    converted_order_id INTEGER REFERENCES orders(id),
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    row_version INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS proposal_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    proposal_id INTEGER NOT NULL REFERENCES proposals(id) ON DELETE CASCADE,
    catalog_item_id INTEGER REFERENCES catalog_items(id),
    print_type TEXT NOT NULL,
    product_source TEXT NOT NULL,
    product_cost REAL NOT NULL DEFAULT 0,
    material TEXT,
    surface_type TEXT,
    width_mm REAL NOT NULL DEFAULT 0,
    height_mm REAL NOT NULL DEFAULT 0,
    quantity INTEGER NOT NULL DEFAULT 1,
    layout_count INTEGER NOT NULL DEFAULT 1,
    white_underbase TEXT NOT NULL DEFAULT 'нет',
    varnish TEXT NOT NULL DEFAULT 'нет',
    urgency INTEGER NOT NULL DEFAULT 0,
    artwork_prep INTEGER NOT NULL DEFAULT 0,
    test_print INTEGER NOT NULL DEFAULT 0,
    manual_discount REAL NOT NULL DEFAULT 0,
    manual_markup REAL NOT NULL DEFAULT 0,
    manual_adjustment_reason TEXT,
    urgency_level TEXT,
    comment TEXT,
    price REAL NOT NULL DEFAULT 0,
    pricing_details TEXT
);
CREATE TABLE IF NOT EXISTS proposal_item_zones (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    proposal_item_id INTEGER NOT NULL REFERENCES proposal_items(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    width_mm REAL NOT NULL DEFAULT 0,
    height_mm REAL NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS price_rules (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    category TEXT NOT NULL,
    value REAL NOT NULL,
    value_type TEXT NOT NULL,
    unit TEXT,
    note TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS settings (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key TEXT NOT NULL UNIQUE,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS schema_migrations (
    version TEXT NOT NULL PRIMARY KEY,
    applied_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS stored_files (
    path TEXT NOT NULL PRIMARY KEY,
    sha256 TEXT NOT NULL,
    size INTEGER NOT NULL,
    bytes BLOB NOT NULL,
    stored_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS catalog_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    parent_id INTEGER REFERENCES catalog_items(id) ON DELETE SET NULL,
    is_folder INTEGER NOT NULL DEFAULT 0,
    print_type TEXT NOT NULL,
    price_rule_code TEXT,
    calc_method TEXT,
    fixed_price REAL,
    default_surface_type TEXT,
    is_active INTEGER NOT NULL DEFAULT 1,
    allow_multiple_zones INTEGER NOT NULL DEFAULT 0,
    allow_mockup INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0,
    note TEXT
);
CREATE TABLE IF NOT EXISTS catalog_mockup_views (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    catalog_item_id INTEGER NOT NULL REFERENCES catalog_items(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    image_path TEXT NOT NULL,
    product_width_mm REAL NOT NULL DEFAULT 100,
    product_height_mm REAL NOT NULL DEFAULT 100,
    area_x_mm REAL NOT NULL DEFAULT 0,
    area_y_mm REAL NOT NULL DEFAULT 0,
    area_width_mm REAL NOT NULL DEFAULT 100,
    area_height_mm REAL NOT NULL DEFAULT 100,
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS order_item_mockups (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    order_item_id INTEGER NOT NULL REFERENCES order_items(id) ON DELETE CASCADE,
    zone_sort_order INTEGER NOT NULL DEFAULT 1,
    zone_name TEXT NOT NULL,
    view_name TEXT NOT NULL,
    product_image_path TEXT NOT NULL,
    artwork_path TEXT NOT NULL,
    rendered_image_path TEXT NOT NULL,
    product_width_mm REAL NOT NULL,
    product_height_mm REAL NOT NULL,
    area_x_mm REAL NOT NULL,
    area_y_mm REAL NOT NULL,
    area_width_mm REAL NOT NULL,
    area_height_mm REAL NOT NULL,
    print_x_mm REAL NOT NULL,
    print_y_mm REAL NOT NULL,
    print_width_mm REAL NOT NULL,
    print_height_mm REAL NOT NULL,
    rotation_deg REAL NOT NULL DEFAULT 0,
    artwork_fit_mode TEXT NOT NULL DEFAULT 'fit',
    is_placeholder INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS proposal_item_mockups (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    proposal_item_id INTEGER NOT NULL REFERENCES proposal_items(id) ON DELETE CASCADE,
    zone_sort_order INTEGER NOT NULL DEFAULT 1,
    zone_name TEXT NOT NULL,
    view_name TEXT NOT NULL,
    product_image_path TEXT NOT NULL,
    artwork_path TEXT NOT NULL,
    rendered_image_path TEXT NOT NULL,
    product_width_mm REAL NOT NULL,
    product_height_mm REAL NOT NULL,
    area_x_mm REAL NOT NULL,
    area_y_mm REAL NOT NULL,
    area_width_mm REAL NOT NULL,
    area_height_mm REAL NOT NULL,
    print_x_mm REAL NOT NULL,
    print_y_mm REAL NOT NULL,
    print_width_mm REAL NOT NULL,
    print_height_mm REAL NOT NULL,
    rotation_deg REAL NOT NULL DEFAULT 0,
    artwork_fit_mode TEXT NOT NULL DEFAULT 'fit',
    is_placeholder INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS order_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    order_id INTEGER NOT NULL REFERENCES orders(id) ON DELETE CASCADE,
    changed_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    action TEXT NOT NULL,
    details TEXT
);
)SQL";

} // namespace database
