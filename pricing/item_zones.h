#pragma once

#include "pricing/item_record.h"

#include <QList>
#include <QSet>
#include <QString>

// Zones of an item, the short size texts, and reading a stored item row back into an ItemRecord.
namespace pricing_engine {

// The item's zones: its `zones` list (entries that are not records or whose sizes are unreadable or not
// above 0 are skipped; a blank name becomes "Зона {position}"), or else one "Зона 1" from its own
// `width_mm` x `height_mm` when both are above 0. Accepts an ItemRecord, a stored-form record or a raw
// item row; the printable forms use this same rule.
QList<ZoneRecord> _zones_from_item(const ItemRecord& item);
// The pricing engine's variant: the fallback size comes from the arguments, and only a missing or empty
// name is replaced, so a name made of blanks stays as it is.
QList<ZoneRecord> _item_zones(const ItemRecord& item, double width_mm, double height_mm);

// "{name} {width} x {height} мм" for every zone, joined by "; "; empty without zones.
QString _zones_summary(const ItemRecord& item);
// The items table's size text: empty, "{width} x {height} мм" for one zone, the zones summary for several.
QString _item_size_summary(const ItemRecord& item);

// The trimmed `urgency_level` when it is a known level, else "сегодня" when the old `urgency` flag is
// set, else "нет".
QString _urgency_level_from_item(const ItemRecord& item);

// Key names of a record or database row, for columns that older databases may lack.
QSet<QString> _row_keys(const QVariantMap& row);
// A stored item row or stored-form record as the editor's ItemRecord.
ItemRecord _row_to_item(const QVariantMap& row);

} // namespace pricing_engine
