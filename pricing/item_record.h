#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Records travel as open key/value records: the editor, the store, the engine and the
// forms all add and read keys by the names the stored columns use.
namespace pricing_engine {

// One line item; keys as in the stored item columns plus `zones`, `mockups` and the catalog keys.
using ItemRecord = QVariantMap;
// One print zone: `name`, `width_mm`, `height_mm`.
using ZoneRecord = QVariantMap;
// Price-rule code -> value; a missing code counts as 0.
using PriceMap = QHash<QString, double>;

} // namespace pricing_engine
