#pragma once

#include "pricing/item_calculation.h"
#include "pricing/item_record.h"

#include <QList>
#include <QVariant>

namespace pricing_engine {

struct OrderCalculation
{
    QList<ItemCalculation> items; // in item order
    double total = 0.0;
};

struct DiscountedOrderCalculation
{
    QList<ItemCalculation> items; // in item order; the last one explains the minimum and the discount
    double total = 0.0;
    double discount_amount = 0.0; // roubles taken off by the customer discount
};

// Items priced one by one, the sum raised to the largest item minimum, then the customer discount
// (read as a number, limited to 0..100), which goes below that minimum only when allowed.
DiscountedOrderCalculation calculate_order_with_discount(const QList<ItemRecord>& items,
                                                         const PriceMap& prices,
                                                         const QVariant& customer_discount_percent = 0.0,
                                                         bool discount_can_reduce_minimum = false);
// The same without a customer discount.
OrderCalculation calculate_order(const QList<ItemRecord>& items, const PriceMap& prices);

} // namespace pricing_engine
