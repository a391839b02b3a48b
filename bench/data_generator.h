#pragma once

#include "pricing/item_record.h"
#include "store/documents_store.h"

#include <QRandomGenerator>

// A shop's years of data, made up the same way for the same seed and written through the store's own
// functions, so the measurements run against rows the program itself would have written.
namespace bench_data {

// Raised whenever the made-up data changes, so that a cached database of the old data is not reused.
inline constexpr int GENERATOR_VERSION = 1;

struct GeneratorOptions
{
    int customers = 50000;
    int orders = 50000;
    int items_per_order = 3;
    quint32 seed = 20260101;
    int batch = 1000; // documents per transaction
};

// One item of a made-up order: `zones` print zones and a mockup for each of the first `mockups` zones.
pricing_engine::ItemRecord make_item(QRandomGenerator& random, int zones, int mockups);
// A new order's draft for the made-up customer `customer_index` with `items` items, `mockups` of them
// with a mockup.
database::DocumentDraft make_order_draft(QRandomGenerator& random, int customer_index, const QString& number,
                                         int items, int mockups = 0);
// The five typed fields of the made-up customer `index`: the same index gives the same phone.
database::Row make_customer(int index);

// Fills the database of the current data root (created when missing) with the customers, then the
// orders, each order for a customer chosen at random.
void generate(const GeneratorOptions& options);

} // namespace bench_data
