// Unsaved work: what the document looked like at the last save, load or reset, the note shown
// after a save, and the question before a placed mockup is dropped.
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/save_question.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

QVariantMap new_order::_document_state(const NewOrderWidgets& w, const NewOrderState& s)
{
    const bool editing = s.editing_order_id || s.editing_proposal_id;
    const QString number = w.number_entry->text();
    QVariantMap state;
    // A new document's proposed number is replaced on every refresh; only a typed one counts.
    state.insert("number", !editing && number == s.proposed_number ? QString() : number);
    state.insert("editing_order", s.editing_order_id ? QVariant(*s.editing_order_id) : QVariant());
    state.insert("editing_proposal", s.editing_proposal_id ? QVariant(*s.editing_proposal_id) : QVariant());
    state.insert("date", w.date_entry->text());
    state.insert("due_date", w.due_date_entry->text());
    state.insert("status", w.status_combo->currentText());
    state.insert("employee", w.employee_combo->currentText());
    state.insert("prepayment", w.prepayment_entry != nullptr ? w.prepayment_entry->text() : QString());
    state.insert("comment", w.comment_entry->text());
    state.insert("customer_name", w.customer_name_entry->text());
    state.insert("customer_phone", w.customer_phone_entry->text());
    state.insert("customer_messenger", w.customer_messenger_entry->text());
    state.insert("customer_organization", w.customer_organization_entry->text());
    state.insert("customer_comment", w.customer_comment_entry->text());
    state.insert("customer_id", s.current_customer_id ? QVariant(*s.current_customer_id) : QVariant());
    state.insert("items", items_without_pricing(s.items));
    return state;
}

bool NewOrderFrame::has_unsaved_changes() const
{
    return new_order::_pending_mockups_unattached(*m_state) ||
           new_order::_document_state(*m_ui, *m_state) != m_state->clean_state;
}

void new_order::_mark_clean(const NewOrderWidgets& w, NewOrderState& s)
{
    s.clean_state = _document_state(w, s);
}

// Hides the "saved" note once the document differs from what was saved.
void NewOrderFrame::_note_document_edit()
{
    if (m_state->quiet_changes || m_ui->saved_label == nullptr || m_ui->saved_label->text().isEmpty()) {
        return;
    }
    if (has_unsaved_changes()) {
        m_ui->saved_label->clear();
    }
}

void NewOrderFrame::_connect_change_tracking()
{
    for (QGroupBox* box : {m_ui->document_box, m_ui->customer_box}) {
        for (QLineEdit* entry : box->findChildren<QLineEdit*>()) {
            connect(entry, &QLineEdit::textChanged, this, &NewOrderFrame::_note_document_edit);
        }
    }
    for (QComboBox* combo : {m_ui->status_combo, m_ui->employee_combo}) {
        connect(combo, &QComboBox::currentTextChanged, this, &NewOrderFrame::_note_document_edit);
    }

    connect(m_ui->new_document_button, &QPushButton::clicked, this, [this] {
        const app::Answer answer =
            settle_unsaved_changes(m_state->proposal_mode ? QStringLiteral("Сохранить изменения в КП?")
                                                          : QStringLiteral("Сохранить изменения в заказе?"));
        if (answer == app::Answer::Cancel) {
            return;
        }
        const QString saved_note = answer == app::Answer::Yes ? m_ui->saved_label->text() : QString();
        if (start_new_order() && !saved_note.isEmpty()) {
            m_ui->saved_label->setText(saved_note);
        }
    });
}

app::Answer NewOrderFrame::settle_unsaved_changes(const QString& question)
{
    if (!has_unsaved_changes()) {
        return app::Answer::Ok;
    }
    app::Answer answer = app::Answer::Cancel;
    const bool go_on = app::settle_unsaved_work(
        window(), m_state->proposal_mode ? "КП" : "Новый заказ", question,
        [this, &answer] {
            answer = app::Answer::Yes;
            return save();
        },
        [this, &answer] {
            answer = app::Answer::No;
            // Dropped with the rest of the document: no second question about it.
            m_state->pending_mockups.clear();
        });
    return go_on ? answer : app::Answer::Cancel;
}

bool new_order::_pending_mockups_unattached(const NewOrderState& s)
{
    if (s.pending_mockups.isEmpty()) {
        return false;
    }
    return std::none_of(s.items.cbegin(), s.items.cend(), [&s](const pricing_engine::ItemRecord& item) {
        return item.value("mockups").toList() == s.pending_mockups;
    });
}

// Asks before placed mockups that no item carries are dropped; true when they may go (and are
// gone).
bool NewOrderFrame::_confirm_drop_pending_mockups()
{
    if (!new_order::_pending_mockups_unattached(*m_state)) {
        return true;
    }
    if (!app::ask_yes_no(window(), "Макет нанесения",
                         "Макет нанесения не прикреплён к позиции. Отбросить его?")) {
        return false;
    }
    m_state->pending_mockups.clear();
    return true;
}

// A catalog work chosen by the user: asks first when it would drop placed mockups.
void NewOrderFrame::_on_catalog_chosen()
{
    if (m_ui->catalog_combo->currentText() != m_state->catalog_choice && !_confirm_drop_pending_mockups()) {
        m_ui->catalog_combo->setCurrentIndex(m_ui->catalog_combo->findText(m_state->catalog_choice));
        return;
    }
    if (m_ui->catalog_combo->currentText() != m_state->catalog_choice && !m_state->editing_item_index) {
        // Another work means the next item is being filled in: "Макет нанесения..." then works
        // on the form, not on the row that stayed selected after the last "Добавить позицию".
        m_ui->items_view->clearSelection();
    }
    _apply_catalog_selection();
}
