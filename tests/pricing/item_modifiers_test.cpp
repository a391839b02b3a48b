/*
 * Pins what the engine derives from one item record and a price map: the list of percentage
 * surcharges, the quantity discount for direct printing and the minimum charge. The surcharge
 * tests work from the default price list and compare flattened texts, so wording, percent and
 * order are checked together. The discount and minimum tests build tiny price maps whose keys hold
 * different numbers, so a wrong result shows which key was read instead.
 */
#include "pricing/item_modifiers.h"
#include "tests/pricing/default_price_list.h"
#include "tests/pricing/item_builders.h"

#include <gtest/gtest.h>

using namespace pricing_engine;
using pricing_test::plain_item;

namespace {

// Joins label and percent in list order, so two swapped surcharges fail as surely as a wrong
// number. Trailing zeros are dropped by arg: 60.0 reads 60, while 12.5 keeps its fraction.
QStringList describe(const QList<Surcharge>& surcharges)
{
    QStringList texts;
    for (const auto& [label, percent] : surcharges)
        texts.append(QStringLiteral("%1 %2").arg(label).arg(percent));
    return texts;
}

} // namespace

TEST(ItemModifiers, SurchargesInTableOrder)
{
    struct Case
    {
        const char* name;
        ItemRecord item;
        QString print_type;
        // Handed to the function apart from the item: 1 adds nothing, while 2 and 3 both add the
        // same single line of 70.
        int zones;
        QStringList expected;
    };
    const QString direct = QStringLiteral("прямая УФ");
    // The level text is looked at before the old flag: "вне очереди" with urgency 1 gives 100
    // alone, not 100 and 30. An unknown level such as "завтра" adds nothing even with the flag
    // set, although _urgency_level_from_item answers "сегодня" for that record. The
    // customer's-product surcharges replace one another: a custom product, matched in capitals
    // too, takes 100 in place of 50, and a transfer brings its own 50.
    const Case cases[] = {
        {"every group once, in order",
         plain_item({{"white_underbase", "выборочная"},
                     {"varnish", "выборочный"},
                     {"urgency_level", "сегодня"},
                     {"surface_type", "цилиндрическая"},
                     {"product_source", "изделие клиента"}}),
         direct,
         2,
         {"Белая подложка выборочная 60", "Лак выборочный 50", "Срочно сегодня 30",
          "Цилиндрическая поверхность 50", "Изделие клиента 50",
          "Печать на второй стороне / второй зоне 70"}},
        {"out of queue with the old flag too",
         plain_item({{"urgency_level", "вне очереди"}, {"urgency", 1}}),
         direct,
         1,
         {"Вне очереди / очень срочно 100"}},
        {"empty level with the old flag",
         plain_item({{"urgency_level", " "}, {"urgency", true}}),
         direct,
         1,
         {"Срочно сегодня 30"}},
        {"unknown level adds nothing even with the flag",
         plain_item({{"urgency_level", "завтра"}, {"urgency", 1}}),
         direct,
         1,
         {}},
        {"three zones, one second-zone surcharge",
         plain_item({}),
         direct,
         3,
         {"Печать на второй стороне / второй зоне 70"}},
        {"customer's custom product",
         plain_item({{"product_source", "изделие клиента"}, {"material", "НЕСТАНДАРТНАЯ ваза"}}),
         direct,
         1,
         {"Нестандартное изделие клиента 100"}},
        {"transfer onto the customer's product",
         plain_item({{"product_source", "изделие клиента"}}),
         QStringLiteral("UV DTF с переносом"),
         1,
         {"Перенос на изделие клиента 50"}},
        {"sheet for the customer gets neither",
         plain_item({{"product_source", "изделие клиента"}}),
         QStringLiteral("UV DTF листом"),
         1,
         {}},
        {"the given print type counts, not the item's",
         plain_item({{"print_type", "UV DTF листом"}, {"product_source", "изделие клиента"}}),
         direct,
         1,
         {"Изделие клиента 50"}},
        {"complex surface and solid white and varnish",
         plain_item({{"surface_type", "сложная"}, {"white_underbase", "сплошная"}, {"varnish", "сплошной"}}),
         QStringLiteral("UV DTF поштучно"),
         1,
         {"Белая подложка сплошная 40", "Лак сплошной 30", "Сложная поверхность 50"}},
    };
    const PriceMap prices = pricing_test::default_prices();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(_modifier_details(row.item, prices, row.print_type, row.zones)), row.expected);
    }
}

