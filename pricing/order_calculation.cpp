/*
 * Prices a whole order: items are calculated one by one, their totals summed, the sum raised to
 * the order minimum and the customer discount applied last. These order-level steps leave the item
 * totals alone and only add text lines to the last item's details. The call without a discount
 * runs the same path and drops the discount amount.
 */
#include "pricing/order_calculation.h"

#include "pricing/item_modifiers.h"
#include "pricing/pricing_values.h"

#include <algorithm>

namespace pricing_engine {

DiscountedOrderCalculation calculate_order_with_discount(const QList<ItemRecord>& items,
                                                         const PriceMap& prices,
                                                         const QVariant& customer_discount_percent,
                                                         bool discount_can_reduce_minimum)
{
    DiscountedOrderCalculation order;
    double subtotal = 0.0;
    double minimum = 0.0;
    for (const ItemRecord& item : items) {
        order.items.append(calculate_item(item, prices));
        subtotal += order.items.constLast().total;
        // Minimums are not added up: items imposing 500 and 800 give an order minimum of 800.
        minimum = std::max(minimum, _minimum_for_item(item, prices));
    }
    const double base_total = _money(std::max(subtotal, minimum));
    const double percent = std::clamp(_num(customer_discount_percent), 0.0, 100.0);
    order.total = base_total;
    // Must come before last() below, which needs a nonempty list; an empty order totals 0.
    if (order.items.isEmpty())
        return order;

    // Item prices stay as they are; the last item's explanation accounts for the difference.
    QStringList& lines = order.items.last().details;
    if (minimum > subtotal)
        lines.append(
            QStringLiteral("Применена минимальная стоимость заказа: %1 руб.").arg(_money_text(minimum)));
    if (percent != 0.0) {
        if (discount_can_reduce_minimum) {
            // The discount is taken from the already raised total: subtotal 300, minimum 500 and
            // 10% give 450.
            const double discounted = _money(base_total * (100.0 - percent) / 100.0);
            order.discount_amount = _money(base_total - discounted);
            order.total = discounted;
        } else {
            // The discount is taken from the subtotal and the minimum is applied again: subtotal
            // 1000, minimum 950 and 10% give 900, raised to 950, so the amount taken off is 50.
            const double discounted_subtotal = _money(subtotal * (100.0 - percent) / 100.0);
            order.total = _money(std::max(discounted_subtotal, minimum));
            order.discount_amount = _money(base_total - order.total);
        }
        lines.append(QStringLiteral("Скидка клиента %1%: -%2 руб.")
                         .arg(_format_pct(percent), _money_text(order.discount_amount)));
        if (!discount_can_reduce_minimum && minimum != 0.0 && order.total <= minimum)
            lines.append(
                QStringLiteral("Минимальная стоимость сохранена: %1 руб.").arg(_money_text(minimum)));
    }
    return order;
}

OrderCalculation calculate_order(const QList<ItemRecord>& items, const PriceMap& prices)
{
    DiscountedOrderCalculation order = calculate_order_with_discount(items, prices);
    return {std::move(order.items), order.total};
}

} // namespace pricing_engine
