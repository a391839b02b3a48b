/*
 * Compares a document's stored prices with the current ones and marks the items that differ.
 * Totals and items go through the same money_differs, so both follow one rounding. The stored
 * price travels on the item itself: mark_price_drift puts it there, price_before_text reads it,
 * and clear_price_drift takes it off.
 */
#include "app/editor/price_drift.h"

#include "pricing/pricing_values.h"

namespace app {

bool money_differs(double stored, double current)
{
    // As shown, so that the line never reads "было 10.00, сейчас 10.00".
    return pricing_engine::_money_text(stored) != pricing_engine::_money_text(current);
}

QString price_drift_text(double stored_total, double current_total)
{
    if (!money_differs(stored_total, current_total)) {
        return {};
    }
    return QStringLiteral("Цены изменились после сохранения: было %1 руб., сейчас %2 руб.")
        .arg(pricing_engine::_money_text(stored_total), pricing_engine::_money_text(current_total));
}

int mark_price_drift(QList<pricing_engine::ItemRecord>& items, const QList<double>& stored_prices,
                     double stored_total, double current_total)
{
    // Old marks go first, so a call that finds equal totals leaves none behind.
    clear_price_drift(items);
    if (!money_differs(stored_total, current_total)) {
        return 0;
    }
    int marked = 0;
    // The shorter list sets the end: with three items and two stored prices, the third item stays
    // unmarked.
    for (qsizetype index = 0; index < items.size() && index < stored_prices.size(); ++index) {
        const double current = pricing_engine::_num(items[index].value("price"), 0.0);
        if (money_differs(stored_prices[index], current)) {
            items[index].insert(PRICE_BEFORE_REOPEN_KEY, stored_prices[index]);
            ++marked;
        }
    }
    return marked;
}

void clear_price_drift(QList<pricing_engine::ItemRecord>& items)
{
    for (pricing_engine::ItemRecord& item : items) {
        item.remove(PRICE_BEFORE_REOPEN_KEY);
    }
}

QString price_before_text(const pricing_engine::ItemRecord& item)
{
    if (!item.contains(PRICE_BEFORE_REOPEN_KEY)) {
        return {};
    }
    return QStringLiteral("было %1").arg(
        pricing_engine::_money_text(pricing_engine::_num(item.value(PRICE_BEFORE_REOPEN_KEY), 0.0)));
}

} // namespace app
