// Notes on a reopened document: prices that moved since it was saved, a proposal past its date.
#include "app/documents/proposal_expiry.h"
#include "app/editor/items_table_model.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/price_drift.h"
#include "app/widgets/form_values.h"
#include "base/clock.h"
#include "base/log.h"
#include "pricing/pricing_values.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void NewOrderFrame::_note_price_drift(const app::DocumentDetails& details)
{
    QList<double> stored_prices;
    stored_prices.reserve(details.items.size());
    for (const database::Row& row : details.items) {
        stored_prices.append(pricing_engine::_num(row.value("price"), 0.0));
    }
    const double stored_total = pricing_engine::_num(details.document.value("total"), 0.0);
    const int marked = app::mark_price_drift(m_items, stored_prices, stored_total, m_shown_total);
    const QString text = app::price_drift_text(stored_total, m_shown_total);
    m_items_model->set_items(m_items);
    m_price_drift_label->setText(text);
    m_price_drift_label->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        app_logging::log_action(
            "document.price_drift",
            app_logging::format_details({{"document", m_document_kind},
                                         {"stored", pricing_engine::_money_text(stored_total)},
                                         {"current", pricing_engine::_money_text(m_shown_total)},
                                         {"items", marked}}));
    }
}

void NewOrderFrame::_clear_price_drift()
{
    app::clear_price_drift(m_items);
    m_price_drift_label->clear();
    m_price_drift_label->setVisible(false);
}

void NewOrderFrame::_note_proposal_expiry()
{
    const std::optional<QDate> expired =
        m_proposal_mode && m_editing_proposal_id
            ? app::proposal_expired_on(m_status_combo->currentText(), m_due_date_entry->text(),
                                       app_clock::today())
            : std::nullopt;
    m_expiry_label->setText(expired ? app::proposal_expired_text(*expired) : QString());
    m_expiry_label->setVisible(expired.has_value());
}
