/*
 * Checks the conversion of a stored row into the item record that the pricing code takes. One full
 * row carries the awkward stored values and a short one leaves out optional columns; the tests
 * look at the names, defaults and flags that come out. Two of them also pass the converted item to
 * calculate_item, so the conversion is judged by the price it leads to as well.
 */
#include "pricing/item_calculation.h"
#include "pricing/item_zones.h"
#include "tests/pricing/default_price_list.h"
#include "tests/pricing/item_builders.h"

#include <gtest/gtest.h>

using namespace pricing_engine;
using pricing_test::zone;
using pricing_test::zone_list;

namespace {

// A stored-form record as the document loaders return it: item columns, the linked entry's fields and lists.
QVariantMap stored_mug_row()
{
    // Several values need work on the way: nulls, 0 and 1 as flags, an empty urgency_level next to
    // urgency 1, a calculation method padded with blanks, and a zero mockup flag beside a list
    // that has one mockup.
    return {
        {"id", 11},
        {"order_id", 3},
        {"catalog_item_id", 4},
        {"print_type", "прямая УФ"},
        {"product_source", "изделие клиента"},
        {"product_cost", QVariant()},
        {"material", "Кружка"},
        {"surface_type", "плоская"},
        {"width_mm", 60.0},
        {"height_mm", 55.0},
        {"quantity", 2},
        {"layout_count", 1},
        {"white_underbase", "нет"},
        {"varnish", "нет"},
        {"urgency", 1},
        {"artwork_prep", 0},
        {"test_print", 1},
        {"manual_discount", 0.0},
        {"manual_markup", 0.0},
        {"manual_adjustment_reason", QVariant()},
        {"urgency_level", ""},
        {"comment", QVariant()},
        {"price", 1234.5},
        {"pricing_details", "Итого по позиции: 1234.50 руб."},
        {"catalog_item_name", "Прямая УФ - кружка"},
        {"catalog_price_rule_code", "direct_product_mug"},
        {"catalog_calc_method", " Ручной расчёт "},
        {"catalog_fixed_price", QVariant()},
        {"catalog_allow_multiple_zones", 1},
        {"catalog_allow_mockup", 0},
        {"zones", zone_list({zone("Зона 1", 60, 55), zone("Зона 2", 60, 55)})},
        {"mockups", QVariantList{QVariantMap{{"zone_name", "Зона 1"}}}},
    };
}

} // namespace

TEST(RowToItem, StoredFormRecord)
{
    const ItemRecord item = _row_to_item(stored_mug_row());

    EXPECT_EQ(item.value("catalog_item_id"), QVariant(4));
    EXPECT_EQ(item.value("catalog_item"), QStringLiteral("Прямая УФ - кружка"));
    EXPECT_EQ(item.value("catalog_price_rule_code"), QStringLiteral("direct_product_mug"));
    // Blanks are trimmed and "Ручной расчёт" is replaced by "Индивидуальный расчёт", so code
    // reading the item meets one name for this method.
    EXPECT_EQ(item.value("catalog_calc_method"), QStringLiteral("Индивидуальный расчёт"));
    EXPECT_EQ(item.value("catalog_fixed_price").toDouble(), 0.0);
    // The two permission flags lose their catalog_ prefix in the item, unlike the rule code,
    // method and fixed price, which keep theirs.
    EXPECT_EQ(item.value("allow_multiple_zones"), QVariant(true));
    EXPECT_EQ(item.value("allow_mockup"), QVariant(false)); // the entry's flag wins over the list
    EXPECT_EQ(item.value("print_type"), QStringLiteral("прямая УФ"));
    EXPECT_EQ(item.value("quantity"), QVariant(2));
    EXPECT_EQ(item.value("price"), QVariant(1234.5));
    EXPECT_EQ(item.value("product_cost").toDouble(), 0.0);
    EXPECT_EQ(item.value("material"), QStringLiteral("Кружка"));
    EXPECT_EQ(item.value("material_note"), QStringLiteral("Кружка"));
    EXPECT_EQ(item.value("comment"), QString());
    EXPECT_EQ(item.value("urgency"), QVariant(true));
    EXPECT_EQ(item.value("artwork_prep"), QVariant(false));
    EXPECT_EQ(item.value("test_print"), QVariant(true));
    // The stored level is empty and the flag is 1, so the level is filled in, matching what
    // _urgency_level_from_item gives for such a record.
    EXPECT_EQ(item.value("urgency_level"), QStringLiteral("сегодня"));
    EXPECT_EQ(item.value("manual_adjustment_reason"), QString());
    EXPECT_EQ(item.value("pricing_details"), QStringLiteral("Итого по позиции: 1234.50 руб."));
    EXPECT_EQ(item.value("zones").toList().size(), 2);
    EXPECT_EQ(item.value("mockups").toList().size(), 1);
    // The keys of the stored row and its order are left out altogether, not set to null.
    EXPECT_FALSE(item.contains("id"));
    EXPECT_FALSE(item.contains("order_id"));
}

