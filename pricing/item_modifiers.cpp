/*
 * Turns an item's options into percentage surcharges, a quantity discount and a minimum order
 * value, taking the rates from the price map. Options are trimmed and then compared exactly with
 * the Russian option words, so an unknown value picks no surcharge; the material is free text and
 * is searched for a word stem instead. The functions keep no state and do not apply the
 * percentages, they only return labels and numbers for the caller to use.
 */
#include "pricing/item_modifiers.h"

#include "pricing/pricing_values.h"

namespace pricing_engine {

using namespace Qt::Literals::StringLiterals;

namespace {

QString option(const ItemRecord& item, const QString& key)
{
    return _text(item.value(key)).trimmed();
}

bool is_customer_product(const ItemRecord& item)
{
    return option(item, u"product_source"_s) == QStringLiteral("изделие клиента");
}

bool material_is_custom(const ItemRecord& item)
{
    // Lowercasing first lets the stem match in any letter case and with any ending: "Нестандартная
    // кружка" counts as custom.
    return _text(item.value(QStringLiteral("material"))).toLower().contains(QStringLiteral("нестандарт"));
}

// Unlike the level shown in the editor, a level that is set but unknown adds nothing, even when the
// old flag is on.
QString urgency_level(const ItemRecord& item)
{
    const QString level = option(item, u"urgency_level"_s);
    // The old flag counts only when the level is blank: a blank level with the flag on gives
    // "сегодня", while a stored "нет" with the flag on stays "нет" and adds nothing.
    if (level.isEmpty() && _flag(item.value(QStringLiteral("urgency"))))
        return QStringLiteral("сегодня");
    return level;
}

} // namespace

QString _item_print_type(const ItemRecord& item)
{
    // A NULL or blank stored type is read like a missing one rather than as an unknown type.
    const QString print_type = _text(item.value(QStringLiteral("print_type"))).trimmed();
    return print_type.isEmpty() ? QStringLiteral("прямая УФ") : print_type;
}

QList<Surcharge> _modifier_details(const ItemRecord& item, const PriceMap& prices, const QString& print_type,
                                   int zone_count)
{
    QList<Surcharge> surcharges;
    // An unpriced code reads as 0 and so leaves no entry; a negative percent still passes.
    const auto add = [&](const QString& label, const QString& code) {
        const double percent = _price(prices, code);
        if (percent != 0.0)
            surcharges.append({label, percent});
    };

    const QString white = option(item, u"white_underbase"_s);
    if (white == QStringLiteral("сплошная"))
        add(u"Белая подложка сплошная"_s, u"white_solid_pct"_s);
    else if (white == QStringLiteral("выборочная"))
        add(u"Белая подложка выборочная"_s, u"white_selective_pct"_s);

    const QString varnish = option(item, u"varnish"_s);
    if (varnish == QStringLiteral("сплошной"))
        add(u"Лак сплошной"_s, u"varnish_solid_pct"_s);
    else if (varnish == QStringLiteral("выборочный"))
        add(u"Лак выборочный"_s, u"varnish_selective_pct"_s);
    else if (varnish == QStringLiteral("объёмный"))
        add(u"Объёмный лак / несколько слоёв"_s, u"varnish_volume_pct"_s);

    const QString urgency = urgency_level(item);
    if (urgency == QStringLiteral("сегодня"))
        add(u"Срочно сегодня"_s, u"urgency_today_pct"_s);
    else if (urgency == QStringLiteral("2-3 часа"))
        add(u"Срочно в течение 2-3 часов"_s, u"urgency_2_3_hours_pct"_s);
    else if (urgency == QStringLiteral("вне очереди"))
        add(u"Вне очереди / очень срочно"_s, u"urgency_out_of_queue_pct"_s);

    const QString surface = option(item, u"surface_type"_s);
    if (surface == QStringLiteral("сложная"))
        add(u"Сложная поверхность"_s, u"complex_surface_pct"_s);
    else if (surface == QStringLiteral("цилиндрическая"))
        add(u"Цилиндрическая поверхность"_s, u"cylindrical_surface_pct"_s);

    // Depends on the print type passed in, not on the one stored in the item, so both must be kept
    // apart. Direct print has separate rates for custom and ordinary customer items, transfer has
    // one, and the other print types add nothing here.
    if (print_type == QStringLiteral("прямая УФ") && is_customer_product(item)) {
        if (material_is_custom(item))
            add(u"Нестандартное изделие клиента"_s, u"client_custom_item_pct"_s);
        else
            add(u"Изделие клиента"_s, u"client_item_pct"_s);
    } else if (print_type == QStringLiteral("UV DTF с переносом") && is_customer_product(item)) {
        add(u"Перенос на изделие клиента"_s, u"transfer_client_item_pct"_s);
    }

    if (zone_count > 1)
        add(u"Печать на второй стороне / второй зоне"_s, u"second_side_pct"_s);
    return surcharges;
}

double _direct_qty_discount(const PriceMap& prices, qint64 quantity)
{
    // Tiers are tested in rising order, so each test needs only its upper bound: 9 pieces take the
    // 5_9 rate, 10 pieces go on to 10_29. Zero or a negative quantity lands in the first tier.
    if (quantity <= 4)
        return _price(prices, QStringLiteral("direct_qty_discount_1_4"));
    if (quantity <= 9)
        return _price(prices, QStringLiteral("direct_qty_discount_5_9"));
    if (quantity <= 29)
        return _price(prices, QStringLiteral("direct_qty_discount_10_29"));
    if (quantity <= 49)
        return _price(prices, QStringLiteral("direct_qty_discount_30_49"));
    return 0.0;
}

double _minimum_for_item(const ItemRecord& item, const PriceMap& prices)
{
    // The order decides: a custom material wins over print type and source, so a custom item
    // printed by UV DTF takes min_custom_order and not min_uv_dtf.
    if (material_is_custom(item))
        return _price(prices, QStringLiteral("min_custom_order"));
    if (_item_print_type(item).startsWith(QStringLiteral("UV DTF")))
        return _price(prices, QStringLiteral("min_uv_dtf"));
    if (is_customer_product(item))
        return _price(prices, QStringLiteral("min_direct_client_item"));
    return _price(prices, QStringLiteral("min_direct_own_blank"));
}

} // namespace pricing_engine
