/*
 * Runs whole items through calculate_item and checks both the money and the Russian explanation
 * lines that go with it. The expected amounts rest on the default price list, or on a small custom
 * one where a rule has to be zero, fractional or absent. An item's price starts from a base, takes
 * percentage surcharges on that base, then adds services, product cost and manual corrections.
 * Line order is part of the contract, since several tests read a line by its index.
 */
#include "pricing/item_calculation.h"
#include "tests/pricing/default_price_list.h"
#include "tests/pricing/item_builders.h"

#include <gtest/gtest.h>

using namespace pricing_engine;
using pricing_test::plain_item;
using pricing_test::zone;
using pricing_test::zone_list;

namespace {

// The static is built on the first call and shared afterwards, so the returned reference stays
// valid for the whole run. It is const, so no test can alter prices for another.
const PriceMap& prices()
{
    static const PriceMap defaults = pricing_test::default_prices();
    return defaults;
}

// The base line is the one right after the zone lines; its position never moves.
QString base_line(const ItemCalculation& calculation, bool has_zones)
{
    // Zones add two lines, the list and the summed area, so the base moves from index 0 to index
    // 2. value() returns an empty string past the end, which fails the comparison without stopping
    // the run.
    return calculation.details.value(has_zones ? 2 : 0);
}

} // namespace

TEST(CalculateItem, MugWithTwoZonesFromAFixedPriceEntry)
{
    // The customer's own product adds 50% and the second zone adds 70%, both taken from the base
    // of 700 and not from each other: 350 + 490 = 840 in modifiers, and 700 + 840 = 1540. The area
    // is 6 x 5.5 = 33 cm² per zone, 66 in all, and has no effect on a fixed price.
    const ItemRecord mug = plain_item({
        {"catalog_item", "Прямая УФ - кружка"},
        {"catalog_price_rule_code", "direct_product_mug"},
        {"catalog_calc_method", "Фиксированная цена"},
        {"catalog_fixed_price", 700},
        {"material", "Прямая УФ - кружка"},
        {"product_source", "изделие клиента"},
        {"width_mm", 60},
        {"height_mm", 55},
        {"zones", zone_list({zone("Зона 1", 60, 55), zone("Зона 2", 60, 55)})},
    });

    const ItemCalculation calculation = calculate_item(mug, prices());

    const QStringList expected{
        "Зоны нанесения: Зона 1: 60 x 55 мм; Зона 2: 60 x 55 мм",
        "Суммарная площадь зон: 66.00 см²",
        "База по фиксированной цене изделия: 700.00 руб.",
        "Изделие клиента: +50% = 350.00 руб.",
        "Печать на второй стороне / второй зоне: +70% = 490.00 руб.",
        "Итого по позиции: 1540.00 руб.",
    };
    EXPECT_EQ(calculation.details, expected);
    EXPECT_EQ(calculation.pricing_details(), expected.join('\n'));
    EXPECT_EQ(calculation.total, 1540.0);
    EXPECT_EQ(calculation.base, 700.0);
    EXPECT_EQ(calculation.modifiers, 840.0);
    EXPECT_EQ(calculation.services, 0.0);
    EXPECT_EQ(calculation.product_cost, 0.0);
}

