#pragma once

// The pure pricing engine: same item list and price list, same prices and explanations; no state, no I/O.
#include "pricing/catalog_method.h"
#include "pricing/item_calculation.h"
#include "pricing/item_enums.h"
#include "pricing/item_modifiers.h"
#include "pricing/item_record.h"
#include "pricing/item_zones.h"
#include "pricing/order_calculation.h"
#include "pricing/pricing_values.h"
#include "pricing/print_type_pricing.h"
