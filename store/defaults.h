#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <span>

namespace database {

struct DefaultPriceRule
{
    const char* code;
    const char* name;
    const char* category;
    double value;
    const char* value_type;
    const char* unit;
    const char* note;
    int sort_order;
};

struct DefaultCatalogItem
{
    const char* name;
    const char* print_type;
    const char* price_rule_code; // empty text for items priced by area or by the sticker grid
    const char* default_surface_type;
    int sort_order;
    const char* note;
};

// A shipped product photograph with its print area; one front view, and a back view when `has_back_view`.
struct StarterMockup
{
    const char* price_rule_code;
    const char* photo_file;
    double product_width_mm;
    double product_height_mm;
    double area_x_mm;
    double area_y_mm;
    double area_width_mm;
    double area_height_mm;
    bool has_back_view;
};

struct DefaultSetting
{
    const char* key;
    const char* value;
};

inline constexpr const char* DEFAULT_EMPLOYEE_NAME = "Администратор";
inline constexpr const char* STARTER_FRONT_VIEW = "Лицевая сторона";
inline constexpr const char* STARTER_BACK_VIEW = "Оборот";
inline constexpr const char* PLACEHOLDER_ARTWORK_FILE = "your-logo.png";

std::span<const DefaultPriceRule> default_price_rules();
std::span<const DefaultCatalogItem> default_catalog_items();
std::span<const StarterMockup> starter_mockups();
// `app_version` is seeded with the program version.
std::span<const DefaultSetting> default_settings();

// The shipped folder holding the starter photographs and the placeholder artwork.
QString _shipped_mockup_dir();

// Inserts the default rows that are missing, refreshes `app_version` and the starter mockups.
void _seed_defaults(sql::Connection& connection);
// Copies the shipped photos and placeholder that are missing and gives starter items their views. On a
// server the photos are also stored in stored_files, once per database: a database that holds them is
// not given this counter's shipped ones.
void _seed_starter_mockups(sql::Connection& connection);
// 0 or 1: whether a line of this catalog entry may have several zones. Reads `name`, `print_type`,
// `price_rule_code` and `calc_method` (absent counts as empty).
int _default_catalog_allow_multiple_zones(const Row& item);
// Files top-level catalog entries into one folder per print type.
void _ensure_catalog_tree(sql::Connection& connection);

} // namespace database
