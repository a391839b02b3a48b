#pragma once

#include "pricing/item_record.h"

#include <QString>
#include <QStringList>

namespace pricing_engine {

// The price of one item and how it came about; every amount has passed the money rule.
struct ItemCalculation
{
    double base = 0.0;         // all pieces
    double product_cost = 0.0; // the shop's own product, unit cost x quantity
    double modifiers = 0.0;    // surcharges less the quantity discount; 0 when the net is negative
    double services = 0.0;     // additional layouts, artwork preparation, test print
    double manual_markup = 0.0;
    double manual_discount = 0.0;
    double total = 0.0;
    QStringList details; // explanation lines in order

    // The lines joined by a line feed, as stored in `pricing_details`.
    QString pricing_details() const { return details.join(QLatin1Char('\n')); }
};

// Base by catalog method or print type, surcharges and quantity discount on the base, services,
// product cost and manual amounts. Never fails: unreadable numbers count as 0 (1 for counts).
ItemCalculation calculate_item(const ItemRecord& item, const PriceMap& prices);

} // namespace pricing_engine
