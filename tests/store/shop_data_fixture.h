#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"
#include "store/stored_files_store.h"
#include "store/table_copy.h"
#include "tests/store/store_fixture.h"

#include <QRegularExpression>
#include <QStringList>

namespace store_test {

// A row in every table of the program, with what a copy tends to lose: NULLs, fractions, numbers
// beyond a double's exact range, quotes, backslashes, line breaks and letters outside Latin, and a
// catalog entry that sits in a folder made after it (so its row refers to a larger id), with so many
// entries between them that they reach a server in different statements.
inline void fill_every_table(database::sql::Connection& db)
{
    db.exec(R"SQL(
INSERT INTO customers (id, name, phone, phone_key, messenger, organization, comment, discount_percent,
    discount_note, discount_can_reduce_minimum, created_at)
    VALUES (7, 'Анна "Кавычки" O''Брайен', '+7 900 000-00-01', '79000000001', NULL, 'ООО «Ромашка»',
            'строка 1
строка 2 \ обратная черта 😀', 12.5, NULL, 1, '2026-07-01 09:00:00');
INSERT INTO customers (id, name, discount_percent) VALUES (42, 'Борис', 0.1);
INSERT INTO employees (id, name, is_active) VALUES (30, 'Вера', 0);
INSERT INTO catalog_items (id, name, print_type, is_folder) VALUES (900, 'Папка старая', 'сувенир', 1);
INSERT INTO catalog_items (id, name, print_type, parent_id, fixed_price, calc_method)
    VALUES (901, 'Значок в папке', 'сувенир', 900, 1e-9, 'Фиксированная цена');
INSERT INTO catalog_items (id, name, print_type, is_folder) VALUES (950, 'Папка новая', 'сувенир', 1);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)
    INSERT INTO catalog_items (name, print_type, sort_order) SELECT 'Позиция ' || i, 'сувенир', i FROM n;
INSERT INTO catalog_items (id, name, print_type, is_folder) VALUES (5000, 'Папка последняя', 'сувенир', 1);
UPDATE catalog_items SET parent_id = 5000 WHERE id = 901;
UPDATE catalog_items SET parent_id = 950 WHERE name = 'Позиция 1';
INSERT INTO catalog_mockup_views (id, catalog_item_id, name, image_path, area_x_mm)
    VALUES (60, 901, 'Спереди', 'assets/mockups/products/pen.jpg', -0.75);
INSERT INTO orders (id, order_number, order_date, due_date, status, employee_id, customer_id, prepayment,
    total, comment, created_at, row_version)
    VALUES (15, 'UV-2026-0015', '01-07-2026', NULL, 'новый', 30, 7, 500, 1234.56, 'таб	внутри',
            '2026-07-01 10:00:00', 9007199254740993);
INSERT INTO order_items (id, order_id, print_type, product_source, width_mm, quantity, catalog_item_id,
    pricing_details)
    VALUES (20, 15, 'прямая УФ', 'изделие клиента', 33.333333333333336, 3, 901, '{"a": [1, 2]}');
INSERT INTO order_item_zones (id, order_item_id, name, width_mm, height_mm, sort_order)
    VALUES (21, 20, 'Лицо', 40, 30.5, 2);
INSERT INTO order_item_mockups (id, order_item_id, zone_name, view_name, product_image_path, artwork_path,
    rendered_image_path, product_width_mm, product_height_mm, area_x_mm, area_y_mm, area_width_mm,
    area_height_mm, print_x_mm, print_y_mm, print_width_mm, print_height_mm, rotation_deg)
    VALUES (22, 20, 'Лицо', 'Спереди', 'p.jpg', 'a.png', 'r.png', 100, 100, 1, 2, 3, 4, 5, 6, 7, 8, -90);
INSERT INTO order_history (id, order_id, changed_at, action, details)
    VALUES (23, 15, '2026-07-01 10:00:01', 'создан', NULL);
INSERT INTO proposals (id, proposal_number, proposal_date, status, customer_id, total, converted_order_id)
    VALUES (16, 'КП-2026-0016', '30-06-2026', 'принято', 42, 99.99, 15);
INSERT INTO proposal_items (id, proposal_id, print_type, product_source, price)
    VALUES (24, 16, 'UV DTF листом', 'наше изделие', 0.3);
INSERT INTO proposal_item_zones (id, proposal_item_id, name) VALUES (25, 24, 'Бок');
INSERT INTO proposal_item_mockups (id, proposal_item_id, zone_name, view_name, product_image_path,
    artwork_path, rendered_image_path, product_width_mm, product_height_mm, area_x_mm, area_y_mm,
    area_width_mm, area_height_mm, print_x_mm, print_y_mm, print_width_mm, print_height_mm, is_placeholder)
    VALUES (26, 24, 'Бок', 'Сбоку', 'p.jpg', '', 'r.png', 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1);
INSERT INTO settings (key, value) VALUES ('company_name', 'Тест «Лаборатория»')
    ON CONFLICT(key) DO UPDATE SET value = excluded.value;
INSERT INTO schema_migrations (version, applied_at) VALUES ('9999_test_step', '2026-07-01 08:00:00');
)SQL");
}

// The rows of dump_database without the schema lines, which are written differently by each backend,
// and without what each database keeps of its own (its files, its change numbers), which copies leave
// where they are.
inline QStringList rows_only(const QStringList& dump)
{
    QStringList rows;
    static const QRegularExpression change_seq(QStringLiteral("(; )?change_seq=[^;]*"));
    for (const QString& line : dump) {
        if (line.startsWith(QLatin1String("schema ")) ||
            database::_kept_by_each_database(line.section(QLatin1Char(':'), 0, 0))) {
            continue;
        }
        rows.append(QString(line).remove(change_seq));
    }
    return rows;
}

// The tables of the database that hold no row: a copy test whose fixture left one empty would prove
// nothing for it.
inline QStringList empty_tables(database::sql::Connection& db)
{
    QStringList empty;
    for (const QString& table : database::_database_tables(db)) {
        // Not shop data: copies leave these alone.
        if (!database::_kept_by_each_database(table) && count_rows(db, table) == 0) {
            empty.append(table);
        }
    }
    return empty;
}

} // namespace store_test
