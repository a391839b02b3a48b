/*
 * Checks the step from priced items to an order total: summing, raising the sum to the minimum,
 * taking off the customer's percent and noting the changes in text. A one-item order at a fixed
 * price makes the subtotal equal to the number in the table, so the rows test order rules and not
 * item pricing. The order's own lines land after the item total of the last item, and a helper
 * cuts them out for comparison.
 */
#include "pricing/order_calculation.h"
#include "tests/pricing/default_price_list.h"
#include "tests/pricing/item_builders.h"

#include <gtest/gtest.h>

using namespace pricing_engine;
using pricing_test::plain_item;

namespace {

// Direct print on the shop's own blank (minimum 700) at a fixed price, no surcharges.
ItemRecord own_blank_item(double price)
{
    return plain_item({{"catalog_calc_method", "Фиксированная цена"}, {"catalog_fixed_price", price}});
}

// Takes the lines after the first one that starts with the item total, leaving out how the item
// itself was priced. When that line is absent it records a failure, as the empty list returned
// would otherwise match rows that expect no added lines.
QStringList lines_after_item_total(const ItemCalculation& calculation)
{
    for (qsizetype index = 0; index < calculation.details.size(); ++index) {
        if (calculation.details[index].startsWith(QStringLiteral("Итого по позиции: ")))
            return calculation.details.mid(index + 1);
    }
    ADD_FAILURE() << "no item total line";
    return {};
}

} // namespace

TEST(CalculateOrder, MinimumAndCustomerDiscount)
{
    struct Case
    {
        const char* name;
        double subtotal;
        // QVariant lets the rows pass numbers and typed text alike: "12,5" is read as 12.5 and
        // "abc" as no discount.
        QVariant percent;
        bool may_reduce_minimum;
        double total;
        // Amount really taken off, measured from the sum after the minimum was applied: 500 is
        // raised to 700, so 10 % gives 70 and a total of 630 when the minimum may be reduced.
        double discount;
        QStringList appended;
    };
    // 750 less 10 % would be 675; with the minimum of 700 kept, the discount shrinks to 50 and its
    // line shows that 50. A percent above 100 counts as 100, and a negative one adds no line. A
    // positive percent with nothing left to take still writes its line as -0.00, followed by the
    // one on the kept minimum.
    const Case cases[] = {
        {"minimum applied", 500, 0, false, 700, 0, {"Применена минимальная стоимость заказа: 700.00 руб."}},
        {"subtotal equal to the minimum", 700, 0, false, 700, 0, {}},
        {"discount above the minimum", 1000, 10, false, 900, 100, {"Скидка клиента 10%: -100.00 руб."}},
        {"discount stopped at the minimum",
         750,
         10,
         false,
         700,
         50,
         {"Скидка клиента 10%: -50.00 руб.", "Минимальная стоимость сохранена: 700.00 руб."}},
        {"discount may go below the minimum", 750, 10, true, 675, 75, {"Скидка клиента 10%: -75.00 руб."}},
        {"below the minimum, no discount left",
         500,
         10,
         false,
         700,
         0,
         {"Применена минимальная стоимость заказа: 700.00 руб.", "Скидка клиента 10%: -0.00 руб.",
          "Минимальная стоимость сохранена: 700.00 руб."}},
        {"below the minimum, discount off the minimum",
         500,
         10,
         true,
         630,
         70,
         {"Применена минимальная стоимость заказа: 700.00 руб.", "Скидка клиента 10%: -70.00 руб."}},
        {"150 % may reduce: everything off",
         1000,
         150,
         true,
         0,
         1000,
         {"Скидка клиента 100%: -1000.00 руб."}},
        {"150 % may not reduce: the minimum stays",
         1000,
         150,
         false,
         700,
         300,
         {"Скидка клиента 100%: -300.00 руб.", "Минимальная стоимость сохранена: 700.00 руб."}},
        {"negative discount counts as none", 1000, -5, false, 1000, 0, {}},
        {"discount typed with a comma",
         1000,
         QStringLiteral("12,5"),
         false,
         875,
         125,
         {"Скидка клиента 12.50%: -125.00 руб."}},
        {"unreadable discount counts as none", 1000, QStringLiteral("abc"), true, 1000, 0, {}},
    };
    const PriceMap prices = pricing_test::default_prices();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const DiscountedOrderCalculation order = calculate_order_with_discount(
            {own_blank_item(row.subtotal)}, prices, row.percent, row.may_reduce_minimum);
        // Has to stop the test here, since first() may not be called on an empty list.
        ASSERT_EQ(order.items.size(), 1);
        EXPECT_EQ(order.items.first().total, row.subtotal); // the item's own price never changes
        EXPECT_EQ(order.total, row.total);
        EXPECT_EQ(order.discount_amount, row.discount);
        EXPECT_EQ(lines_after_item_total(order.items.first()), row.appended);
    }
}

