/*
 * Checks how zones are read from an item record, how sizes are put into words, and which urgency
 * level a record stands for. Two readers of the zones entry run side by side on one table: the
 * app's takes its fallback size from the item, the engine's from its arguments. They agree on
 * which entries count and differ in how they treat blanks in names.
 */
#include "pricing/item_zones.h"
#include "pricing/pricing_values.h"
#include "tests/pricing/item_builders.h"

#include <gtest/gtest.h>

using namespace pricing_engine;
using pricing_test::zone;
using pricing_test::zone_list;

namespace {

QStringList describe(const QList<ZoneRecord>& zones)
{
    QStringList texts;
    for (const ZoneRecord& record : zones) {
        // A record must hold name, width_mm and height_mm and no further key. EXPECT is needed
        // because ASSERT returns without a value, which does not compile in a function returning
        // QStringList.
        EXPECT_EQ(record.size(), 3);
        // One arg call with three texts fills the markers in a single pass, so a zone name
        // containing "%2" would not be filled in again.
        texts.append(QStringLiteral("[%1] %2x%3")
                         .arg(record.value(QStringLiteral("name")).toString(),
                              _size_text(record.value(QStringLiteral("width_mm")).toDouble()),
                              _size_text(record.value(QStringLiteral("height_mm")).toDouble())));
    }
    return texts;
}

} // namespace

