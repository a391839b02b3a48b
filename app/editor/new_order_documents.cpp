// Opening saved documents in the editor and starting a new one.
#include "app/documents/document_kinds.h"
#include "app/editor/customer_suggestions.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/widgets/form_values.h"
#include "app/widgets/message_boxes.h"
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

// Null columns read as empty text, so loading a document also wipes what the previous one left in
// the fields.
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

database::ConvertedOrder NewOrderFrame::_create_order_from_proposal(qint64 proposal_id)
{
    return database::create_order_from_proposal(proposal_id);
}

// Brings the editor up to date after a proposal was turned into an order, if that proposal is the
// one on screen. Without unsaved changes it is simply loaded again; otherwise only the status and
// the row version are taken over.
void NewOrderFrame::proposal_converted(qint64 proposal_id)
{
    if (m_state->editing_proposal_id != proposal_id) {
        return;
    }
    if (!has_unsaved_changes()) {
        load_proposal_for_edit(proposal_id);
        return;
    }
    // The user's changes stay. The new status becomes the one loaded, so that saving them keeps it;
    // a status chosen here beforehand stays chosen.
    const database::Row stored = database::load_proposal_details(proposal_id).document;
    const QString status = text_of(stored, "status");
    // The conversion was made here and is known: saving the changes afterwards is no conflict.
    m_state->loaded_row_version = database::_optional_id(stored.value("row_version"));
    // Has to be compared before the snapshot gets the new status. With A loaded and B now stored,
    // a combo still on A moves to B, while a combo the user set to C stays on C and goes on
    // counting as an unsaved change.
    const bool status_as_loaded =
        m_ui->status_combo->currentText() == m_state->clean_state.value("status").toString();
    // Only the status in the snapshot is replaced, so the user's other edits still differ from it
    // and remain unsaved.
    m_state->clean_state.insert("status", status);
    if (status_as_loaded) {
        m_ui->status_combo->setCurrentIndex(m_ui->status_combo->findText(status));
    }
    new_order::_note_proposal_expiry(*m_ui, *m_state);
}

// Both refusals, by status and by the question about placed mockups, come before anything on
// screen is changed, so false leaves the current document as it was.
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
    // At most one of the two ids is set: here the order's, in load_proposal_for_edit the
    // proposal's. With both empty the document is a new one.
    m_state->editing_order_id = order_id;
    m_state->editing_proposal_id.reset();
    m_ui->mode_label->setText("Редактирование заказа " + text_of(order, "order_number"));
    m_ui->save_button->setText("Сохранить изменения");
    // Ended before the items are replaced, since the item being edited belongs to the former list.
    new_order::_end_item_editing(*m_ui, *m_state);

    m_ui->number_entry->setText(text_of(order, "order_number"));
    m_ui->date_entry->setText(app::_format_date_for_display(order.value("order_date")));
    m_ui->due_date_entry->setText(app::_format_date_for_display(order.value("due_date")));
    m_ui->status_combo->setCurrentIndex(m_ui->status_combo->findText(text_of(order, "status")));
    // findText gives -1 for a name that is not in the list, which leaves the combo without a
    // choice. The snapshot taken at the end records it that way, so it is not an edit.
    m_ui->employee_combo->setCurrentIndex(m_ui->employee_combo->findText(details.employee));
    // The prepayment field may be absent, so it is checked before each use.
    if (m_ui->prepayment_entry != nullptr) {
        m_ui->prepayment_entry->setText(app::_format_stored_number(_num(order.value("prepayment"), 0.0)));
    }
    m_ui->comment_entry->setText(text_of(order, "comment"));

    // Has to follow the fields above: it ends by taking the clean snapshot, and a document field
    // filled after it would look like the user's edit.
    _take_loaded_customer_and_items(details, note_price_drift);
    new_order::_note_proposal_expiry(*m_ui, *m_state);
    return true;
}

