#pragma once

namespace store_test {

// A file as an early version wrote it: no zones, proposals or mockup tables, no discounts, no catalog
// flags or tree, and order items without cost, catalog link, details, reason or urgency level.
inline const char* const OLD_SCHEMA_SQL = R"SQL(
CREATE TABLE customers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    phone TEXT,
    messenger TEXT,
    organization TEXT,
    comment TEXT,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE employees (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    is_active INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    order_number TEXT NOT NULL UNIQUE,
    order_date TEXT NOT NULL,
    due_date TEXT,
    status TEXT NOT NULL,
    employee_id INTEGER REFERENCES employees(id),
    customer_id INTEGER NOT NULL REFERENCES customers(id),
    prepayment REAL NOT NULL DEFAULT 0,
    total REAL NOT NULL DEFAULT 0,
    comment TEXT,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE order_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    order_id INTEGER NOT NULL REFERENCES orders(id) ON DELETE CASCADE,
    print_type TEXT NOT NULL,
    product_source TEXT NOT NULL,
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
    comment TEXT,
    price REAL NOT NULL DEFAULT 0
);
CREATE TABLE price_rules (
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
CREATE TABLE settings (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key TEXT NOT NULL UNIQUE,
    value TEXT NOT NULL
);
CREATE TABLE catalog_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    print_type TEXT NOT NULL,
    price_rule_code TEXT,
    calc_method TEXT,
    fixed_price REAL,
    default_surface_type TEXT,
    is_active INTEGER NOT NULL DEFAULT 1,
    sort_order INTEGER NOT NULL DEFAULT 0,
    note TEXT
);
INSERT INTO customers (name, phone) VALUES ('Анна', '+7 900 000-00-01');
INSERT INTO orders (order_number, order_date, status, customer_id, total)
    VALUES ('UV-2026-0001', '01-07-2026', 'новый', 1, 1500);
INSERT INTO order_items (order_id, print_type, product_source, urgency) VALUES (1, 'прямая УФ', 'изделие клиента', 1);
INSERT INTO order_items (order_id, print_type, product_source, urgency) VALUES (1, 'прямая УФ', 'изделие клиента', 0);
INSERT INTO price_rules (code, name, category, value, value_type, unit, note, sort_order)
    VALUES ('min_uv_dtf', 'Минимальный заказ UV DTF', 'Минимальные стоимости', 650, 'money', 'руб', '', 10);
INSERT INTO settings (key, value) VALUES ('company_name', 'Старая лаборатория');
INSERT INTO settings (key, value) VALUES ('last_backup_at', '01-01-2026 10:00:00');
INSERT INTO catalog_items (name, print_type, price_rule_code, sort_order)
    VALUES ('Прямая УФ - кружка', 'прямая УФ', 'direct_product_mug', 40);
INSERT INTO catalog_items (name, print_type, price_rule_code, sort_order)
    VALUES ('UV DTF лист А3 стандарт', 'UV DTF листом', 'uv_dtf_a3_standard', 220);
INSERT INTO catalog_items (name, print_type, price_rule_code, sort_order)
    VALUES ('Табличка по площади', 'прямая УФ', 'direct_product_plate_a4', 95);
INSERT INTO catalog_items (name, print_type, price_rule_code, sort_order)
    VALUES ('Табличка ПО ПЛОЩАДИ', 'прямая УФ', 'direct_product_plate_a5', 96);
INSERT INTO catalog_items (name, print_type, price_rule_code, calc_method, fixed_price)
    VALUES ('Значок 300', 'сувенир', '', 'Ручной расчёт', 300);
INSERT INTO catalog_items (name, print_type, price_rule_code, calc_method, fixed_price)
    VALUES ('Значок 0', 'сувенир', '', 'Ручной расчёт', 0);
INSERT INTO catalog_items (name, print_type, price_rule_code, calc_method, fixed_price)
    VALUES ('Значок без цены', 'сувенир', '', 'Ручной расчёт', NULL);
INSERT INTO catalog_items (name, print_type, price_rule_code, calc_method, fixed_price)
    VALUES ('Значок -5', 'сувенир', '', 'Ручной расчёт', -5);
)SQL";

} // namespace store_test
