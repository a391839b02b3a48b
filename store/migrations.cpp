#include "store/migrations.h"

#include "store/backups.h"
#include "store/database.h"
#include "store/defaults.h"
#include "store/path_migration.h"
#include "store/sql_values.h"

#include <string_view>
#include <vector>

namespace database {

namespace {

// A step that adds columns when its probe column is missing.
struct ColumnStep
{
    const char* table;
    const char* probe_column;
    const char* backup_reason; // nullptr: the step takes no copy
    std::vector<const char*> column_definitions;
    const char* version;
    void (*fill)(sql::Connection&); // data rewrite right after the columns are added, or nullptr
    bool only_when_table_exists;
};

void record_version(sql::Connection& connection, const char* version)
{
    execute(connection,
            "INSERT INTO schema_migrations (version) SELECT ?1 "
            "WHERE NOT EXISTS (SELECT 1 FROM schema_migrations WHERE version = ?1)",
            {QString::fromUtf8(version)});
}

// With the rollback journal, SQLite may spill pages of an open transaction into the main file before the
// commit, so a byte copy taken mid-transaction can hold half a change. The copy is therefore taken from a
// committed file: the work so far is committed, copied, and a new transaction carries on. Every step is
// guarded by its presence test, so a failure after such a commit leaves a file the next start completes.
void backup_before_step(sql::Connection& connection, const char* reason)
{
    // A temporary copy being brought up to date is a copy already.
    if (!_is_live_database_file(connection)) {
        return;
    }
    const bool in_transaction = connection.in_transaction();
    if (in_transaction) {
        connection.exec("COMMIT");
    }
    _copy_db_backup_file(QString::fromUtf8(reason));
    if (in_transaction) {
        connection.exec("BEGIN");
    }
}

void add_column(sql::Connection& connection, const char* table, const char* definition)
{
    // Table and column definitions are constants of this file, never outside input.
    connection.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + definition);
}

void run_column_step(sql::Connection& connection, const ColumnStep& step)
{
    if (step.only_when_table_exists && !_table_exists(connection, step.table)) {
        return;
    }
    if (_column_exists(connection, step.table, step.probe_column)) {
        return;
    }
    if (step.backup_reason != nullptr) {
        backup_before_step(connection, step.backup_reason);
    }
    for (const char* definition : step.column_definitions) {
        add_column(connection, step.table, definition);
    }
    if (step.fill != nullptr) {
        step.fill(connection);
    }
    record_version(connection, step.version);
}

void fill_allow_multiple_zones(sql::Connection& connection)
{
    // The zone rule of the seeding, evaluated by SQLite. lower() and LIKE fold Latin letters only, so the
    // name case matches "по площади" only when it is written in lower case.
    execute(connection,
            "UPDATE catalog_items SET allow_multiple_zones = CASE "
            "WHEN print_type IN (?, ?) THEN 0 "
            "WHEN calc_method IN (?, ?) THEN 0 "
            "WHEN lower(name) LIKE ? THEN 0 "
            "WHEN print_type = ? THEN 1 "
            "WHEN calc_method IN (?, ?, ?, ?) THEN 1 "
            "WHEN print_type = ? AND price_rule_code LIKE ? THEN 1 "
            "ELSE 0 END",
            {QStringLiteral("UV DTF листом"), QStringLiteral("UV DTF поштучно"),
             QStringLiteral("Расчёт по площади"), QStringLiteral("Размерная сетка UV DTF"),
             QStringLiteral("%по площади%"), QStringLiteral("UV DTF с переносом"),
             QStringLiteral("Фиксированная цена"), QStringLiteral("Перенос UV DTF по изделию"),
             QStringLiteral("Ручной расчёт"), QStringLiteral("Индивидуальный расчёт"),
             QStringLiteral("прямая УФ"), QStringLiteral("direct_product_%")});
}

void fill_urgency_level(sql::Connection& connection)
{
    execute(connection,
            "UPDATE order_items SET urgency_level = CASE WHEN urgency = 1 THEN ? ELSE ? END "
            "WHERE urgency_level IS NULL",
            {QStringLiteral("сегодня"), QStringLiteral("нет")});
}

// The older method "Ручной расчёт" meant a fixed price when one was given and a manual price otherwise.
void rewrite_legacy_manual_method(sql::Connection& connection)
{
    const QString legacy = QStringLiteral("Ручной расчёт");
    execute(connection,
            "UPDATE catalog_items SET calc_method = ? WHERE calc_method = ? AND COALESCE(fixed_price, 0) > 0",
            {QStringLiteral("Фиксированная цена"), legacy});
    execute(connection, "UPDATE catalog_items SET calc_method = ?, fixed_price = NULL WHERE calc_method = ?",
            {QStringLiteral("Индивидуальный расчёт"), legacy});
}

void add_mockup_fit_mode(sql::Connection& connection)
{
    for (const char* table : {"order_item_mockups", "proposal_item_mockups"}) {
        if (_table_exists(connection, table) && !_column_exists(connection, table, "artwork_fit_mode")) {
            backup_before_step(connection, "before_migration_mockup_artwork_fit_mode");
            add_column(connection, table, "artwork_fit_mode TEXT NOT NULL DEFAULT 'fit'");
        }
    }
    record_version(connection, "2026_07_11_mockup_artwork_fit_mode");
}

// Paths under the data root are kept relative to it, so the folder can move; older versions wrote them
// absolute. The test is on the data itself: rows an older version writes later are taken at the next start.
void make_stored_paths_relative(sql::Connection& connection)
{
    const QList<PathRewrite> rewrites = _absolute_paths_under_root(connection);
    if (rewrites.isEmpty()) {
        return;
    }
    backup_before_step(connection, "before_migration_relative_file_paths");
    _rewrite_paths(connection, rewrites);
    record_version(connection, "2026_09_15_relative_file_paths");
}

const std::vector<ColumnStep>& steps_before_method_rewrite()
{
    static const std::vector<ColumnStep> steps = {
        {"order_items",
         "product_cost",
         "before_migration_product_cost",
         {"product_cost REAL NOT NULL DEFAULT 0"},
         "2026_08_18_order_item_product_cost",
         nullptr,
         false},
        {"proposal_items",
         "product_cost",
         nullptr,
         {"product_cost REAL NOT NULL DEFAULT 0"},
         "2026_08_18_proposal_item_product_cost",
         nullptr,
         true},
        {"customers",
         "discount_percent",
         "before_migration_customer_discounts",
         {"discount_percent REAL NOT NULL DEFAULT 0", "discount_note TEXT",
          "discount_can_reduce_minimum INTEGER NOT NULL DEFAULT 0"},
         "2026_07_09_customer_discounts",
         nullptr,
         false},
        {"orders",
         "customer_discount_percent",
         nullptr,
         {"customer_discount_percent REAL NOT NULL DEFAULT 0",
          "customer_discount_amount REAL NOT NULL DEFAULT 0",
          "customer_discount_can_reduce_minimum INTEGER NOT NULL DEFAULT 0"},
         "2026_07_09_order_customer_discount_snapshot",
         nullptr,
         false},
        {"order_items",
         "catalog_item_id",
         "before_migration_catalog_item_id",
         {"catalog_item_id INTEGER REFERENCES catalog_items(id)"},
         "2026_06_27_catalog_item_id",
         nullptr,
         false},
        {"order_items",
         "pricing_details",
         nullptr,
         {"pricing_details TEXT"},
         "2026_06_27_pricing_details",
         nullptr,
         false},
        {"catalog_items",
         "calc_method",
         "before_migration_catalog_calc_method",
         {"calc_method TEXT"},
         "2026_06_27_catalog_calc_method",
         nullptr,
         false},
        {"catalog_items",
         "fixed_price",
         nullptr,
         {"fixed_price REAL"},
         "2026_06_27_catalog_fixed_price",
         nullptr,
         false},
    };
    return steps;
}

const std::vector<ColumnStep>& catalog_flag_steps()
{
    static const std::vector<ColumnStep> steps = {
        {"catalog_items",
         "allow_multiple_zones",
         "before_migration_catalog_zones",
         {"allow_multiple_zones INTEGER NOT NULL DEFAULT 0"},
         "2026_07_10_catalog_allow_multiple_zones",
         fill_allow_multiple_zones,
         false},
        {"catalog_items",
         "allow_mockup",
         "before_migration_item_mockups",
         {"allow_mockup INTEGER NOT NULL DEFAULT 0"},
         "2026_07_10_catalog_allow_mockup",
         nullptr,
         false},
        {"catalog_items",
         "parent_id",
         "before_migration_catalog_tree",
         {"parent_id INTEGER REFERENCES catalog_items(id) ON DELETE SET NULL"},
         "2026_07_14_catalog_parent_id",
         nullptr,
         false},
        {"catalog_items",
         "is_folder",
         nullptr,
         {"is_folder INTEGER NOT NULL DEFAULT 0"},
         "2026_07_14_catalog_is_folder",
         nullptr,
         false},
    };
    return steps;
}

const std::vector<ColumnStep>& item_note_steps()
{
    static const std::vector<ColumnStep> steps = {
        {"order_items",
         "manual_adjustment_reason",
         "before_migration_manual_adjustment_reason",
         {"manual_adjustment_reason TEXT"},
         "2026_06_30_manual_adjustment_reason",
         nullptr,
         false},
        {"order_items",
         "urgency_level",
         nullptr,
         {"urgency_level TEXT"},
         "2026_06_30_urgency_level",
         fill_urgency_level,
         false},
    };
    return steps;
}

} // namespace