// The customer, its discount snapshot and the items of a loaded document.
void NewOrderFrame::_take_loaded_customer_and_items(const app::DocumentDetails& details,
                                                    bool note_price_drift)
{
    const database::Row& document = details.document;
    m_ui->customer_name_entry->setText(text_of(details.customer, "name"));
    m_ui->customer_phone_entry->setText(text_of(details.customer, "phone"));
    m_ui->customer_messenger_entry->setText(text_of(details.customer, "messenger"));
    m_ui->customer_organization_entry->setText(text_of(details.customer, "organization"));
    m_ui->customer_comment_entry->setText(text_of(details.customer, "comment"));
    // Kept with the document as the version its changes are based on; proposal_converted and
    // take_row_version move it forward.
    m_state->loaded_row_version = database::_optional_id(document.value("row_version"));
    m_state->current_customer_id = database::_optional_id(document.value("customer_id"));
    m_state->selected_customer_name = m_ui->customer_name_entry->text().trimmed();
    // The name was filled in by the program, so suggestions still open would belong to the earlier
    // text.
    m_suggestions->hide_suggestions();

    // Taken from the document's row, while apply_customer reads the customer's record. The
    // document therefore opens with the discount it was stored with until a customer is applied
    // again.
    m_state->customer_discount_percent = _num(document.value("customer_discount_percent"), 0.0);
    m_state->customer_discount_amount = _num(document.value("customer_discount_amount"), 0.0);
    m_state->discount_can_reduce_minimum = _flag(document.value("customer_discount_can_reduce_minimum"));
    new_order::_update_customer_discount_label(*m_ui, *m_state);
    new_order::refresh_customer_history(*m_ui, *m_state);

    // Placements and item notes made in the form belong to the document that was on screen.
    m_state->pending_mockups.clear();
    new_order::_clear_previous_document_notes(*m_ui);
    m_state->items.clear();
    for (const database::Row& row : details.items) {
        m_state->items.append(_row_to_item(row));
    }
    // Notes from the previous document go first, then the redraw brings the item prices up to the
    // price list, and only then can drift be noted against the stored details.
    new_order::_clear_price_drift(*m_ui, *m_state);
    _render_items();
    if (note_price_drift) {
        new_order::_note_price_drift(*m_ui, *m_state, details);
    }
    m_ui->saved_label->clear();
    // Comes last so that the snapshot holds everything loaded. Item prices are left out of it, so
    // prices that changed on opening do not make the document unsaved.
    new_order::_mark_clean(*m_ui, *m_state);
}

// Works like load_order_for_edit but without a status check; only the question about placed
// mockups can refuse, before anything is changed.
bool NewOrderFrame::load_proposal_for_edit(qint64 proposal_id)
{
    const app::DocumentDetails details = database::load_proposal_details(proposal_id);
    const database::Row& proposal = details.document;
    if (!_confirm_drop_pending_mockups()) {
        return false;
    }
    m_state->editing_proposal_id = proposal_id;
    m_state->editing_order_id.reset();
    m_ui->mode_label->setText("Редактирование КП " + text_of(proposal, "proposal_number"));
    m_ui->save_button->setText("Сохранить КП");
    new_order::_end_item_editing(*m_ui, *m_state);

    m_ui->number_entry->setText(text_of(proposal, "proposal_number"));
    m_ui->date_entry->setText(app::_format_date_for_display(proposal.value("proposal_date")));
    // For a proposal the due date field holds the day until which it is valid.
    m_ui->due_date_entry->setText(app::_format_date_for_display(proposal.value("valid_until")));
    m_ui->status_combo->setCurrentIndex(m_ui->status_combo->findText(text_of(proposal, "status")));
    m_ui->employee_combo->setCurrentIndex(m_ui->employee_combo->findText(details.employee));
    if (m_ui->prepayment_entry != nullptr) {
        // Nothing is read from the proposal here; the zero replaces an amount left by the previous
        // document.
        m_ui->prepayment_entry->setText("0");
    }
    m_ui->comment_entry->setText(text_of(proposal, "comment"));

    _take_loaded_customer_and_items(details);
    new_order::_note_proposal_expiry(*m_ui, *m_state);
    return true;
}

