#pragma once

#include "documents/form_page.h"
#include "documents/form_text.h"
#include "pricing/item_record.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The sections of the printable forms, each as a piece of finished markup (images as references
// until the page is written).
namespace order_form {

// The item's print zones: kept entries of `zones`, else one zone from its own size, else none.
QList<pricing_engine::ZoneRecord> _zones_from_item(const QVariantMap& item);
// "{name} {w} x {h} мм" joined by "; ".
QString _zones_text(const QList<pricing_engine::ZoneRecord>& zones);

FormPage _logo_html(const Settings& settings);
FormPage _company_header_html(const Settings& settings);
// One table row; the comment cell only when comment_column is set (proposal form).
QString _item_row(int index, const pricing_engine::ItemRecord& item, const Settings& settings,
                  bool comment_column);
// The mockup heading, cards and note; empty when no rendered image exists.
FormPage _mockups_html(const QList<pricing_engine::ItemRecord>& items);
QString _customer_comment_html(const QVariantMap& customer, const Settings& settings);
QString _order_terms_html(const Settings& settings);

} // namespace order_form