// The base line and the total are checked separately, because surcharges and services can change
// the total while the base stays right.
TEST(CalculateItem, BaseByMethodAndPrintType)
{
    struct Case
    {
        const char* name;
        ItemRecord item;
        const char* line;
        double total;
    };
    // Sheets are counted by dividing the total area by an A3 sheet and rounding up. Two pieces of
    // 297 x 421 mm need slightly more than two sheets, so three are charged: 3 x 1200 = 3600. The
    // price per sheet falls with the count: 1200 up to 3, 900 up to 10, 700 up to 30 and 600
    // beyond. That is why 3 and 4 sheets both cost 3600. At 29 sheets the division may land a hair
    // above 29, and a bare round-up would charge for 30.
    const auto sheet = [](double width, double height, int quantity) {
        return plain_item({{"print_type", "UV DTF листом"},
                           {"width_mm", width},
                           {"height_mm", height},
                           {"quantity", quantity}});
    };
    // A sticker takes the smallest grid size that holds it in either orientation, so 31 x 10 mm is
    // priced as 5x5. The quantity sets the price per piece: 49 stickers of 50 x 50 cost 60 each,
    // 2940 in all, while 50 of them cost 40 each, only 2000. A side of 300 mm no longer fits A4,
    // which is why 300 x 200 takes the A3 price of 1200.
    const auto sticker = [](double width, double height, int quantity) {
        return plain_item({{"print_type", "UV DTF поштучно"},
                           {"width_mm", width},
                           {"height_mm", height},
                           {"quantity", quantity}});
    };
    // Size is the same in each transfer case, so the keyword in the material alone decides the
    // price. Matching ignores letter case, a material without a keyword costs 400, and the phone
    // case keyword is tested before the complex shape one.
    const auto transfer = [](const char* material) {
        return plain_item({{"print_type", "UV DTF с переносом"},
                           {"material", material},
                           {"width_mm", 50},
                           {"height_mm", 50}});
    };
    // A product kind recognised in the material sets the price ahead of the area: a 100 x 100 mm
    // plate costs 900, although that area alone would cost 700. An empty material leaves only the
    // area to go by.
    const auto direct = [](const char* material, double width, double height) {
        return plain_item({{"material", material}, {"width_mm", width}, {"height_mm", height}});
    };
    // White underbase moves the sheet to the complex price of 1500 and adds its own 60%, so 1500 +
    // 900 = 2400.
    ItemRecord selective_white = sheet(100, 200, 5);
    selective_white["white_underbase"] = "выборочная";
    // Varnish also selects the complex price, with a 30% surcharge: 1500 + 450 = 1950.
    ItemRecord varnished_a4 = sheet(210, 297, 1);
    varnished_a4["varnish"] = "сплошной";
    // The item's own size is zero, so the area comes from the zones: two halves of 105 x 297 mm
    // make exactly one A4. The second zone still adds 70%, giving 700 + 490 = 1190.
    ItemRecord two_half_a4 = sheet(0, 0, 1);
    two_half_a4["zones"] = zone_list({zone("", 105, 297), zone("", 105, 297)});
    // The second zone would need a far larger size, but the grid looks at the first one only, so
    // the base is 90. The 70% for a second zone brings it to 153.
    ItemRecord sticker_by_first_zone = sticker(40, 40, 1);
    sticker_by_first_zone["zones"] = zone_list({zone("", 40, 40), zone("", 300, 300)});

    // Sizes sit on both sides of each limit because the upper bounds are inclusive: 150 cm² of
    // direct printing costs 700 and 151 cm² costs 1000. Large areas are charged by the square
    // metre at a falling rate, 5000 for 1 m², 4500 each for 2 or 3 and 4000 each for 12. In the
    // catalog rows an individual method ignores material and rule, a fixed price of 0 gives way to
    // the rule, and a method without a branch of its own falls through to the print type.
    const Case cases[] = {
        // UV DTF by the sheet
        {"exactly A4, one sheet", sheet(210, 297, 1), "База UV DTF листом: 700.00 руб.", 700},
        {"exactly A3, tier 1-3", sheet(297, 420, 1), "База UV DTF листом: 1200.00 руб.", 1200},
        {"just over A4 is an A3 sheet", sheet(211, 297, 1), "База UV DTF листом: 1200.00 руб.", 1200},
        {"200 cm² x 5 still one A4", sheet(100, 200, 5), "База UV DTF листом: 700.00 руб.", 700},
        {"white makes it complex", selective_white, "База UV DTF листом: 1500.00 руб.", 2400},
        {"varnish makes it complex", varnished_a4, "База UV DTF листом: 1500.00 руб.", 1950},
        {"two zones filling A4", two_half_a4, "База UV DTF листом: 700.00 руб.", 1190},
        {"3 sheets", sheet(297, 420, 3), "База UV DTF листом: 3600.00 руб.", 3600},
        {"4 sheets", sheet(297, 420, 4), "База UV DTF листом: 3600.00 руб.", 3600},
        {"10 sheets", sheet(297, 420, 10), "База UV DTF листом: 9000.00 руб.", 9000},
        {"11 sheets", sheet(297, 420, 11), "База UV DTF листом: 7700.00 руб.", 7700},
        {"29 sheets despite float noise", sheet(297, 420, 29), "База UV DTF листом: 20300.00 руб.", 20300},
        {"30 sheets", sheet(297, 420, 30), "База UV DTF листом: 21000.00 руб.", 21000},
        {"31 sheets", sheet(297, 420, 31), "База UV DTF листом: 18600.00 руб.", 18600},
        {"60 sheets stay at 31-50", sheet(297, 420, 60), "База UV DTF листом: 36000.00 руб.", 36000},
        {"part of a sheet rounds up", sheet(297, 421, 2), "База UV DTF листом: 3600.00 руб.", 3600},
        // UV DTF stickers
        {"40 x 40 x 20", sticker(40, 40, 20), "База UV DTF поштучно: 1200.00 руб.", 1200},
        {"30 x 30 is 3x3", sticker(30, 30, 9), "База UV DTF поштучно: 630.00 руб.", 630},
        {"31 x 10 is 5x5", sticker(31, 10, 10), "База UV DTF поштучно: 600.00 руб.", 600},
        {"50 x 50 x 49", sticker(50, 50, 49), "База UV DTF поштучно: 2940.00 руб.", 2940},
        {"50 x 50 x 50", sticker(50, 50, 50), "База UV DTF поштучно: 2000.00 руб.", 2000},
        {"50 x 50 x 100", sticker(50, 50, 100), "База UV DTF поштучно: 3000.00 руб.", 3000},
        {"70 x 70 is 7x7", sticker(70, 70, 1), "База UV DTF поштучно: 120.00 руб.", 120},
        {"100 x 100 is 10x10", sticker(100, 100, 1), "База UV DTF поштучно: 180.00 руб.", 180},
        {"148 x 105 is a6", sticker(105, 148, 1), "База UV DTF поштучно: 300.00 руб.", 300},
        {"150 x 100 is a5", sticker(150, 100, 1), "База UV DTF поштучно: 500.00 руб.", 500},
        {"297 x 210 is a4", sticker(297, 210, 100), "База UV DTF поштучно: 25000.00 руб.", 25000},
        {"300 x 200 falls back to A3", sticker(300, 200, 1), "База UV DTF поштучно: 1200.00 руб.", 1200},
        {"the first zone's size decides", sticker_by_first_zone, "База UV DTF поштучно: 90.00 руб.", 153},
        // UV DTF transfer
        {"phone case", transfer("Чехол iPhone"), "База UV DTF с переносом: 500.00 руб.", 500},
        {"mug has no keyword", transfer("Кружка белая"), "База UV DTF с переносом: 400.00 руб.", 400},
        {"logo", transfer("Логотип на коробку"), "База UV DTF с переносом: 200.00 руб.", 200},
        {"packaging", transfer("УПАКОВКА"), "База UV DTF с переносом: 200.00 руб.", 200},
        {"complex shape", transfer("Изделие сложной формы"), "База UV DTF с переносом: 700.00 руб.", 700},
        {"custom item", transfer("Нестандартное"), "База UV DTF с переносом: 1000.00 руб.", 1000},
        {"case before shape", transfer("чехол сложной формы"), "База UV DTF с переносом: 500.00 руб.", 500},
        // Direct UV by product kind
        {"plate A4, Cyrillic А", direct("Табличка А4", 200, 280), "База прямой УФ: 1500.00 руб.", 1500},
        {"plate a4, Latin a", direct("табличка a4", 200, 280), "База прямой УФ: 1500.00 руб.", 1500},
        {"plate A5", direct("Табличка А5", 100, 100), "База прямой УФ: 900.00 руб.", 900},
        {"plate alone", direct("табличка", 100, 100), "База прямой УФ: 900.00 руб.", 900},
        {"thermo mug is a mug", direct("термокружка", 60, 55), "База прямой УФ: 700.00 руб.", 700},
        {"thermos", direct("Термос", 60, 55), "База прямой УФ: 1000.00 руб.", 1000},
        {"power bank in Latin", direct("Powerbank", 60, 55), "База прямой УФ: 1000.00 руб.", 1000},
        {"souvenir", direct("сувенир", 20, 20), "База прямой УФ: 250.00 руб.", 250},
        // Direct UV by area
        {"150 cm²", direct("", 100, 150), "База прямой УФ: 700.00 руб.", 700},
        {"151 cm²", direct("", 100, 151), "База прямой УФ: 1000.00 руб.", 1000},
        {"exactly A5", direct("", 148, 210), "База прямой УФ: 1000.00 руб.", 1000},
        {"exactly A4", direct("", 210, 297), "База прямой УФ: 1500.00 руб.", 1500},
        {"exactly A3", direct("", 297, 420), "База прямой УФ: 2500.00 руб.", 2500},
        {"0.25 m² at the minimum", direct("", 500, 500), "База прямой УФ: 2000.00 руб.", 2000},
        {"exactly 1 m²", direct("", 1000, 1000), "База прямой УФ: 5000.00 руб.", 5000},
        {"2 m²", direct("", 2000, 1000), "База прямой УФ: 9000.00 руб.", 9000},
        {"exactly 3 m²", direct("", 3000, 1000), "База прямой УФ: 13500.00 руб.", 13500},
        {"12 m²", direct("", 4000, 3000), "База прямой УФ: 48000.00 руб.", 48000},
        {"no zone at all", direct("", 0, 0), "База прямой УФ: 700.00 руб.", 700},
        // Catalog methods
        {"individual",
         plain_item({{"catalog_calc_method", "Индивидуальный расчёт"},
                     {"artwork_prep", true},
                     {"manual_markup", 2500},
                     {"material", "кружка"}}),
         "База: индивидуальный расчёт, задайте сумму ручной надбавкой или отдельной позицией.", 2800},
        {"legacy manual name",
         plain_item(
             {{"catalog_calc_method", " Ручной расчёт "}, {"catalog_price_rule_code", "direct_product_mug"}}),
         "База: индивидуальный расчёт, задайте сумму ручной надбавкой или отдельной позицией.", 0},
        {"fixed price 0 goes to the rule",
         plain_item({{"catalog_calc_method", "Фиксированная цена"},
                     {"catalog_fixed_price", 0},
                     {"catalog_price_rule_code", "direct_product_pen"},
                     {"quantity", 3}}),
         "База по справочнику: 600.00 руб.", 600},
        {"fixed price from text",
         plain_item({{"catalog_calc_method", "Фиксированная цена"},
                     {"catalog_fixed_price", "350,5"},
                     {"quantity", 2}}),
         "База по фиксированной цене изделия: 701.00 руб.", 701},
        {"a rule beats the print type",
         plain_item({{"print_type", "UV DTF листом"},
                     {"quantity", 2},
                     {"catalog_price_rule_code", " uv_dtf_a3_standard "}}),
         "База по справочнику: 2400.00 руб.", 2400},
        {"unknown rule code is 0", plain_item({{"catalog_price_rule_code", "no_such_rule"}}),
         "База по справочнику: 0.00 руб.", 0},
        {"area method has no branch",
         plain_item({{"catalog_calc_method", "Расчёт по площади"}, {"width_mm", 100}, {"height_mm", 100}}),
         "База прямой УФ: 700.00 руб.", 700},
        {"sticker method has no branch",
         plain_item({{"catalog_calc_method", "Размерная сетка UV DTF"},
                     {"print_type", "UV DTF поштучно"},
                     {"width_mm", 40},
                     {"height_mm", 40}}),
         "База UV DTF поштучно: 90.00 руб.", 90},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ItemCalculation calculation = calculate_item(row.item, prices());
        // Without zone lines the base comes first, so its opening word tells which layout applies.
        // first() needs a non-empty list, and even an empty item produces a base and a total line.
        const bool has_zones = !calculation.details.first().startsWith(QStringLiteral("База"));
        // The row holds UTF-8 bytes with Cyrillic text, so the conversion is spelled out before
        // comparing.
        EXPECT_EQ(base_line(calculation, has_zones), QString::fromUtf8(row.line));
        EXPECT_EQ(calculation.total, row.total);
    }
}

