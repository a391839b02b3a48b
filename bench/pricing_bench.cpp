/*
 * Times the pricing of one large order and nothing else: no store, no window. The items are
 * derived from their index alone, without random numbers, so each run prices the same input. The
 * order and the default price list, shared with the pricing tests, are built before the timed
 * loop.
 */
#include "pricing/pricing_engine.h"
#include "tests/pricing/default_price_list.h"

#include <benchmark/benchmark.h>

namespace {

using pricing_engine::ItemRecord;

QVariantMap zone(const QString& name, double width_mm, double height_mm)
{
    return {{"name", name}, {"width_mm", width_mm}, {"height_mm", height_mm}};
}

// A counter's day: every print type, catalog methods, options, several zones and text typed into forms.
QList<ItemRecord> mixed_order(int count)
{
    const QStringList materials{
        "Кружка", "Термокружка",         "Табличка А4", "Чехол телефона", "ручка", "Нестандартная ваза",
        "",       "Логотип на упаковку", "Пауэрбанк",   "Ежедневник"};
    QList<ItemRecord> items;
    for (int index = 0; index < count; ++index) {
        // Multiplying by 37 and wrapping at 400 scatters the widths over 20 to 419 mm without
        // repeats in 200 items: index 12 gives 444 % 400 + 20 = 64. Heights spread over 15 to 314
        // in the same way.
        const double width = 20 + (index * 37) % 400;
        const double height = 15 + (index * 53) % 300;
        // The literal moduli index the engine's lists directly, so those lists must stay at least
        // that long. Some numbers are given as text, such as "150,5" with a decimal comma, so that
        // parsing of typed input is part of the measured work.
        ItemRecord item{
            {"print_type", pricing_engine::PRINT_TYPES[index % 4]},
            {"product_source", pricing_engine::PRODUCT_SOURCES[index % 2]},
            {"product_cost", index % 2 ? QVariant(QStringLiteral("150,5")) : QVariant(0)},
            {"material", materials[index % materials.size()]},
            {"surface_type", pricing_engine::SURFACE_TYPES[index % 4]},
            {"width_mm", width},
            {"height_mm", height},
            {"quantity", index % 3 ? QVariant(1 + index % 60) : QVariant(QString::number(1 + index % 7))},
            {"layout_count", 1 + index % 3},
            {"white_underbase", pricing_engine::WHITE_TYPES[index % 3]},
            {"varnish", pricing_engine::VARNISH_TYPES[index % 4]},
            {"urgency_level", pricing_engine::URGENCY_LEVELS[index % 4]},
            {"artwork_prep", index % 5 == 0},
            {"test_print", index % 7 == 0},
            {"manual_markup", index % 11 == 0 ? 250.0 : 0.0},
            {"manual_discount", index % 13 == 0 ? QVariant(QStringLiteral("99,9")) : QVariant(0)},
            {"manual_adjustment_reason", index % 13 == 0 ? QStringLiteral("постоянный клиент") : QString()},
        };
        // The first zone repeats the item's own size. Index 9 gets all three zones, index 3 two,
        // index 1 just this one.
        QVariantList zones{zone("Зона 1", width, height)};
        if (index % 3 == 0)
            zones.append(zone("Оборот", width / 2, height));
        if (index % 9 == 0)
            zones.append(zone("", 30, 30));
        item.insert("zones", zones);
        // Multiples of 6 take the fixed price; of the rest, multiples of 17 are priced manually,
        // so 17 is manual but 102 is fixed. Other items carry no catalog keys.
        if (index % 6 == 0) {
            item.insert("catalog_price_rule_code", "direct_product_mug");
            item.insert("catalog_calc_method", pricing_engine::CALC_METHOD_FIXED);
            item.insert("catalog_fixed_price", 700);
        } else if (index % 17 == 0) {
            item.insert("catalog_calc_method", pricing_engine::CALC_METHOD_MANUAL);
        }
        items.append(item);
    }
    return items;
}

void price_order_of_200_items(benchmark::State& state)
{
    const pricing_engine::PriceMap prices = pricing_test::default_prices();
    const QList<ItemRecord> items = mixed_order(200);
    for (auto _ : state) {
        // One iteration prices the whole order, so the reported time is per 200 items.
        auto order = pricing_engine::calculate_order_with_discount(items, prices, 10, false);
        benchmark::DoNotOptimize(order);
    }
    state.SetLabel("one order of 200 items");
}
BENCHMARK(price_order_of_200_items)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