TEST(ItemZones, AppAndPricingNormalisers)
{
    struct Case
    {
        const char* name;
        ItemRecord item;
        QStringList app;     // _zones_from_item
        QStringList pricing; // _item_zones with the item's own size read by _num
    };
    QVariantHash hash_zone{{QStringLiteral("name"), QStringLiteral("Крышка")},
                           {QStringLiteral("width_mm"), 30},
                           {QStringLiteral("height_mm"), 30}};
    // Skipped entries still use up a number: in the mixed row the last of six entries becomes
    // "Зона 6", and the item's 99x99 stays unused because two entries were readable. The item size
    // steps in when the list is empty, absent or not a list; a zero or unreadable size then gives
    // no zone. Trimming is the app's alone: the engine keeps " Лицо " and a name of two blanks,
    // yet numbers a null or empty one.
    const Case cases[] = {
        {"empty list falls back to the item size",
         {{"zones", QVariantList{}}, {"width_mm", 40}, {"height_mm", 60}},
         {"[Зона 1] 40x60"},
         {"[Зона 1] 40x60"}},
        {"unreadable entry still counts for the position",
         {{"zones", zone_list({zone("A", "abc", 10), zone(QVariant(), 10, 20)})}},
         {"[Зона 2] 10x20"},
         {"[Зона 2] 10x20"}},
        {"blank name: replaced by the app, kept by the engine",
         {{"zones", zone_list({zone("  ", 60, 55)})}},
         {"[Зона 1] 60x55"},
         {"[  ] 60x55"}},
        {"no zones and width 0", {{"width_mm", 0}, {"height_mm", 50}}, {}, {}},
        {"not a list falls back",
         {{"zones", "60x55"}, {"width_mm", "30,5"}, {"height_mm", 20}},
         {"[Зона 1] 30.5x20"},
         {"[Зона 1] 30.5x20"}},
        {"skips non-records, non-positive and missing sizes; reads text sizes",
         {{"zones", zone_list({5, zone("Бок", 10, 0), zone(" Лицо ", "15,5", "20"),
                               QVariantMap{{"name", "X"}}, zone("", -1, 5), zone("", 12.5, 33.333333)})},
          {"width_mm", 99},
          {"height_mm", 99}},
         {"[Лицо] 15.5x20", "[Зона 6] 12.5x33.3333"},
         {"[ Лицо ] 15.5x20", "[Зона 6] 12.5x33.3333"}},
        {"every entry skipped and an unreadable item size",
         {{"zones", zone_list({zone("A", 0, 0)})}, {"width_mm", "abc"}, {"height_mm", 10}},
         {},
         {}},
        {"zones held as a list of maps and hashes",
         {{"zones", QVariant::fromValue(QList<QVariantMap>{zone("Перед", 90, 50)})}},
         {"[Перед] 90x50"},
         {"[Перед] 90x50"}},
        {"hash entry", {{"zones", QVariantList{hash_zone}}}, {"[Крышка] 30x30"}, {"[Крышка] 30x30"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(_zones_from_item(row.item)), row.app);
        // Reading the size through _num gives both readers the same fallback, so what still
        // differs comes from the names.
        EXPECT_EQ(describe(_item_zones(row.item, _num(row.item.value("width_mm")),
                                       _num(row.item.value("height_mm")))),
                  row.pricing);
    }
}

TEST(ItemZones, PricingVariantTakesTheFallbackFromItsArguments)
{
    // The item's own 10 x 10 must not show up: the arguments 25 and 35 win, and a zero height
    // leaves the list empty.
    const ItemRecord item{{"width_mm", 10}, {"height_mm", 10}};
    EXPECT_EQ(describe(_item_zones(item, 25, 35)), QStringList{"[Зона 1] 25x35"});
    EXPECT_TRUE(_item_zones(item, 25, 0).isEmpty());
}

TEST(ItemZones, SummaryTexts)
{
    // With several zones the item summary equals the zone summary; with one zone it drops the
    // name.
    const ItemRecord two{{"zones", zone_list({zone("Зона 1", 90, 50), zone("Зона 2", 90, 50)})}};
    EXPECT_EQ(_zones_summary(two), QStringLiteral("Зона 1 90 x 50 мм; Зона 2 90 x 50 мм"));
    EXPECT_EQ(_item_size_summary(two), _zones_summary(two));

    const ItemRecord single{{"zones", zone_list({zone("Лицо", 100, 100)})}};
    EXPECT_EQ(_item_size_summary(single), QStringLiteral("100 x 100 мм"));
    EXPECT_EQ(_zones_summary(single), QStringLiteral("Лицо 100 x 100 мм"));

    const ItemRecord odd_sizes{{"width_mm", 33.333333}, {"height_mm", 1234567}};
    EXPECT_EQ(_item_size_summary(odd_sizes), QStringLiteral("33.3333 x 1.23457e+06 мм"));

    const ItemRecord none{{"width_mm", 0}, {"height_mm", 10}};
    EXPECT_EQ(_item_size_summary(none), QString());
    EXPECT_EQ(_zones_summary(none), QString());
}

TEST(ItemZones, UrgencyLevel)
{
    struct Case
    {
        const char* name;
        ItemRecord item;
        const char* expected;
    };
    // A known level wins over the flag after trimming. With the level empty, unknown or absent, a
    // set flag gives "сегодня" and a clear or missing one "нет"; the text "1" counts as set.
    const Case cases[] = {
        {"known level stays", {{"urgency_level", "вне очереди"}, {"urgency", 0}}, "вне очереди"},
        {"level is trimmed", {{"urgency_level", " 2-3 часа "}}, "2-3 часа"},
        {"empty level with the old flag", {{"urgency_level", ""}, {"urgency", 1}}, "сегодня"},
        {"old record with only the flag", {{"urgency", "1"}}, "сегодня"},
        {"unknown level, flag clear", {{"urgency_level", "завтра"}, {"urgency", 0}}, "нет"},
        {"unknown level, flag set", {{"urgency_level", "завтра"}, {"urgency", true}}, "сегодня"},
        {"nothing at all", {}, "нет"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(_urgency_level_from_item(row.item), QString::fromUtf8(row.expected));
    }
}

TEST(ItemZones, RowKeys)
{
    // A null value still counts as a present key.
    const QVariantMap row{{"id", 1}, {"material", QVariant()}};
    // The extra parentheses stop the macro from splitting the set at its comma.
    EXPECT_EQ(_row_keys(row), (QSet<QString>{"id", "material"}));
    EXPECT_TRUE(_row_keys({}).isEmpty());
}
