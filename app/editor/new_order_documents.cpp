// Opening saved documents in the editor and starting a new one.
#include "app/editor/new_order_frame.h"
#include "app/widgets/form_values.h"
#include "base/clock.h"
#include "base/log.h"
#include "pricing/pricing_engine.h"
#include "store/store_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace pricing_engine;

namespace {

QString text_of(const database::Row& row, const char* key)
{
    const QVariant value = row.value(key);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

app::DocumentDetails NewOrderFrame::_load_order_details(qint64 order_id)
{
    return database::load_order_details(order_id);
}

app::DocumentDetails NewOrderFrame::_load_proposal_details(qint64 proposal_id)
{
    return database::load_proposal_details(proposal_id);
}

qint64 NewOrderFrame::_create_order_from_proposal(qint64 proposal_id)
{
    return database::create_order_from_proposal(proposal_id);
}

bool NewOrderFrame::load_order_for_edit(qint64 order_id, bool note_price_drift)
{
    const app::DocumentDetails details = database::load_order_details(order_id);
    const database::Row& order = details.document;
    if (!app::EDITABLE_ORDER_STATUSES.contains(text_of(order, "status"))) {
        _show(app::MessageKind::Warning, "Редактирование",
              "Этот заказ уже нельзя редактировать по текущему статусу.");
        return false;
    }
    if (!_confirm_drop_pending_mockups()) {
        return false;
    }
    m_editing_order_id = order_id;
    m_editing_proposal_id.reset();
    _set_mode_text("Редактирование заказа " + text_of(order, "order_number"));
    m_save_button->setText("Сохранить изменения");
    _end_item_editing();

    m_number_entry->setText(text_of(order, "order_number"));
    m_date_entry->setText(app::_format_date_for_display(order.value("order_date")));
    m_due_date_entry->setText(app::_format_date_for_display(order.value("due_date")));
    m_status_combo->setCurrentIndex(m_status_combo->findText(text_of(order, "status")));
    m_employee_combo->setCurrentIndex(m_employee_combo->findText(details.employee));
    if (m_prepayment_entry != nullptr) {
        m_prepayment_entry->setText(app::_format_stored_number(_num(order.value("prepayment"), 0.0)));
    }
    m_comment_entry->setText(text_of(order, "comment"));

    _take_loaded_customer_and_items(details, note_price_drift);
    _note_proposal_expiry();
    return true;
}

// The customer, its discount snapshot and the items of a loaded document.
void NewOrderFrame::_take_loaded_customer_and_items(const app::DocumentDetails& details,
                                                    bool note_price_drift)
{
    const database::Row& document = details.document;
    m_customer_name_entry->setText(text_of(details.customer, "name"));
    m_customer_phone_entry->setText(text_of(details.customer, "phone"));
    m_customer_messenger_entry->setText(text_of(details.customer, "messenger"));
    m_customer_organization_entry->setText(text_of(details.customer, "organization"));
    m_customer_comment_entry->setText(text_of(details.customer, "comment"));
    m_current_customer_id = database::_optional_id(document.value("customer_id"));
    m_selected_customer_name = m_customer_name_entry->text().trimmed();
    _hide_customer_suggestions();

    m_customer_discount_percent = _num(document.value("customer_discount_percent"), 0.0);
    m_customer_discount_amount = _num(document.value("customer_discount_amount"), 0.0);
    m_discount_can_reduce_minimum = _flag(document.value("customer_discount_can_reduce_minimum"));
    _update_customer_discount_label();
    refresh_customer_history();

    // Placements made in the form belong to the document that was on screen.
    m_pending_mockups.clear();
    m_items.clear();
    for (const database::Row& row : details.items) {
        m_items.append(_row_to_item(row));
    }
    _clear_price_drift();
    _render_items();
    if (note_price_drift) {
        _note_price_drift(details);
    }
    m_saved_label->clear();
    _mark_clean();
}

bool NewOrderFrame::load_proposal_for_edit(qint64 proposal_id)
{
    const app::DocumentDetails details = database::load_proposal_details(proposal_id);
    const database::Row& proposal = details.document;
    if (!_confirm_drop_pending_mockups()) {
        return false;
    }
    m_editing_proposal_id = proposal_id;
    m_editing_order_id.reset();
    _set_mode_text("Редактирование КП " + text_of(proposal, "proposal_number"));
    m_save_button->setText("Сохранить КП");
    _end_item_editing();

    m_number_entry->setText(text_of(proposal, "proposal_number"));
    m_date_entry->setText(app::_format_date_for_display(proposal.value("proposal_date")));
    m_due_date_entry->setText(app::_format_date_for_display(proposal.value("valid_until")));
    m_status_combo->setCurrentIndex(m_status_combo->findText(text_of(proposal, "status")));
    m_employee_combo->setCurrentIndex(m_employee_combo->findText(details.employee));
    if (m_prepayment_entry != nullptr) {
        m_prepayment_entry->setText("0");
    }
    m_comment_entry->setText(text_of(proposal, "comment"));

    _take_loaded_customer_and_items(details);
    _note_proposal_expiry();
    return true;
}

bool NewOrderFrame::start_new_order()
{
    if (!_confirm_drop_pending_mockups()) {
        return false;
    }
    m_editing_order_id.reset();
    m_editing_proposal_id.reset();
    _end_item_editing();
    _set_mode_text(m_proposal_mode ? "Новое КП" : "Новый заказ");
    m_save_button->setText(m_proposal_mode ? "Сохранить КП" : "Сохранить заказ");

    const QDate today = app_clock::today();
    m_date_entry->setText(app::_date_for_input(today));
    m_due_date_entry->setText(app::_date_for_input(today.addDays(m_proposal_mode ? 14 : 3)));
    m_status_combo->setCurrentIndex(0);
    if (m_prepayment_entry != nullptr) {
        m_prepayment_entry->setText("0");
    }
    m_comment_entry->clear();

    m_customer_name_entry->clear();
    m_customer_phone_entry->clear();
    m_customer_messenger_entry->clear();
    m_customer_organization_entry->clear();
    m_customer_comment_entry->clear();
    m_current_customer_id.reset();
    m_selected_customer_name.clear();
    m_customer_discount_percent = 0.0;
    m_customer_discount_amount = 0.0;
    m_discount_can_reduce_minimum = false;
    _hide_customer_suggestions();
    _update_customer_discount_label();
    refresh_customer_history();

    m_items.clear();
    m_pending_mockups.clear();
    m_zones = {ZoneRecord{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}}};
    m_width_entry->setText("100");
    m_height_entry->setText("100");
    m_zone_name_entry->setText("Зона 2");
    m_zone_width_entry->setText("100");
    m_zone_height_entry->setText("100");
    set_zone_mode(false);
    render_zones();
    _clear_price_drift();
    _render_items();
    _note_proposal_expiry();
    refresh();
    m_saved_label->clear();
    _mark_clean();
    return true;
}