// Switches on nearly every option at once to pin the order of the lines and the group each amount
// belongs to.
TEST(CalculateItem, EveryLineInItsPlace)
{
    // Numbers and flags are given partly as text, and the reason has spaces around it, which the
    // expected lines show trimmed. The third zone has no name, so it is numbered by its position.
    const ItemRecord item = plain_item({
        {"material", "Кружка"},
        {"zones", zone_list({zone("Перед", 80, 40), zone("Зад", 80, 40), zone("", 80, 40)})},
        {"white_underbase", "сплошная"},
        {"varnish", "объёмный"},
        {"urgency_level", "2-3 часа"},
        {"urgency", true},
        {"surface_type", "сложная"},
        {"product_cost", "150"},
        {"quantity", 5},
        {"layout_count", 2},
        {"artwork_prep", 1},
        {"test_print", "1"},
        {"manual_markup", 100},
        {"manual_discount", "50"},
        {"manual_adjustment_reason", "  постоянный клиент "},
    });

    const ItemCalculation calculation = calculate_item(item, prices());

    // Each percentage is taken from the base of 5 x 700 = 3500. The surcharges sum to 10850, and
    // the 10% quantity discount of 350 leaves 10500. Services are 100 + 300 + 500 = 900 and the
    // product costs 5 x 150 = 750, so the total is 3500 + 10500 + 900 + 750 + 100 - 50 = 15700.
    // The third zone adds no money, only the note that it is priced by hand.
    const QStringList expected{
        "Зоны нанесения: Перед: 80 x 40 мм; Зад: 80 x 40 мм; Зона 3: 80 x 40 мм",
        "Суммарная площадь зон: 96.00 см²",
        "База прямой УФ: 3500.00 руб.",
        "Белая подложка сплошная: +40% = 1400.00 руб.",
        "Объёмный лак / несколько слоёв: +100% = 3500.00 руб.",
        "Срочно в течение 2-3 часов: +50% = 1750.00 руб.",
        "Сложная поверхность: +50% = 1750.00 руб.",
        "Печать на второй стороне / второй зоне: +70% = 2450.00 руб.",
        "Скидка за тираж прямой УФ: -10% = 350.00 руб.",
        "Дополнительные макеты: 100.00 руб.",
        "Подготовка макета: 300.00 руб.",
        "Тестовое нанесение: 500.00 руб.",
        "Стоимость изделия: 750.00 руб. (150.00 руб. x 5 шт.)",
        "Ручная надбавка (постоянный клиент): +100.00 руб.",
        "Ручная скидка (постоянный клиент): -50.00 руб.",
        "Дополнительные зоны после второй: ручной расчёт.",
        "Итого по позиции: 15700.00 руб.",
    };
    EXPECT_EQ(calculation.details, expected);
    EXPECT_EQ(calculation.base, 3500.0);
    EXPECT_EQ(calculation.modifiers, 10500.0);
    EXPECT_EQ(calculation.services, 900.0);
    EXPECT_EQ(calculation.product_cost, 750.0);
    EXPECT_EQ(calculation.manual_markup, 100.0);
    EXPECT_EQ(calculation.manual_discount, 50.0);
    EXPECT_EQ(calculation.total, 15700.0);
}