TEST(CalculateOrder, LinesGoOnTheLastItemOnly)
{
    const PriceMap prices = pricing_test::default_prices();
    const ItemRecord sheet =
        plain_item({{"print_type", "UV DTF листом"}, {"width_mm", 100}, {"height_mm", 100}});
    const ItemRecord custom =
        plain_item({{"material", "нестандартная ваза"}, {"width_mm", 50}, {"height_mm", 50}});
    // 700 and 1500 add up to 2200; the discount of 220 is written on the second item, while both
    // item totals stay undiscounted.
    const DiscountedOrderCalculation order = calculate_order_with_discount({sheet, custom}, prices, 10);

    ASSERT_EQ(order.items.size(), 2);
    EXPECT_EQ(order.items[0].total, 700.0);  // one A4 sheet
    EXPECT_EQ(order.items[1].total, 1500.0); // the custom product's own rule
    EXPECT_EQ(order.items[0].details.constLast(), QStringLiteral("Итого по позиции: 700.00 руб."));
    // Minimum is the larger of min_uv_dtf and min_custom_order: 2200 is above 1500, 10 % off gives 1980.
    EXPECT_EQ(order.total, 1980.0);
    EXPECT_EQ(order.discount_amount, 220.0);
    EXPECT_EQ(lines_after_item_total(order.items[1]), QStringList{"Скидка клиента 10%: -220.00 руб."});

    const DiscountedOrderCalculation small = calculate_order_with_discount({sheet, sheet}, prices);
    EXPECT_EQ(small.total, 1400.0);
    const DiscountedOrderCalculation raised =
        calculate_order_with_discount({own_blank_item(100), custom}, prices, 50);
    // 1600 at 50 % is 800, below the larger minimum of 1500, which is kept.
    EXPECT_EQ(raised.total, 1500.0);
    // Half of 1600 would be 800, but the reported discount is the distance to the kept minimum,
    // 1600 - 1500.
    EXPECT_EQ(raised.discount_amount, 100.0);
    EXPECT_EQ(
        lines_after_item_total(raised.items[1]),
        (QStringList{"Скидка клиента 50%: -100.00 руб.", "Минимальная стоимость сохранена: 1500.00 руб."}));
}

TEST(CalculateOrder, WithoutMinimumNoKeptLine)
{
    // With no minimum in the map the floor is zero, as missing prices count as 0. A 100 % discount
    // then reaches 0 even with the reduction flag false, and no kept-minimum line may appear.
    const PriceMap prices{{"direct_area_10x15", 1000}};
    const ItemRecord item = plain_item({{"width_mm", 10}, {"height_mm", 10}});
    const DiscountedOrderCalculation order = calculate_order_with_discount({item}, prices, 100, false);
    EXPECT_EQ(order.total, 0.0);
    EXPECT_EQ(order.discount_amount, 1000.0);
    EXPECT_EQ(lines_after_item_total(order.items.first()), QStringList{"Скидка клиента 100%: -1000.00 руб."});
}

TEST(CalculateOrder, EmptyOrder)
{
    // With no items there is no last item to write on, and the total stays 0 instead of being
    // raised to a minimum, whatever discount is passed.
    const DiscountedOrderCalculation order =
        calculate_order_with_discount({}, pricing_test::default_prices(), 10, true);
    EXPECT_TRUE(order.items.isEmpty());
    EXPECT_EQ(order.total, 0.0);
    EXPECT_EQ(order.discount_amount, 0.0);
    EXPECT_EQ(calculate_order({}, pricing_test::default_prices()).total, 0.0);
}

TEST(CalculateOrder, PlainOrderIsTheUndiscountedOne)
{
    const PriceMap prices = pricing_test::default_prices();
    // 450 and 100.1 make 550.1, below 700, so the minimum line is written on the second item.
    const QList<ItemRecord> items{own_blank_item(450), own_blank_item(100.1)};
    const OrderCalculation order = calculate_order(items, prices);
    const DiscountedOrderCalculation discounted = calculate_order_with_discount(items, prices);
    EXPECT_EQ(order.total, 700.0);
    ASSERT_EQ(order.items.size(), 2);
    EXPECT_EQ(order.items[1].details, discounted.items[1].details);
    EXPECT_EQ(lines_after_item_total(order.items[1]),
              QStringList{"Применена минимальная стоимость заказа: 700.00 руб."});
}
