/*
 * Prices one item and writes the explanation lines alongside the sums. The zones give the area,
 * choose_base picks a single base amount with its line, and surcharges and the quantity discount
 * are percentages of that base. Services, product cost and manual amounts are then added flat,
 * untouched by the percentages. Amounts stay unrounded until the end, and the order in which lines
 * are appended is the order the reader sees.
 */
#include "pricing/item_calculation.h"

#include "pricing/item_enums.h"
#include "pricing/item_modifiers.h"
#include "pricing/item_zones.h"
#include "pricing/pricing_values.h"
#include "pricing/print_type_pricing.h"

#include <algorithm>

namespace pricing_engine {

using namespace Qt::Literals::StringLiterals;

namespace {

QVariant field(const ItemRecord& item, const QString& key)
{
    return item.value(key);
}

QString rub(double amount)
{
    return _money_text(amount) + QStringLiteral(" руб.");
}

void add_zone_lines(const QList<ZoneRecord>& zones, double area_cm2, QStringList& details)
{
    // Without zones both lines are left out, so no zero area is shown.
    if (zones.isEmpty())
        return;
    QStringList parts;
    for (const ZoneRecord& zone : zones) {
        parts.append(QStringLiteral("%1: %2 x %3 мм")
                         .arg(zone.value(QStringLiteral("name")).toString(),
                              _size_text(zone.value(QStringLiteral("width_mm")).toDouble()),
                              _size_text(zone.value(QStringLiteral("height_mm")).toDouble())));
    }
    details.append(QStringLiteral("Зоны нанесения: ") + parts.join(QStringLiteral("; ")));
    details.append(QStringLiteral("Суммарная площадь зон: %1 см²").arg(_money_text(area_cm2)));
}

struct Base
{
    double amount = 0.0;
    QString line;
};

// The first matching case wins: manual method, fixed method with a positive price, rule code, then
// print type. Other stored methods do not steer the choice by themselves. The line travels with
// the amount so that the explanation names the case actually used.
Base choose_base(const ItemRecord& item, const PriceMap& prices, const QString& print_type, double width,
                 double height, double area_cm2, qint64 quantity)
{
    const QString rule_code = _text(field(item, u"catalog_price_rule_code"_s)).trimmed();
    const QString method = _text(field(item, u"catalog_calc_method"_s)).trimmed();
    const double fixed_price = _num(field(item, u"catalog_fixed_price"_s));
    const double pieces = static_cast<double>(quantity);

    // The method is only trimmed here, not normalized, so the legacy spelling has to be tested as
    // well. This case comes first, so a rule code or fixed price left in the record cannot add to
    // a manual item.
    if (method == CALC_METHOD_MANUAL_LEGACY || method == CALC_METHOD_MANUAL)
        return {0.0,
                QStringLiteral(
                    "База: индивидуальный расчёт, задайте сумму ручной надбавкой или отдельной позицией.")};
    // A fixed method with a price of 0 or less does not give a free item; it falls through to the
    // rule code or the print type.
    if (method == CALC_METHOD_FIXED && fixed_price > 0.0) {
        const double base = fixed_price * pieces;
        return {base, QStringLiteral("База по фиксированной цене изделия: ") + rub(base)};
    }
    // The price is per piece and ignores the area: a rule price of 50 for 20 pieces gives 1000.
    if (!rule_code.isEmpty()) {
        const double base = _price(prices, rule_code) * pieces;
        return {base, QStringLiteral("База по справочнику: ") + rub(base)};
    }
    if (print_type == QStringLiteral("UV DTF листом")) {
        const double base = _calculate_uv_dtf_sheet(item, prices, area_cm2, quantity);
        return {base, QStringLiteral("База UV DTF листом: ") + rub(base)};
    }
    if (print_type == QStringLiteral("UV DTF поштучно")) {
        const double base = _calculate_uv_dtf_piece(prices, width, height, quantity);
        return {base, QStringLiteral("База UV DTF поштучно: ") + rub(base)};
    }
    if (print_type == QStringLiteral("UV DTF с переносом")) {
        const double base = _calculate_uv_dtf_transfer(item, prices, quantity);
        return {base, QStringLiteral("База UV DTF с переносом: ") + rub(base)};
    }
    // Every print type not matched above is priced as direct UV.
    const double base = _calculate_direct_uv(item, prices, area_cm2, quantity);
    return {base, QStringLiteral("База прямой УФ: ") + rub(base)};
}

} // namespace

ItemCalculation calculate_item(const ItemRecord& item, const PriceMap& prices)
{
    const double width = _num(field(item, u"width_mm"_s));
    const double height = _num(field(item, u"height_mm"_s));
    // The default 1 covers a missing count, and the max lifts a stored 0 or negative one to 1, so
    // the base is never multiplied by zero pieces.
    const qint64 quantity = std::max<qint64>(1, _int(field(item, u"quantity"_s), 1));
    const qint64 layouts = std::max<qint64>(1, _int(field(item, u"layout_count"_s), 1));
    const QList<ZoneRecord> zones = _item_zones(item, width, height);
    // Square millimetres divided by 100 give square centimetres: a 100 x 50 mm zone adds 50. Zones
    // are simply summed, so overlapping ones count twice.
    double area_cm2 = 0.0;
    for (const ZoneRecord& zone : zones)
        area_cm2 += zone.value(QStringLiteral("width_mm")).toDouble() *
                    zone.value(QStringLiteral("height_mm")).toDouble() / 100.0;
    const QString print_type = _item_print_type(item);

    QStringList details;
    add_zone_lines(zones, area_cm2, details);

    const Base base = choose_base(item, prices, print_type, width, height, area_cm2, quantity);
    details.append(base.line);

    const QList<Surcharge> surcharges =
        _modifier_details(item, prices, print_type, static_cast<int>(zones.size()));
    double surcharge_percent = 0.0;
    // Percentages add up instead of compounding: 10 and 20 make 30, not 32.
    for (const Surcharge& surcharge : surcharges)
        surcharge_percent += surcharge.second;
    // The quantity discount follows the print type whichever case chose the base.
    const double discount_percent =
        print_type == QStringLiteral("прямая УФ") ? _direct_qty_discount(prices, quantity) : 0.0;
    // With a base of 1000, surcharges of 30% and a discount of 10% this is 200. It goes negative
    // when the discount is larger, and the total relies on that sign.
    const double modifier_amount = base.amount * (surcharge_percent - discount_percent) / 100.0;
    // Each line takes its percentage from the full base, not from a running sum, which matches how
    // the percentages are added above.
    for (const auto& [label, percent] : surcharges)
        details.append(QStringLiteral("%1: +%2% = %3")
                           .arg(label, _format_pct(percent), rub(base.amount * percent / 100.0)));
    if (discount_percent != 0.0)
        details.append(QStringLiteral("Скидка за тираж прямой УФ: -%1% = %2")
                           .arg(_format_pct(discount_percent), rub(base.amount * discount_percent / 100.0)));

    double services = 0.0;
    // The first layout carries no extra fee, so 3 layouts pay it twice. The clamp of layouts to at
    // least 1 keeps this factor from going negative.
    const double extra_layouts =
        static_cast<double>(layouts - 1) * _price(prices, QStringLiteral("layout_extra_fee"));
    services += extra_layouts;
    if (extra_layouts != 0.0)
        details.append(QStringLiteral("Дополнительные макеты: ") + rub(extra_layouts));
    // Unlike the layouts line, the lines for preparation and test print appear whenever their flag
    // is set, even if the fee is 0.
    if (_flag(field(item, u"artwork_prep"_s))) {
        const double fee = _price(prices, QStringLiteral("artwork_prep_fee"));
        services += fee;
        details.append(QStringLiteral("Подготовка макета: ") + rub(fee));
    }
    if (_flag(field(item, u"test_print"_s))) {
        const double fee = _price(prices, QStringLiteral("test_print_fee"));
        services += fee;
        details.append(QStringLiteral("Тестовое нанесение: ") + rub(fee));
    }

    const double markup = _num(field(item, u"manual_markup"_s));
    const double discount = _num(field(item, u"manual_discount"_s));

    double product_cost = 0.0;
    const double unit_cost = _num(field(item, u"product_cost"_s));
    // Only the shop's own product is charged; for another source a stored unit cost is ignored.
    // The cost stays out of the base, so surcharges and discounts do not touch it.
    if (_text(field(item, u"product_source"_s)).trimmed() == QStringLiteral("изделие наше") &&
        unit_cost != 0.0) {
        product_cost = unit_cost * static_cast<double>(quantity);
        details.append(QStringLiteral("Стоимость изделия: %1 (%2 x %3 шт.)")
                           .arg(rub(product_cost), rub(unit_cost), QString::number(quantity)));
    }

    // One reason serves both the markup and the discount line, and it is not shown when both
    // amounts are 0.
    const QString reason = _text(field(item, u"manual_adjustment_reason"_s)).trimmed();
    const QString suffix = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
    if (markup != 0.0)
        details.append(QStringLiteral("Ручная надбавка%1: +%2").arg(suffix, rub(markup)));
    if (discount != 0.0)
        details.append(QStringLiteral("Ручная скидка%1: -%2").arg(suffix, rub(discount)));

    // This adds a note only; no amount changes here.
    if (zones.size() > 2)
        details.append(QStringLiteral("Дополнительные зоны после второй: ручной расчёт."));

    // The sum uses the unrounded, signed parts and passes the money rule once. A base of 1000 with
    // a 10% discount and nothing else totals 900, although the modifiers field then holds 0.
    // Adding up the stored fields therefore need not reproduce the total.
    const double total = _money(base.amount + modifier_amount + services + product_cost + markup - discount);
    details.append(QStringLiteral("Итого по позиции: ") + rub(total));

    ItemCalculation calculation;
    calculation.base = _money(base.amount);
    calculation.product_cost = _money(product_cost);
    calculation.modifiers = _money(modifier_amount);
    calculation.services = _money(services);
    calculation.manual_markup = _money(markup);
    calculation.manual_discount = _money(discount);
    calculation.total = total;
    calculation.details = details;
    return calculation;
}

} // namespace pricing_engine
