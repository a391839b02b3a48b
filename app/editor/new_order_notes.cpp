// Notes on a reopened document: prices that moved since it was saved, a proposal past its date.
#include "app/documents/document_kinds.h"
#include "app/documents/proposal_expiry.h"
#include "app/editor/items_table_model.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/editor/price_drift.h"
#include "app/widgets/form_values.h"
#include "base/clock.h"
#include "base/log.h"
#include "pricing/pricing_values.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Fills the price drift and expiry labels from the editor state and the form's widgets. The drift
// note weighs the stored prices and total against s.shown_total, so that total must be current
// before the call. _clear_price_drift takes the note back once a save has brought in new pricing,
// and the expiry note is worked out afresh on each call.
void new_order::_note_price_drift(const NewOrderWidgets& w, NewOrderState& s,
                                  const app::DocumentDetails& details)
{
    QList<double> stored_prices;
    stored_prices.reserve(details.items.size());
    for (const database::Row& row : details.items) {
        // One price is added per stored row, in row order; 0.0 is the fallback passed for the
        // price.
        stored_prices.append(pricing_engine::_num(row.value("price"), 0.0));
    }
    const double stored_total = pricing_engine::_num(details.document.value("total"), 0.0);
    const int marked = app::mark_price_drift(s.items, stored_prices, stored_total, s.shown_total);
    const QString text = app::price_drift_text(stored_total, s.shown_total);
    // The model gets the items after the marking, so that it does not hold the list as it was
    // before.
    w.items_model->set_items(s.items);
    w.price_drift_label->setText(text);
    w.price_drift_label->setVisible(!text.isEmpty());
    // The total's text decides both label and log record; the marked count alone triggers neither.
    if (!text.isEmpty()) {
        app_logging::log_action(
            "document.price_drift",
            app_logging::format_details({{"document", s.document_kind},
                                         {"stored", pricing_engine::_money_text(stored_total)},
                                         {"current", pricing_engine::_money_text(s.shown_total)},
                                         {"items", marked}}));
    }
}

void new_order::_clear_price_drift(const NewOrderWidgets& w, NewOrderState& s)
{
    // Only the state's items change here, not the table model: _adopt_saved_pricing renders the
    // items afterwards.
    app::clear_price_drift(s.items);
    w.price_drift_label->clear();
    w.price_drift_label->setVisible(false);
}

void new_order::_note_proposal_expiry(const NewOrderWidgets& w, const NewOrderState& s)
{
    // Only a proposal already stored can be expired, so save_proposal sets editing_proposal_id
    // before calling. Status and date come from the widgets, which must be filled first.
    const std::optional<QDate> expired =
        s.proposal_mode && s.editing_proposal_id
            ? app::proposal_expired_on(w.status_combo->currentText(), w.due_date_entry->text(),
                                       app_clock::today())
            : std::nullopt;
    w.expiry_label->setText(expired ? app::proposal_expired_text(*expired) : QString());
    w.expiry_label->setVisible(expired.has_value());
}
