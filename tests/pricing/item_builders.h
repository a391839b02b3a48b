/*
 * Builds the loosely typed item and zone maps that the calculation tests feed to the pricing code.
 * A test states only the fields it cares about, and plain_item supplies neutral values for the
 * rest, so a price difference comes from the stated fields.
 */
#pragma once

#include "pricing/item_record.h"
#include "tests/pricing/qt_printers.h"

#include <QVariantList>

#include <initializer_list>

namespace pricing_test {

// The sizes are QVariant so that a test can pass a number, text or nothing, as a stored record
// might hold.
inline QVariantMap zone(const QVariant& name, const QVariant& width_mm, const QVariant& height_mm)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("width_mm"), width_mm},
            {QStringLiteral("height_mm"), height_mm}};
}

inline QVariantList zone_list(std::initializer_list<QVariant> entries)
{
    return QVariantList(entries);
}

// A plain item as the editor builds it: direct UV on the shop's own blank, flat, no options.
inline pricing_engine::ItemRecord
plain_item(std::initializer_list<std::pair<const QString, QVariant>> changes)
{
    pricing_engine::ItemRecord item{
        {QStringLiteral("print_type"), QStringLiteral("прямая УФ")},
        {QStringLiteral("product_source"), QStringLiteral("изделие наше")},
        {QStringLiteral("product_cost"), 0},
        {QStringLiteral("material"), QString()},
        {QStringLiteral("surface_type"), QStringLiteral("плоская")},
        {QStringLiteral("quantity"), 1},
        {QStringLiteral("layout_count"), 1},
        {QStringLiteral("white_underbase"), QStringLiteral("нет")},
        {QStringLiteral("varnish"), QStringLiteral("нет")},
        {QStringLiteral("urgency_level"), QStringLiteral("нет")},
        {QStringLiteral("urgency"), false},
        {QStringLiteral("artwork_prep"), false},
        {QStringLiteral("test_print"), false},
        {QStringLiteral("manual_discount"), 0},
        {QStringLiteral("manual_markup"), 0},
        {QStringLiteral("manual_adjustment_reason"), QString()},
    };
    // insert replaces an existing key, so a change overrides its default, and the last one wins if
    // a key is repeated. Neither a size nor zones are among the defaults, so an item has no print
    // area until a test adds one.
    for (const auto& [key, value] : changes)
        item.insert(key, value);
    return item;
}

} // namespace pricing_test
