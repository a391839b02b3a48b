/*
 * Turns loosely typed item data into print zones, short size texts and an editor record. Both
 * public zone readers share one collector, which filters the stored list and falls back to a
 * single zone built from a given size. The size texts and the row conversion start from the same
 * reader, so the table and the editor agree on which zones an item has. The row conversion also
 * fills many missing or blank columns with defaults, which lets rows without those columns load.
 */
#include "pricing/item_zones.h"

#include "pricing/catalog_method.h"
#include "pricing/item_enums.h"
#include "pricing/pricing_values.h"

#include <QStringList>

#include <cmath>

namespace pricing_engine {

namespace {

// Decides whether a name loses its surrounding blanks before the test for an empty name.
enum class ZoneNames
{
    Trimmed,
    AsGiven,
};

// Accepts a QVariantList as well as a typed QList<QVariantMap>, whose entries are wrapped one by
// one. `is_list` tells an empty list from a value of another type, since both return an empty
// result.
QVariantList as_list(const QVariant& value, bool* is_list)
{
    *is_list = true;
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.typeId() == qMetaTypeId<QList<QVariantMap>>()) {
        QVariantList list;
        for (const QVariantMap& entry : value.value<QList<QVariantMap>>())
            list.append(entry);
        return list;
    }
    *is_list = false;
    return {};
}

bool is_record(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

ZoneRecord make_zone(const QString& name, double width_mm, double height_mm)
{
    return ZoneRecord{{QStringLiteral("name"), name},
                      {QStringLiteral("width_mm"), width_mm},
                      {QStringLiteral("height_mm"), height_mm}};
}

// A size that is missing, empty, unreadable or not above 0 rules the zone out, so these cases need
// no separate treatment.
bool positive_size(const QVariant& value, double* size)
{
    *size = _num(value, std::nan(""));
    // NaN compares false with everything, so an unreadable value fails this test just as 0 does.
    return *size > 0.0;
}

QList<ZoneRecord> collect_zones(const ItemRecord& item, double fallback_width, double fallback_height,
                                ZoneNames names)
{
    QList<ZoneRecord> zones;
    bool is_list = false;
    const QVariantList entries = as_list(item.value(QStringLiteral("zones")), &is_list);
    int position = 0;
    for (const QVariant& entry_value : entries) {
        // Counted before the filters, so a default name keeps the entry's place in the stored
        // list: when the first of two entries is skipped, an unnamed second one is still "Зона 2".
        ++position;
        if (!is_record(entry_value))
            continue;
        const QVariantMap entry = entry_value.toMap();
        double width = 0.0;
        double height = 0.0;
        if (!positive_size(entry.value(QStringLiteral("width_mm")), &width) ||
            !positive_size(entry.value(QStringLiteral("height_mm")), &height))
            continue;
        QString name = _text(entry.value(QStringLiteral("name")));
        if (names == ZoneNames::Trimmed)
            name = name.trimmed();
        if (name.isEmpty())
            name = QStringLiteral("Зона %1").arg(position);
        zones.append(make_zone(name, width, height));
    }
    // Also applies when the list had entries but all of them were skipped. If either fallback size
    // is not above 0, the item has no zones and the result is empty.
    if (zones.isEmpty() && fallback_width > 0.0 && fallback_height > 0.0)
        zones.append(make_zone(QStringLiteral("Зона 1"), fallback_width, fallback_height));
    return zones;
}

QString zone_size_text(const ZoneRecord& zone)
{
    return QStringLiteral("%1 x %2 мм")
        .arg(_size_text(zone.value(QStringLiteral("width_mm")).toDouble()),
             _size_text(zone.value(QStringLiteral("height_mm")).toDouble()));
}

QString stored_text(const QVariantMap& row, const QString& key)
{
    // Text made only of blanks becomes empty, but other text is returned untrimmed.
    const QVariant value = row.value(key);
    return _is_empty_value(value) ? QString() : value.toString();
}

} // namespace

QList<ZoneRecord> _zones_from_item(const ItemRecord& item)
{
    // An unreadable size becomes 0 in _num, which switches the fallback zone off.
    return collect_zones(item, _num(item.value(QStringLiteral("width_mm"))),
                         _num(item.value(QStringLiteral("height_mm"))), ZoneNames::Trimmed);
}

QList<ZoneRecord> _item_zones(const ItemRecord& item, double width_mm, double height_mm)
{
    return collect_zones(item, width_mm, height_mm, ZoneNames::AsGiven);
}

QString _zones_summary(const ItemRecord& item)
{
    QStringList parts;
    for (const ZoneRecord& zone : _zones_from_item(item))
        parts.append(zone.value(QStringLiteral("name")).toString() + QLatin1Char(' ') + zone_size_text(zone));
    return parts.join(QStringLiteral("; "));
}

QString _item_size_summary(const ItemRecord& item)
{
    const QList<ZoneRecord> zones = _zones_from_item(item);
    if (zones.isEmpty())
        return QString();
    // A single zone is shown without its name; with several, the names are needed to tell the
    // sizes apart.
    if (zones.size() == 1)
        return zone_size_text(zones.first());
    return _zones_summary(item);
}

QString _urgency_level_from_item(const ItemRecord& item)
{
    // A level outside the known list falls through to the old flag here, whereas _row_to_item
    // keeps any nonblank level as stored.
    const QString level = _text(item.value(QStringLiteral("urgency_level"))).trimmed();
    if (URGENCY_LEVELS.contains(level))
        return level;
    return _flag(item.value(QStringLiteral("urgency"))) ? QStringLiteral("сегодня") : QStringLiteral("нет");
}

QSet<QString> _row_keys(const QVariantMap& row)
{
    const QStringList keys = row.keys();
    return QSet<QString>(keys.cbegin(), keys.cend());
}

ItemRecord _row_to_item(const QVariantMap& row)
{
    const QSet<QString> keys = _row_keys(row);
    // Presence is asked separately from the value because a column holding NULL and a column that
    // is absent are treated differently in the copying loop below.
    const auto has = [&keys](const char* key) { return keys.contains(QLatin1String(key)); };
    const auto value = [&row](const char* key) { return row.value(QLatin1String(key)); };

    // A row can stand in for an item here: the zone reader looks only at zones, width_mm and
    // height_mm, which have the same keys in both.
    const QList<ZoneRecord> zones = _zones_from_item(row);
    QVariantList zone_list;
    for (const ZoneRecord& zone : zones)
        zone_list.append(zone);

    QVariantList mockups;
    if (has("mockups")) {
        // A mockups value that is not a list gives an empty list, so the item carries a list under
        // this key in either case.
        bool is_list = false;
        mockups = as_list(value("mockups"), &is_list);
    }

    ItemRecord item;
    item.insert(QStringLiteral("catalog_item_id"),
                has("catalog_item_id") ? value("catalog_item_id") : QVariant());
    item.insert(QStringLiteral("catalog_item"), stored_text(row, QStringLiteral("catalog_item_name")));
    item.insert(QStringLiteral("catalog_price_rule_code"),
                stored_text(row, QStringLiteral("catalog_price_rule_code")));
    item.insert(QStringLiteral("catalog_calc_method"),
                _normalize_catalog_calc_method(stored_text(row, QStringLiteral("catalog_calc_method"))));
    item.insert(QStringLiteral("catalog_fixed_price"),
                _is_empty_value(value("catalog_fixed_price")) ? 0.0 : _num(value("catalog_fixed_price")));
    // Without a stored catalog setting the item's own data decides: two zones already present mean
    // that several are allowed, so the setting does not contradict them. A stored value, even 0,
    // wins over that. allow_mockup follows the same rule with the existing mockups.
    item.insert(QStringLiteral("allow_multiple_zones"), _is_empty_value(value("catalog_allow_multiple_zones"))
                                                            ? zones.size() > 1
                                                            : _flag(value("catalog_allow_multiple_zones")));
    item.insert(QStringLiteral("allow_mockup"), _is_empty_value(value("catalog_allow_mockup"))
                                                    ? !mockups.isEmpty()
                                                    : _flag(value("catalog_allow_mockup")));

    // Copied in their stored type and without defaults: a column the row lacks stays absent from
    // the item, and a NULL is copied as NULL. Code reading these keys has to cope with both, and
    // with text in place of a number.
    for (const char* key :
         {"print_type", "product_source", "width_mm", "height_mm", "quantity", "layout_count",
          "white_underbase", "varnish", "manual_discount", "manual_markup", "price"}) {
        if (has(key))
            item.insert(QLatin1String(key), value(key));
    }
    // A filled cost keeps its stored type; only a missing or blank one becomes 0.
    item.insert(QStringLiteral("product_cost"),
                _is_empty_value(value("product_cost")) ? QVariant(0.0) : value("product_cost"));
    const QString material = stored_text(row, QStringLiteral("material"));
    item.insert(QStringLiteral("material"), material);
    // One stored column feeds both keys, so they are equal right after loading.
    item.insert(QStringLiteral("material_note"), material);
    item.insert(QStringLiteral("surface_type"), stored_text(row, QStringLiteral("surface_type")));
    item.insert(QStringLiteral("comment"), stored_text(row, QStringLiteral("comment")));
    item.insert(QStringLiteral("zones"), zone_list);

    const bool urgency = _flag(value("urgency"));
    item.insert(QStringLiteral("urgency"), urgency);
    item.insert(QStringLiteral("artwork_prep"), _flag(value("artwork_prep")));
    item.insert(QStringLiteral("test_print"), _flag(value("test_print")));
    const QString level = stored_text(row, QStringLiteral("urgency_level"));
    // A nonblank level is kept even if it disagrees with the flag, which stays in the item beside
    // it. A blank level with the flag on loads as "сегодня".
    item.insert(QStringLiteral("urgency_level"), !level.isEmpty() ? level
                                                 : urgency        ? QStringLiteral("сегодня")
                                                                  : QStringLiteral("нет"));
    item.insert(QStringLiteral("manual_adjustment_reason"),
                stored_text(row, QStringLiteral("manual_adjustment_reason")));
    item.insert(QStringLiteral("pricing_details"), stored_text(row, QStringLiteral("pricing_details")));
    item.insert(QStringLiteral("mockups"), mockups);
    return item;
}

} // namespace pricing_engine
