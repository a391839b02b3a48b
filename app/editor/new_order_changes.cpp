// Unsaved work: what the document looked like at the last save, load or reset, the note shown
// after a save, and the question before a placed mockup is dropped.
#include "app/editor/new_order_frame.h"
#include "app/widgets/message_boxes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

namespace {

// Prices and explanations follow the price list on every redraw; they are not the user's edit.
QVariantList items_without_pricing(const QList<pricing_engine::ItemRecord>& items)
{
    QVariantList list;
    for (pricing_engine::ItemRecord item : items) {
        item.remove("price");
        item.remove("pricing_details");
        list.append(item);
    }
    return list;
}

} // namespace

QVariantMap NewOrderFrame::_document_state() const
{
    const bool editing = m_editing_order_id || m_editing_proposal_id;
    const QString number = m_number_entry->text();
    QVariantMap state;
    // A new document's proposed number is replaced on every refresh; only a typed one counts.
    state.insert("number", !editing && number == m_proposed_number ? QString() : number);
    state.insert("editing_order", m_editing_order_id ? QVariant(*m_editing_order_id) : QVariant());
    state.insert("editing_proposal", m_editing_proposal_id ? QVariant(*m_editing_proposal_id) : QVariant());
    state.insert("date", m_date_entry->text());
    state.insert("due_date", m_due_date_entry->text());
    state.insert("status", m_status_combo->currentText());
    state.insert("employee", m_employee_combo->currentText());
    state.insert("prepayment", m_prepayment_entry != nullptr ? m_prepayment_entry->text() : QString());
    state.insert("comment", m_comment_entry->text());
    state.insert("customer_name", m_customer_name_entry->text());
    state.insert("customer_phone", m_customer_phone_entry->text());
    state.insert("customer_messenger", m_customer_messenger_entry->text());
    state.insert("customer_organization", m_customer_organization_entry->text());
    state.insert("customer_comment", m_customer_comment_entry->text());
    state.insert("customer_id", m_current_customer_id ? QVariant(*m_current_customer_id) : QVariant());
    state.insert("items", items_without_pricing(m_items));
    return state;
}

bool NewOrderFrame::has_unsaved_changes() const
{
    return _pending_mockups_unattached() || _document_state() != m_clean_state;
}

void NewOrderFrame::_mark_clean()
{
    m_clean_state = _document_state();
}

void NewOrderFrame::_note_document_edit()
{
    if (m_quiet_changes || m_saved_label == nullptr || m_saved_label->text().isEmpty()) {
        return;
    }
    if (has_unsaved_changes()) {
        m_saved_label->clear();
    }
}

void NewOrderFrame::_show_saved_note(const QString& text)
{
    m_saved_label->setText(text);
}

void NewOrderFrame::_connect_change_tracking()
{
    for (QGroupBox* box : {m_document_box, m_customer_box}) {
        for (QLineEdit* entry : box->findChildren<QLineEdit*>()) {
            connect(entry, &QLineEdit::textChanged, this, &NewOrderFrame::_note_document_edit);
        }
    }
    for (QComboBox* combo : {m_status_combo, m_employee_combo}) {
        connect(combo, &QComboBox::currentTextChanged, this, &NewOrderFrame::_note_document_edit);
    }
}

bool NewOrderFrame::_pending_mockups_unattached() const
{
    if (m_pending_mockups.isEmpty()) {
        return false;
    }
    return std::none_of(m_items.cbegin(), m_items.cend(), [this](const pricing_engine::ItemRecord& item) {
        return item.value("mockups").toList() == m_pending_mockups;
    });
}

bool NewOrderFrame::_confirm_drop_pending_mockups()
{
    if (!_pending_mockups_unattached()) {
        return true;
    }
    if (!app::ask_yes_no(window(), "Макет нанесения",
                         "Макет нанесения не прикреплён к позиции. Отбросить его?")) {
        return false;
    }
    m_pending_mockups.clear();
    return true;
}

void NewOrderFrame::_on_catalog_chosen()
{
    if (m_catalog_combo->currentText() != m_catalog_choice && !_confirm_drop_pending_mockups()) {
        m_catalog_combo->setCurrentIndex(m_catalog_combo->findText(m_catalog_choice));
        return;
    }
    if (m_catalog_combo->currentText() != m_catalog_choice && !m_editing_item_index) {
        // Another work means the next item is being filled in: "Макет нанесения..." then works
        // on the form, not on the row that stayed selected after the last "Добавить позицию".
        m_items_view->clearSelection();
    }
    _apply_catalog_selection();
}