// Leaves the number alone: refresh() fills that in.
void new_order::_fill_new_document_fields(const NewOrderWidgets& w, const NewOrderState& s)
{
    // Read once, so both dates start from the same day even around midnight. An order made on 30
    // January is due on 2 February, three calendar days later; a proposal gets fourteen.
    const QDate today = app_clock::today();
    w.date_entry->setText(app::_date_for_input(today));
    w.due_date_entry->setText(app::_date_for_input(today.addDays(s.proposal_mode ? 14 : 3)));
    w.status_combo->setCurrentIndex(0);
    if (w.prepayment_entry != nullptr) {
        w.prepayment_entry->setText("0");
    }
}

// Asks only about placed mockups, and returns false with nothing changed if the user keeps them.
// Other unsaved edits are discarded without a question, so the caller settles them first, as the
// new document button does.
bool NewOrderFrame::start_new_order()
{
    if (!_confirm_drop_pending_mockups()) {
        return false;
    }
    // Has to happen before refresh() below, which asks the store for a proposed number only when
    // neither id is set.
    m_state->editing_order_id.reset();
    m_state->editing_proposal_id.reset();
    m_state->loaded_row_version.reset();
    new_order::_end_item_editing(*m_ui, *m_state);
    m_ui->mode_label->setText(m_state->proposal_mode ? "Новое КП" : "Новый заказ");
    m_ui->save_button->setText(m_state->proposal_mode ? "Сохранить КП" : "Сохранить заказ");

    new_order::_fill_new_document_fields(*m_ui, *m_state);
    m_ui->comment_entry->clear();

    m_ui->customer_name_entry->clear();
    m_ui->customer_phone_entry->clear();
    m_ui->customer_messenger_entry->clear();
    m_ui->customer_organization_entry->clear();
    m_ui->customer_comment_entry->clear();
    m_state->current_customer_id.reset();
    m_state->selected_customer_name.clear();
    m_state->customer_discount_percent = 0.0;
    m_state->customer_discount_amount = 0.0;
    m_state->discount_can_reduce_minimum = false;
    m_suggestions->hide_suggestions();
    // With the percent at zero and no customer id, these two calls empty the label and the
    // history.
    new_order::_update_customer_discount_label(*m_ui, *m_state);
    new_order::refresh_customer_history(*m_ui, *m_state);

    m_state->items.clear();
    m_state->pending_mockups.clear();
    new_order::_clear_previous_document_notes(*m_ui);
    // The new document starts with one zone of 100 x 100 mm, and the zone fields are prepared for
    // the next one, hence "Зона 2".
    m_state->zones = {ZoneRecord{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}}};
    m_ui->width_entry->setText("100");
    m_ui->height_entry->setText("100");
    m_ui->zone_name_entry->setText("Зона 2");
    m_ui->zone_width_entry->setText("100");
    m_ui->zone_height_entry->setText("100");
    set_zone_mode(false);
    new_order::render_zones(*m_ui, *m_state);
    new_order::_clear_price_drift(*m_ui, *m_state);
    _render_items();
    new_order::_note_proposal_expiry(*m_ui, *m_state);
    // Fills in the proposed number and chooses an employee and a work. It renews the snapshot only
    // if the document was clean before, so the snapshot is taken again below in any case.
    refresh();
    // The new document button puts the note of a save just made back after this function returns
    // true.
    m_ui->saved_label->clear();
    new_order::_mark_clean(*m_ui, *m_state);
    return true;
}

// Moves the version on only if this order is open and was loaded at exactly from_version. With 4
// loaded, a step from 4 to 5 gives 5; with 3 loaded it stays 3, because the editor has not seen
// the change that led to 4.
void NewOrderFrame::take_row_version(qint64 order_id, qint64 from_version, qint64 to_version)
{
    if (m_state->editing_order_id == order_id && m_state->loaded_row_version == from_version) {
        m_state->loaded_row_version = to_version;
    }
}
