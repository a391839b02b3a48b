#pragma once

#include "pricing/item_record.h"

#include <QList>
#include <QString>

// What reopening a document with today's price list changed against the prices it was saved with.
namespace app {

// The stored price an item had when its document was opened, kept on the item while it differs.
inline constexpr const char* PRICE_BEFORE_REOPEN_KEY = "price_before_reopen";

// Whether two amounts differ by a kopeck or more, compared as they are shown.
bool money_differs(double stored, double current);

// "Цены изменились после сохранения: было {old} руб., сейчас {new} руб.", or empty when the
// totals agree to the kopeck.
QString price_drift_text(double stored_total, double current_total);

// Marks the re-priced items whose price differs from the stored one given in item order; nothing
// is marked while the totals agree. Returns how many were marked.
int mark_price_drift(QList<pricing_engine::ItemRecord>& items, const QList<double>& stored_prices,
                     double stored_total, double current_total);
void clear_price_drift(QList<pricing_engine::ItemRecord>& items);

// "было {old}" for a marked item, else empty.
QString price_before_text(const pricing_engine::ItemRecord& item);

} // namespace app