void _apply_migrations(sql::Connection& connection)
{
    for (const ColumnStep& step : steps_before_method_rewrite()) {
        run_column_step(connection, step);
    }
    rewrite_legacy_manual_method(connection);
    for (const ColumnStep& step : catalog_flag_steps()) {
        run_column_step(connection, step);
    }
    _ensure_catalog_tree(connection);
    // The mockup tables come complete from the creation script; the record is kept for support.
    record_version(connection, "2026_07_10_item_mockups");
    add_mockup_fit_mode(connection);
    for (const ColumnStep& step : item_note_steps()) {
        run_column_step(connection, step);
    }
    // The keys themselves are written by init_db, for these rows and for any written without one.
    run_column_step(connection, {"customers",
                                 "phone_key",
                                 "before_migration_customer_phone_key",
                                 {"phone_key TEXT"},
                                 "2026_09_01_customer_phone_key",
                                 nullptr,
                                 false});
    // Two counters on one file: a save compares the version it loaded. Rows of older versions and
    // other programs start at 1, and a writer that never bumps it only hides a conflict.
    for (const char* table : {"orders", "proposals"}) {
        run_column_step(connection, {table,
                                     "row_version",
                                     nullptr,
                                     {"row_version INTEGER NOT NULL DEFAULT 1"},
                                     table == std::string_view("orders") ? "2027_01_03_order_row_version"
                                                                         : "2027_01_03_proposal_row_version",
                                     nullptr,
                                     false});
    }
    // The lists re-read only what changed since their last read (store/change_tracking.cpp keeps it).
    for (const char* table : {"orders", "customers"}) {
        run_column_step(connection, {table,
                                     "change_seq",
                                     nullptr,
                                     {"change_seq INTEGER NOT NULL DEFAULT 0"},
                                     table == std::string_view("orders") ? "2027_01_03_order_change_seq"
                                                                         : "2027_01_03_customer_change_seq",
                                     nullptr,
                                     false});
    }
    // The zones table comes from the creation script, after the copy init_db takes for it.
    record_version(connection, "2026_07_01_order_item_zones");
    make_stored_paths_relative(connection);
}

} // namespace database
