#include "store/defaults.h"

#include "base/app_paths.h"
#include "store/sql/statement.h"

namespace database {

namespace {

// All values are text, switches and numbers included. A default changed here reaches only
// databases that have no row for its key yet, app_version excepted.
const DefaultSetting DEFAULT_SETTINGS[] = {
    {"company_name", "Фотолаборатория"},
    {"currency", "руб."},
    {"company_logo_path", ""},
    {"company_phone", ""},
    {"company_email", ""},
    {"company_site", ""},
    {"company_social", ""},
    {"company_address", ""},
    {"company_tax_id", ""},
    {"company_legal_details", ""},
    {"order_terms", ""},
    {"blank_show_company_details", "1"},
    {"blank_show_pricing_details", "1"},
    {"blank_show_customer_comment", "1"},
    {"blank_show_item_comments", "1"},
    {"blank_show_order_terms", "1"},
    {"blank_show_order_mockups", "1"},
    {"blank_show_proposal_mockups", "1"},
    {"app_version", app_paths::APP_VERSION},
    // Added after the first release: last, so that it takes the same place in old and new files.
    {"min_artwork_dpi", "150"},
};

QString text(const char* value)
{
    return QString::fromUtf8(value);
}

// The INSERT is skipped when the key is taken; the existing row keeps whatever the user made of it.
void insert_price_rules(sql::Connection& connection)
{
    sql::Statement insert(
        connection,
        "INSERT INTO price_rules (code, name, category, value, value_type, unit, note, sort_order) "
        "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8 "
        "WHERE NOT EXISTS (SELECT 1 FROM price_rules WHERE code = ?1)");
    for (const DefaultPriceRule& rule : default_price_rules()) {
        insert.bind_values({text(rule.code), text(rule.name), text(rule.category), rule.value,
                            text(rule.value_type), text(rule.unit), text(rule.note), rule.sort_order});
        insert.exec();
        insert.reset();
    }
}

void insert_employee(sql::Connection& connection)
{
    execute(connection,
            "INSERT INTO employees (name, is_active) SELECT ?1, 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM employees WHERE name = ?1)",
            {text(DEFAULT_EMPLOYEE_NAME)});
}

void insert_settings(sql::Connection& connection)
{
    sql::Statement insert(connection, "INSERT INTO settings (key, value) SELECT ?1, ?2 "
                                      "WHERE NOT EXISTS (SELECT 1 FROM settings WHERE key = ?1)");
    for (const DefaultSetting& setting : DEFAULT_SETTINGS) {
        insert.bind_values({text(setting.key), text(setting.value)});
        insert.exec();
        insert.reset();
    }
    // Always names the version that last opened this file.
    execute(connection, "UPDATE settings SET value = ? WHERE key = ?",
            {text(app_paths::APP_VERSION), QStringLiteral("app_version")});
}

void insert_catalog_items(sql::Connection& connection)
{
    sql::Statement insert(
        connection, "INSERT INTO catalog_items (name, print_type, price_rule_code, default_surface_type, "
                    "sort_order, note, allow_multiple_zones) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7 "
                    "WHERE NOT EXISTS (SELECT 1 FROM catalog_items WHERE name = ?1)");
    for (const DefaultCatalogItem& item : default_catalog_items()) {
        const Row record = {{"name", text(item.name)},
                            {"print_type", text(item.print_type)},
                            {"price_rule_code", text(item.price_rule_code)}};
        insert.bind_values({record.value("name"), record.value("print_type"), record.value("price_rule_code"),
                            text(item.default_surface_type), item.sort_order, text(item.note),
                            _default_catalog_allow_multiple_zones(record)});
        insert.exec();
        insert.reset();
    }
}

} // namespace

std::span<const DefaultSetting> default_settings()
{
    // The span refers to the static array, so it stays valid while the program runs.
    return DEFAULT_SETTINGS;
}

void _seed_defaults(sql::Connection& connection)
{
    insert_price_rules(connection);
    insert_employee(connection);
    insert_settings(connection);
    insert_catalog_items(connection);
    _seed_starter_mockups(connection);
}

} // namespace database
