#pragma once

#include "pricing/item_record.h"

#include <QList>
#include <QString>

#include <utility>

// The percentage surcharges of an item, the direct-print quantity discount and the item's order minimum.
namespace pricing_engine {

// (label shown in the explanation, percent)
using Surcharge = std::pair<QString, double>;

// In table order, at most one per group, every zero percent left out. `print_type` is the one the item is
// priced as; the second-zone surcharge comes once for any `zone_count` above 1.
QList<Surcharge> _modifier_details(const ItemRecord& item, const PriceMap& prices, const QString& print_type,
                                   int zone_count = 1);
// Percent off the base of a direct UV item; 0 from 50 pieces on.
double _direct_qty_discount(const PriceMap& prices, qint64 quantity);
// The minimum order value in roubles the item imposes.
double _minimum_for_item(const ItemRecord& item, const PriceMap& prices);

// The item's trimmed `print_type`, "прямая УФ" when it has none or a blank one.
QString _item_print_type(const ItemRecord& item);

} // namespace pricing_engine