TEST(CalculateItem, CountsReadFromText)
{
    struct Case
    {
        const char* name;
        QVariant quantity;
        QVariant layouts;
        double total; // pens at 200 a piece, 100 per extra layout
        const char* layouts_line;
    };
    // A count that is missing, unreadable or below one is taken as 1, and a fraction is cut off,
    // so "2,9" means two pens for 400. The first layout is included in the price, so three layouts
    // add 2 x 100.
    const Case cases[] = {
        {"quantity 0", QStringLiteral("0"), 1, 200, nullptr},
        {"quantity abc", QStringLiteral("abc"), 1, 200, nullptr},
        {"quantity missing", QVariant(), QVariant(), 200, nullptr},
        {"quantity negative", QStringLiteral("-3"), 1, 200, nullptr},
        {"quantity 2,9", QStringLiteral("2,9"), 1, 400, nullptr},
        {"three layouts", 1, QStringLiteral("3"), 400, "Дополнительные макеты: 200.00 руб."},
        {"layouts abc", 1, QStringLiteral("abc"), 200, nullptr},
        {"layouts 0", 1, 0, 200, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ItemRecord item = plain_item({{"material", "ручка"}, {"width_mm", 50}, {"height_mm", 10}});
        // Assigning an invalid QVariant keeps the key with an empty value, which differs from a
        // record that lacks the key.
        item["quantity"] = row.quantity;
        item["layout_count"] = row.layouts;
        const ItemCalculation calculation = calculate_item(item, prices());
        EXPECT_EQ(calculation.total, row.total);
        // contains compares whole lines. Where no layout line is expected the search is for a bare
        // "-", and the total shows that nothing was added.
        EXPECT_EQ(calculation.details.contains(QString::fromUtf8(row.layouts_line ? row.layouts_line : "-")),
                  row.layouts_line != nullptr);
    }
}

TEST(CalculateItem, SizesAndAmountsReadFromText)
{
    // A decimal comma and surrounding spaces are both accepted, so the size is read as exactly A4
    // and costs 700. The unreadable discount counts as zero and leaves no line, giving 700 + 10.5
    // = 710.5.
    const ItemRecord item = plain_item({{"print_type", "UV DTF листом"},
                                        {"width_mm", "210,0"},
                                        {"height_mm", " 297 "},
                                        {"manual_markup", "10,5"},
                                        {"manual_discount", "abc"}});
    const ItemCalculation calculation = calculate_item(item, prices());
    EXPECT_EQ(calculation.details.value(0), QStringLiteral("Зоны нанесения: Зона 1: 210 x 297 мм"));
    EXPECT_EQ(calculation.details.value(2), QStringLiteral("База UV DTF листом: 700.00 руб."));
    EXPECT_EQ(calculation.details.value(3), QStringLiteral("Ручная надбавка: +10.50 руб."));
    EXPECT_EQ(calculation.total, 710.5);
}

TEST(CalculateItem, NetDiscountIsShownAsZeroButCounted)
{
    // Ten pens cost 2000 and the 20% discount takes off 400. The modifiers field stops at zero
    // when the discount outweighs the surcharges, so here base plus modifiers does not equal the
    // total of 1600.
    const ItemRecord pens = plain_item({{"material", "ручка"}, {"quantity", 10}});
    const ItemCalculation calculation = calculate_item(pens, prices());
    EXPECT_EQ(calculation.base, 2000.0);
    EXPECT_EQ(calculation.modifiers, 0.0);
    EXPECT_EQ(calculation.total, 1600.0);
    EXPECT_TRUE(
        calculation.details.contains(QStringLiteral("Скидка за тираж прямой УФ: -20% = 400.00 руб.")));
}

TEST(CalculateItem, QuantityDiscountFollowsThePrintTypeNotTheBase)
{
    // A rule-priced direct item still gets the direct quantity discount; a transfer item never does.
    const ItemRecord by_rule =
        plain_item({{"catalog_price_rule_code", "direct_product_pen"}, {"quantity", 5}});
    // Five pens at 200 make 1000, less 10%.
    EXPECT_EQ(calculate_item(by_rule, prices()).total, 900.0);
    const ItemRecord transfer = plain_item({{"print_type", "UV DTF с переносом"}, {"quantity", 5}});
    // Five transfers at the default 400 keep the full price.
    EXPECT_EQ(calculate_item(transfer, prices()).total, 2000.0);
}

TEST(CalculateItem, DiscountLargerThanEverythingGivesZero)
{
    const ItemRecord item = plain_item({{"material", "кружка"}, {"manual_discount", 100000}});
    const ItemCalculation calculation = calculate_item(item, prices());
    EXPECT_EQ(calculation.total, 0.0);
    // The discount line shows the whole amount entered, not the 700 it could actually take off. It
    // is next to last because the total closes the list.
    EXPECT_EQ(calculation.details.value(calculation.details.size() - 2),
              QStringLiteral("Ручная скидка: -100000.00 руб."));
    EXPECT_EQ(calculation.details.constLast(), QStringLiteral("Итого по позиции: 0.00 руб."));
}

TEST(CalculateItem, FractionalPercentAndRounding)
{
    // A custom map replaces the default list entirely, so rules not named here have no price. The
    // surcharge is 12.5% of 10.05 = 1.25625, shown as 1.26, and the total comes to 11.31. A
    // fractional percentage is printed with two decimals, where whole ones have none.
    const PriceMap custom{{"direct_area_10x15", 10.05}, {"urgency_today_pct", 12.5}};
    // The urgency level alone brings the surcharge, since plain_item leaves the urgency flag
    // false.
    const ItemRecord item = plain_item({{"urgency_level", "сегодня"}, {"width_mm", 10}, {"height_mm", 10}});
    const ItemCalculation calculation = calculate_item(item, custom);
    EXPECT_EQ(calculation.details.value(3), QStringLiteral("Срочно сегодня: +12.50% = 1.26 руб."));
    EXPECT_EQ(calculation.total, 11.31);
}

TEST(CalculateItem, ZeroRulesFallBackAndDropLines)
{
    // A product kind whose rule is 0 is priced by area; a zero surcharge leaves no line.
    const PriceMap custom{{"direct_product_pen", 0}, {"direct_area_10x15", 120}, {"white_solid_pct", 0}};
    const ItemRecord item = plain_item(
        {{"material", "ручка"}, {"white_underbase", "сплошная"}, {"width_mm", 50}, {"height_mm", 10}});
    const ItemCalculation calculation = calculate_item(item, custom);
    // The pen covers 5 x 1 = 5 cm², which falls in the smallest area step and costs 120.
    const QStringList expected{"Зоны нанесения: Зона 1: 50 x 10 мм", "Суммарная площадь зон: 5.00 см²",
                               "База прямой УФ: 120.00 руб.", "Итого по позиции: 120.00 руб."};
    EXPECT_EQ(calculation.details, expected);
}

TEST(CalculateItem, EmptyItemAndEmptyPriceList)
{
    // A missing print type is priced as direct UV, and a rule absent from the list counts as 0.
    // Without a size no zone lines appear, so only the base and the total remain.
    const ItemCalculation calculation = calculate_item({}, {});
    const QStringList expected{"База прямой УФ: 0.00 руб.", "Итого по позиции: 0.00 руб."};
    EXPECT_EQ(calculation.details, expected);
    EXPECT_EQ(calculation.total, 0.0);
}

TEST(CalculateItem, ServiceFeesAreListedEvenWhenZero)
{
    // Neither service has a price in this list. Unlike a zero surcharge, a requested service keeps
    // its line at 0.00, so the customer's choice stays visible; a product cost of 0 leaves no
    // line.
    const PriceMap custom{{"direct_area_10x15", 100}};
    const ItemRecord item = plain_item({{"artwork_prep", true},
                                        {"test_print", true},
                                        {"width_mm", 10},
                                        {"height_mm", 10},
                                        {"product_source", "изделие наше"},
                                        {"product_cost", 0}});
    const ItemCalculation calculation = calculate_item(item, custom);
    const QStringList expected{"Зоны нанесения: Зона 1: 10 x 10 мм", "Суммарная площадь зон: 1.00 см²",
                               "База прямой УФ: 100.00 руб.",        "Подготовка макета: 0.00 руб.",
                               "Тестовое нанесение: 0.00 руб.",      "Итого по позиции: 100.00 руб."};
    EXPECT_EQ(calculation.details, expected);
}
