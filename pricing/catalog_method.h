#pragma once

#include <QString>
#include <QVariantMap>

// How a catalog entry is priced and whether it takes several zones. An entry is a catalog record
// (`name`, `print_type`, `price_rule_code`, `calc_method`, `fixed_price`, `price_rule_value`,
// `allow_multiple_zones`); an ItemRecord is read by its `catalog_*` keys where the entry's are missing.
namespace pricing_engine {

// Trimmed; the legacy "Ручной расчёт" becomes "Индивидуальный расчёт".
QString _normalize_catalog_calc_method(const QString& method);
// The entry's own method, else one implied by its price rule or print type; never empty.
QString _guess_catalog_calc_method(const QVariantMap& entry);
// False without an entry (an empty record); a stored flag decides, else the default rule.
bool _catalog_allows_multiple_zones(const QVariantMap& entry);
// `fixed_price` when present and not empty (a stored 0 counts), else `price_rule_value`; 0 when unreadable.
double _catalog_fixed_price(const QVariantMap& entry);

} // namespace pricing_engine