TEST(RowToItem, OldRowWithoutOptionalColumns)
{
    // An item row of an older file: no catalog join, no level, reason or details columns.
    const QVariantMap row{{"print_type", "UV DTF поштучно"},
                          {"width_mm", 40},
                          {"height_mm", 40},
                          {"quantity", 20},
                          {"urgency", 0},
                          {"material", "  "}};
    // Lacking columns turn into empty texts, a fixed price that reads as 0, false flags and, with
    // urgency 0, the level "нет". A material of two blanks becomes empty.
    const ItemRecord item = _row_to_item(row);

    EXPECT_TRUE(item.value("catalog_item_id").isNull());
    EXPECT_EQ(item.value("catalog_item"), QString());
    EXPECT_EQ(item.value("catalog_calc_method"), QString());
    EXPECT_EQ(item.value("catalog_fixed_price").toDouble(), 0.0);
    EXPECT_EQ(item.value("allow_multiple_zones"), QVariant(false));
    EXPECT_EQ(item.value("allow_mockup"), QVariant(false));
    EXPECT_EQ(item.value("urgency_level"), QStringLiteral("нет"));
    EXPECT_EQ(item.value("manual_adjustment_reason"), QString());
    EXPECT_EQ(item.value("pricing_details"), QString());
    EXPECT_EQ(item.value("material"), QString());
    EXPECT_EQ(item.value("mockups").toList(), QVariantList());
    // Not everything absent is filled in: layout_count stays missing.
    EXPECT_FALSE(item.contains("layout_count"));
    const QVariantList zones = item.value("zones").toList();
    // Without a zones list the 40 x 40 size becomes one zone under the default name. The count has
    // to stop the test before first() could meet an empty list.
    ASSERT_EQ(zones.size(), 1);
    EXPECT_EQ(zones.first().toMap().value("name"), QStringLiteral("Зона 1"));
    EXPECT_EQ(calculate_item(item, pricing_test::default_prices()).total, 1200.0); // 20 x 60
}

TEST(RowToItem, FlagsFallBackToZonesAndMockups)
{
    QVariantMap row = stored_mug_row();
    // Null and empty text both mean that the entry gives no answer, unlike the 0 in the full row,
    // which does. The lists decide then: two zones and one mockup turn both flags on.
    row["catalog_allow_multiple_zones"] = QVariant();
    row["catalog_allow_mockup"] = "";
    ItemRecord item = _row_to_item(row);
    EXPECT_EQ(item.value("allow_multiple_zones"), QVariant(true));
    EXPECT_EQ(item.value("allow_mockup"), QVariant(true));

    // One zone does not count as several, and an empty mockups list counts as none, so both flags
    // go off.
    row["zones"] = zone_list({zone("Зона 1", 60, 55)});
    row["mockups"] = QVariantList();
    item = _row_to_item(row);
    EXPECT_EQ(item.value("allow_multiple_zones"), QVariant(false));
    EXPECT_EQ(item.value("allow_mockup"), QVariant(false));
}

TEST(RowToItem, ReadBackItemIsPricedByItsRuleForTheSameAmount)
{
    // Fresh from the editor, the entry without a method of its own is priced by the guessed fixed method;
    // read back, the stored (empty) method leaves the rule to price it.
    const PriceMap prices = pricing_test::default_prices();
    const ItemRecord fresh = pricing_test::plain_item({{"catalog_price_rule_code", "direct_product_mug"},
                                                       {"catalog_calc_method", "Фиксированная цена"},
                                                       {"catalog_fixed_price", 700},
                                                       {"catalog_item_name", "Прямая УФ - кружка"}});
    // A changeable copy stands for the saved record: method and fixed price become null, and the
    // rule code is what remains to price it.
    QVariantMap stored = fresh;
    stored["catalog_calc_method"] = QVariant();
    stored["catalog_fixed_price"] = QVariant();
    const ItemRecord read_back = _row_to_item(stored);

    const ItemCalculation fresh_price = calculate_item(fresh, prices);
    const ItemCalculation read_price = calculate_item(read_back, prices);
    // Equal totals alone would not show two ways of pricing; the base lines below do, one naming
    // the fixed price and the other the price list, both at 700.00.
    EXPECT_EQ(fresh_price.total, read_price.total);
    EXPECT_TRUE(
        fresh_price.details.contains(QStringLiteral("База по фиксированной цене изделия: 700.00 руб.")));
    EXPECT_TRUE(read_price.details.contains(QStringLiteral("База по справочнику: 700.00 руб.")));
}
