/*
 * Pins how a catalog entry is turned into a calculation method, a permission for several print
 * zones and a fixed price. The functions take loosely typed maps, so the tables mix numbers, text,
 * NULL and absent keys to show which of these count as a value. A stated method or flag takes
 * precedence, and the print type, rule code and name fill in what is absent. The same lookups also
 * accept item records, whose keys differ from those of catalog entries.
 */
#include "pricing/catalog_method.h"
#include "pricing/item_enums.h"
#include "tests/pricing/qt_printers.h"

#include <gtest/gtest.h>

using namespace pricing_engine;

TEST(CatalogMethod, NormaliseTrimsAndMapsTheLegacyName)
{
    EXPECT_EQ(_normalize_catalog_calc_method(QStringLiteral(" Ручной расчёт ")), CALC_METHOD_MANUAL);
    EXPECT_EQ(_normalize_catalog_calc_method(QStringLiteral(" Фиксированная цена\t")), CALC_METHOD_FIXED);
    // A method name that is not recognised passes through unchanged, so a custom method survives
    // normalising.
    EXPECT_EQ(_normalize_catalog_calc_method(QStringLiteral("Своя формула")), QStringLiteral("Своя формула"));
    // Text made only of spaces trims to an empty string, the same as no method at all.
    EXPECT_EQ(_normalize_catalog_calc_method(QStringLiteral("   ")), QString());
}

// Both functions are checked on the same entry because they read the same keys but may disagree: a
// name containing "по площади" forbids several zones even where the method stays fixed or
// transfer.
TEST(CatalogMethod, GuessedMethodAndZoneRule)
{
    struct Case
    {
        const char* name;
        QVariantMap entry;
        QString method;
        bool multiple_zones;
    };
    // The method is taken from calc_method if present, otherwise a non-blank rule code means
    // fixed, otherwise the print type decides. For zones, a stored non-empty flag wins over
    // everything: 0 forbids them on a transfer that would allow them, and "1" allows them on a
    // sheet that would not. Without a flag, a direct_product_ rule permits several zones, while
    // direct_area_a4 with the same unknown method does not. The last two rows use catalog_item and
    // catalog_price_rule_code, the item record's spelling of name and price_rule_code.
    const Case cases[] = {
        {"legacy manual name",
         {{"calc_method", "Ручной расчёт"}, {"print_type", "UV DTF поштучно"}},
         CALC_METHOD_MANUAL,
         false},
        {"manual method on a direct entry",
         {{"calc_method", "Ручной расчёт"}, {"print_type", "прямая УФ"}},
         CALC_METHOD_MANUAL,
         true},
        {"price rule implies the fixed method",
         {{"name", "Прямая УФ - кружка"},
          {"print_type", "прямая УФ"},
          {"price_rule_code", "direct_product_mug"}},
         CALC_METHOD_FIXED,
         true},
        {"sheet without a rule",
         {{"name", "Лист"}, {"print_type", "UV DTF листом"}},
         CALC_METHOD_MANUAL,
         false},
        {"sheet with a rule",
         {{"print_type", "UV DTF листом"}, {"price_rule_code", "uv_dtf_a4_standard"}},
         CALC_METHOD_FIXED,
         false},
        {"by area, named so",
         {{"name", "Прямая УФ - по площади"}, {"print_type", "прямая УФ"}},
         CALC_METHOD_AREA,
         false},
        {"sticker grid", {{"print_type", "UV DTF поштучно"}}, CALC_METHOD_UV_DTF_GRID, false},
        {"transfer without rule", {{"print_type", "UV DTF с переносом"}}, CALC_METHOD_TRANSFER, true},
        {"name says by area in capitals",
         {{"name", "Табличка ПО ПЛОЩАДИ"},
          {"print_type", "прямая УФ"},
          {"calc_method", "Фиксированная цена"}},
         CALC_METHOD_FIXED,
         false},
        {"transfer named by area still by area",
         {{"name", "Перенос по площади"}, {"print_type", "UV DTF с переносом"}},
         CALC_METHOD_TRANSFER,
         false},
        {"blank rule code does not count",
         {{"print_type", "прямая УФ"}, {"price_rule_code", "  "}},
         CALC_METHOD_AREA,
         false},
        {"unknown method, direct product rule",
         {{"print_type", "прямая УФ"},
          {"calc_method", "Своя формула"},
          {"price_rule_code", "direct_product_pen"}},
         QStringLiteral("Своя формула"),
         true},
        {"unknown method, other rule",
         {{"print_type", "прямая УФ"},
          {"calc_method", "Своя формула"},
          {"price_rule_code", "direct_area_a4"}},
         QStringLiteral("Своя формула"),
         false},
        {"stored 0 wins",
         {{"print_type", "UV DTF с переносом"}, {"allow_multiple_zones", 0}},
         CALC_METHOD_TRANSFER,
         false},
        {"stored text 1 wins",
         {{"print_type", "UV DTF листом"}, {"allow_multiple_zones", "1"}},
         CALC_METHOD_MANUAL,
         true},
        {"stored word counts by its truth",
         {{"print_type", "UV DTF поштучно"}, {"allow_multiple_zones", "да"}},
         CALC_METHOD_UV_DTF_GRID,
         true},
        {"stored empty is no flag",
         {{"print_type", "UV DTF поштучно"}, {"allow_multiple_zones", ""}},
         CALC_METHOD_UV_DTF_GRID,
         false},
        {"item record: catalog keys",
         {{"catalog_item", "Кружка"},
          {"print_type", "прямая УФ"},
          {"catalog_price_rule_code", "direct_product_mug"}},
         CALC_METHOD_FIXED,
         true},
        {"item record: own flag decides",
         {{"catalog_item", "Прямая УФ - по площади"},
          {"print_type", "прямая УФ"},
          {"allow_multiple_zones", true}},
         CALC_METHOD_AREA,
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(_guess_catalog_calc_method(row.entry), row.method);
        EXPECT_EQ(_catalog_allows_multiple_zones(row.entry), row.multiple_zones);
    }
    // With no keys at all there is neither a flag nor a print type to go by, so the answers are
    // the cautious ones: one zone and manual pricing.
    EXPECT_FALSE(_catalog_allows_multiple_zones({}));
    EXPECT_EQ(_guess_catalog_calc_method({}), CALC_METHOD_MANUAL);
}

TEST(CatalogMethod, FixedPrice)
{
    struct Case
    {
        const char* name;
        QVariantMap entry;
        double expected;
    };
    // Fallback depends on whether fixed_price is present, not on whether it is usable. An empty
    // string or NULL gives way to price_rule_value, so "" with 700 yields 700. A stored 0 is a
    // real price and stays 0, and "abc" is present but unreadable, so it also gives 0 and not 700.
    const Case cases[] = {
        {"empty fixed price falls back to the rule", {{"fixed_price", ""}, {"price_rule_value", 700}}, 700},
        {"NULL fixed price falls back to the rule text",
         {{"fixed_price", QVariant()}, {"price_rule_value", "900"}},
         900},
        {"both empty", {{"fixed_price", ""}, {"price_rule_value", QVariant()}}, 0},
        {"nothing at all", {}, 0},
        {"stored 0 counts as present", {{"fixed_price", 0}, {"price_rule_value", 700}}, 0},
        {"text with a comma", {{"fixed_price", "350,5"}, {"price_rule_value", 700}}, 350.5},
        {"unreadable fixed price", {{"fixed_price", "abc"}, {"price_rule_value", 700}}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(_catalog_fixed_price(row.entry), row.expected);
    }
}
