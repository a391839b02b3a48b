/*
 * Works out a catalog entry's pricing method, its zone rule and its fixed price from whichever
 * fields are filled in. Explicitly stored values come first, then hints such as the price rule
 * code, the print type or words in the name. The zone rule falls back on the guessed method, so a
 * change to the guess can also change which entries take several zones.
 */
#include "pricing/catalog_method.h"

#include "pricing/item_enums.h"
#include "pricing/pricing_values.h"

#include <cmath>

namespace pricing_engine {

namespace {

// A catalog record names its fields plainly; an ItemRecord carries the same facts under `catalog_*`.
QString entry_text(const QVariantMap& entry, const char* key, const char* item_key)
{
    const QString entry_key = QLatin1String(key);
    // Presence decides, not content: a blank `price_rule_code` still hides
    // `catalog_price_rule_code`.
    if (entry.contains(entry_key))
        return _text(entry.value(entry_key));
    return _text(entry.value(QLatin1String(item_key)));
}

} // namespace

QString _normalize_catalog_calc_method(const QString& method)
{
    const QString trimmed = method.trimmed();
    if (trimmed == CALC_METHOD_MANUAL_LEGACY)
        return CALC_METHOD_MANUAL;
    return trimmed;
}

QString _guess_catalog_calc_method(const QVariantMap& entry)
{
    const QString method =
        _normalize_catalog_calc_method(entry_text(entry, "calc_method", "catalog_calc_method"));
    if (!method.isEmpty())
        return method;
    // A rule code outranks the print type, so a "прямая УФ" entry with a code is fixed, not priced
    // by area.
    if (!entry_text(entry, "price_rule_code", "catalog_price_rule_code").trimmed().isEmpty())
        return CALC_METHOD_FIXED;
    const QString print_type = _text(entry.value(QStringLiteral("print_type"))).trimmed();
    if (print_type == QStringLiteral("прямая УФ"))
        return CALC_METHOD_AREA;
    if (print_type == QStringLiteral("UV DTF поштучно"))
        return CALC_METHOD_UV_DTF_GRID;
    if (print_type == QStringLiteral("UV DTF с переносом"))
        return CALC_METHOD_TRANSFER;
    // "UV DTF листом" has no case above, so without a method or rule code it also ends here.
    return CALC_METHOD_MANUAL;
}

bool _catalog_allows_multiple_zones(const QVariantMap& entry)
{
    if (entry.isEmpty())
        return false;
    const QVariant stored = entry.value(QStringLiteral("allow_multiple_zones"));
    if (!_is_empty_value(stored)) {
        // NaN as the default separates text that is not a number, which goes to _flag, from a
        // numeric value, where 0 means no.
        if (std::isnan(_num(stored, std::nan(""))))
            return _flag(stored);
        return _int(stored) != 0;
    }
    const QString print_type = _text(entry.value(QStringLiteral("print_type"))).trimmed();
    if (print_type == QStringLiteral("UV DTF листом") || print_type == QStringLiteral("UV DTF поштучно"))
        return false;
    const QString method = _guess_catalog_calc_method(entry);
    if (method == CALC_METHOD_AREA || method == CALC_METHOD_UV_DTF_GRID)
        return false;
    // Tested before the methods that allow several zones, so a fixed-price entry with "по площади"
    // in its name is still refused.
    if (entry_text(entry, "name", "catalog_item").toLower().contains(QStringLiteral("по площади")))
        return false;
    if (print_type == QStringLiteral("UV DTF с переносом"))
        return true;
    if (method == CALC_METHOD_FIXED || method == CALC_METHOD_TRANSFER || method == CALC_METHOD_MANUAL)
        return true;
    // Reached only with a stored method that none of the checks above know.
    return print_type == QStringLiteral("прямая УФ") &&
           entry_text(entry, "price_rule_code", "catalog_price_rule_code")
               .trimmed()
               .startsWith(QLatin1String("direct_product_"));
}

double _catalog_fixed_price(const QVariantMap& entry)
{
    const QVariant fixed = entry.value(QStringLiteral("fixed_price"));
    if (!_is_empty_value(fixed))
        return _num(fixed);
    return _num(entry.value(QStringLiteral("price_rule_value")));
}

} // namespace pricing_engine