TEST(ItemModifiers, ZeroPercentIsLeftOut)
{
    PriceMap prices = pricing_test::default_prices();
    // Both keys are overwritten in a local copy: the 0 must drop the white line entirely, and 12.5
    // shows that fractions reach the result.
    prices["white_solid_pct"] = 0;
    prices["varnish_volume_pct"] = 12.5;
    const ItemRecord item = plain_item({{"white_underbase", "сплошная"}, {"varnish", "объёмный"}});
    EXPECT_EQ(describe(_modifier_details(item, prices, QStringLiteral("прямая УФ"))),
              QStringList{"Объёмный лак / несколько слоёв 12.5"});
}

TEST(ItemModifiers, DirectQuantityDiscountTiers)
{
    // The last tier holds 99, yet the rows for 50 and 1000 expect 0, so that key has no part in
    // the result.
    const PriceMap prices{{"direct_qty_discount_1_4", 1},
                          {"direct_qty_discount_5_9", 2},
                          {"direct_qty_discount_10_29", 3},
                          {"direct_qty_discount_30_49", 4},
                          {"direct_qty_discount_50_plus", 99}};
    // Pairs sit on both sides of the tier edges, which are inclusive: 4 still takes 1 and 5 takes
    // 2, 29 takes 3 and 30 takes 4.
    const std::pair<qint64, double> cases[] = {{1, 1},  {4, 1},  {5, 2},  {9, 2},  {10, 3},
                                               {29, 3}, {30, 4}, {49, 4}, {50, 0}, {1000, 0}};
    for (const auto& [quantity, percent] : cases) {
        SCOPED_TRACE(quantity);
        EXPECT_EQ(_direct_qty_discount(prices, quantity), percent);
    }
}

TEST(ItemModifiers, MinimumForItem)
{
    struct Case
    {
        const char* name;
        ItemRecord item;
        double expected;
    };
    const PriceMap prices{{"min_uv_dtf", 701},
                          {"min_direct_own_blank", 702},
                          {"min_direct_client_item", 703},
                          {"min_custom_order", 704}};
    // Custom material is the strongest rule, then UV DTF, then whose product it is. A customer's
    // item with "Нестандартное" therefore gives 704 and not 703, and stickers on a customer's item
    // stay at 701. An absent print type is treated as direct.
    const Case cases[] = {
        {"custom product on the customer's item",
         {{"print_type", "прямая УФ"}, {"product_source", "изделие клиента"}, {"material", "Нестандартное"}},
         704},
        {"custom word wins over UV DTF", {{"print_type", "UV DTF листом"}, {"material", "нестандарт"}}, 704},
        {"stickers whatever the source",
         {{"print_type", "UV DTF поштучно"}, {"product_source", "изделие клиента"}},
         701},
        {"transfer", {{"print_type", "UV DTF с переносом"}, {"product_source", "изделие наше"}}, 701},
        {"direct on the customer's item",
         {{"print_type", "прямая УФ"}, {"product_source", "изделие клиента"}},
         703},
        {"direct on our blank", {{"print_type", "прямая УФ"}, {"product_source", "изделие наше"}}, 702},
        {"no print type means direct", {{"product_source", "изделие наше"}}, 702},
        {"no print type, customer's item", {{"product_source", "изделие клиента"}}, 703},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(_minimum_for_item(row.item, prices), row.expected);
    }
}
