// refresh, the customer box, its discount label, the history panel and the name suggestions' wiring.
#include "app/editor/customer_picker.h"
#include "app/editor/customer_suggestions.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/widgets/fit_widths.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/message_boxes.h"
#include "pricing/pricing_values.h"
#include "store/customers_store.h"
#include "store/documents_store.h"
#include "store/store_helpers.h"
#include "support/usage_telemetry.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace {

// Only the catalog combo is filled with this limit; the employee combo is filled without one.
constexpr int CATALOG_COMBO_MAX_WIDTH = 34;

// A null value gives empty text, so filling a field from a record also clears what the previous
// customer left in it.
QString field_text(const database::Row& record, const char* key)
{
    const QVariant value = record.value(key);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// Reloads the proposed number, employees, catalog and prices from the store and refills the lists
// around what is on screen, keeping the chosen employee and work while they are still offered.
// Whether the document was clean has to be settled before the first field is touched, because the
// refilled fields are part of the compared state.
void NewOrderFrame::refresh()
{
    // The second argument is true only while neither an order nor a proposal is being edited. The
    // number field is written below only when the store hands back a proposed number.
    database::EditorChoices choices = database::load_editor_choices(
        m_state->document_kind, !m_state->editing_order_id && !m_state->editing_proposal_id);
    // Refilling the lists is not the user's edit: a document unchanged before stays unchanged.
    const bool clean = new_order::_document_state(*m_ui, *m_state) == m_state->clean_state;
    // While this is set, _note_document_edit returns at once, so signals from the fields refilled
    // below cannot clear the "saved" note halfway through.
    m_state->quiet_changes = true;
    // Runs however the function is left. The flag goes down first, or _note_document_edit would do
    // nothing; then a document that was clean gets a new snapshot with the refilled values; only
    // then is the note checked against it. A document with unsaved edits keeps its old snapshot
    // and so stays unsaved.
    const auto done = qScopeGuard([this, clean] {
        m_state->quiet_changes = false;
        if (clean) {
            new_order::_mark_clean(*m_ui, *m_state);
        }
        _note_document_edit();
    });
    // State and field get the same text on purpose: _document_state records the number of a new
    // document as empty while the two are equal, so a proposed number does not count as an edit.
    if (choices.proposed_number) {
        m_state->proposed_number = *choices.proposed_number;
        m_ui->number_entry->setText(m_state->proposed_number);
    }
    const QList<database::Row> employees = std::move(choices.employees);
    m_state->catalog_items = std::move(choices.catalog_items);
    m_state->prices = std::move(choices.prices);
    // Started only after the new prices are in the state; starting a running timer begins its
    // interval again.
    m_ui->item_price_timer->start();
    const QList<database::Row> all_entries = std::move(choices.all_catalog_entries);

    m_state->employees_by_name.clear();
    QStringList employee_names;
    for (const database::Row& employee : employees) {
        const QString name = employee.value("name").toString();
        employee_names.append(name);
        m_state->employees_by_name.insert(name, employee.value("id").toLongLong());
    }
    // Read before the list is replaced, because the choice below depends on what the field held
    // until now: empty, still listed or no longer listed.
    const QString employee = m_ui->employee_combo->currentText();
    app::_set_combobox_values(m_ui->employee_combo, employee_names);
    app::_fit_combo_to_items(m_ui->employee_combo);
    if (employee.isEmpty() || !employee_names.contains(employee)) {
        // An empty field takes the first employee; a name that is no longer active stays empty.
        m_ui->employee_combo->setCurrentIndex(employee.isEmpty() && !employee_names.isEmpty() ? 0 : -1);
    }

    // Active entries go to the tree list, folders included. Of the inactive ones only works are
    // kept, by name, for items that still use them; an inactive folder lands in neither
    // collection.
    m_state->catalog_tree_items.clear();
    m_state->inactive_catalog_by_name.clear();
    for (const database::Row& entry : all_entries) {
        if (entry.value("is_active").toLongLong() != 0) {
            m_state->catalog_tree_items.append(entry);
        } else if (entry.value("is_folder").toLongLong() == 0) {
            m_state->inactive_catalog_by_name.insert(entry.value("name").toString(), entry);
        }
    }
    m_state->catalog_by_name.clear();
    QStringList names;
    for (const database::Row& entry : m_state->catalog_items) {
        const QString name = entry.value("name").toString();
        names.append(name);
        m_state->catalog_by_name.insert(name, entry);
    }
    const QString work = m_ui->catalog_combo->currentText();
    // A work that has become inactive stays selectable only while an existing item is being
    // edited, so that a refresh does not switch that item to another work. When a new item is
    // being filled in, the same name gives way to the first active work.
    const bool keeps_inactive_work = m_state->editing_item_index &&
                                     !m_state->catalog_by_name.contains(work.trimmed()) &&
                                     m_state->inactive_catalog_by_name.contains(work.trimmed());
    // Added after the active names, and before the combo is filled, so that findText below can
    // find it.
    if (keeps_inactive_work) {
        names.append(work.trimmed());
    }
    app::_set_combobox_values(m_ui->catalog_combo, names, CATALOG_COMBO_MAX_WIDTH);
    // The longest work name is read whole; a laptop's two-thirds pane has room for it.
    app::_fit_combo_to_items(m_ui->catalog_combo);
    // The selection is applied even if the same work stays, since its catalog record and the
    // prices have just been reloaded. It is called directly and not through _on_catalog_chosen,
    // which would first ask about placed mockups. With an empty catalog there is nothing to apply,
    // and only the mockup button is updated.
    if (m_state->catalog_by_name.contains(work.trimmed()) || keeps_inactive_work) {
        m_ui->catalog_combo->setCurrentIndex(m_ui->catalog_combo->findText(work.trimmed()));
        _apply_catalog_selection();
    } else if (!names.isEmpty()) {
        m_ui->catalog_combo->setCurrentIndex(0);
        _apply_catalog_selection();
    } else {
        m_ui->catalog_combo->setCurrentIndex(-1);
        new_order::_update_mockup_button(*m_ui, *m_state, std::nullopt);
    }
}

// The phone takes precedence and the name is used only when the phone is empty. A single match is
// applied at once; with several the user picks one.
void NewOrderFrame::search_customer()
{
    QString query = m_ui->customer_phone_entry->text().trimmed();
    if (query.isEmpty()) {
        query = m_ui->customer_name_entry->text().trimmed();
    }
    if (query.isEmpty()) {
        _show(app::MessageKind::Warning, "Клиент", "Введите телефон или имя для поиска.");
        return;
    }
    const QList<database::Row> matches = database::search_customers(query);
    if (matches.isEmpty()) {
        _show(app::MessageKind::Information, "Клиент", "Клиент не найден.");
        return;
    }
    if (matches.size() == 1) {
        apply_customer(matches.first());
        return;
    }
    // The picker belongs to the window and show() does not wait for the choice, so the frame may
    // be gone by the time a customer is picked. The QPointer is null then and the choice is
    // dropped.
    QPointer<NewOrderFrame> self(this);
    auto* picker = new CustomerPicker(window(), matches, [self](const database::Row& customer) {
        if (self != nullptr) {
            self->apply_customer(customer);
        }
    });
    picker->show();
}

// Search, picker, name suggestions and the phone lookup all end here. The fields and the state are
// filled first, because the label and the history are drawn from the state.
void NewOrderFrame::apply_customer(const database::Row& customer)
{
    const std::optional<qint64> id = database::_optional_id(customer.value("id"));
    m_state->current_customer_id = id;
    m_ui->customer_name_entry->setText(field_text(customer, "name"));
    m_ui->customer_phone_entry->setText(field_text(customer, "phone"));
    m_ui->customer_messenger_entry->setText(field_text(customer, "messenger"));
    m_ui->customer_organization_entry->setText(field_text(customer, "organization"));
    m_ui->customer_comment_entry->setText(field_text(customer, "comment"));
    // Kept trimmed because the name_edited handler compares it with the trimmed field: a space
    // typed after the name does not drop the customer.
    m_state->selected_customer_name = m_ui->customer_name_entry->text().trimmed();
    m_state->customer_discount_percent = pricing_engine::_num(customer.value("discount_percent"), 0.0);
    m_state->discount_can_reduce_minimum =
        pricing_engine::_flag(customer.value("discount_can_reduce_minimum"));
    new_order::_update_customer_discount_label(*m_ui, *m_state);
    new_order::refresh_customer_history(*m_ui, *m_state);
    _render_items();
}

// Creates m_suggestions, so it has to run before a document is loaded or started: both call
// hide_suggestions on it.
void NewOrderFrame::_setup_customer_name_autocomplete()
{
    m_suggestions = new CustomerSuggestions(this, m_ui->customer_name_entry);
    connect(m_suggestions, &CustomerSuggestions::customer_chosen, this, &NewOrderFrame::apply_customer);
    // Another name typed over a taken customer's drops the customer and its discount.
    connect(m_suggestions, &CustomerSuggestions::name_edited, this, [this] {
        // Nothing to drop without a taken customer, or while the name still matches. Otherwise
        // only the link and the discount go; the phone, messenger and other fields keep their
        // text.
        if (!m_state->current_customer_id ||
            m_ui->customer_name_entry->text().trimmed() == m_state->selected_customer_name) {
            return;
        }
        m_state->current_customer_id.reset();
        m_state->selected_customer_name.clear();
        m_state->customer_discount_percent = 0.0;
        m_state->customer_discount_amount = 0.0;
        m_state->discount_can_reduce_minimum = false;
        new_order::_update_customer_discount_label(*m_ui, *m_state);
        new_order::refresh_customer_history(*m_ui, *m_state);
        _render_items();
    });
}

// Leaving the phone field fills in the customer stored under that number.
bool NewOrderFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The stored customer replaces the fields only when the number is found; an empty or unknown
    // one changes nothing. Returning false lets the phone field handle the event itself as well.
    if (watched == m_ui->customer_phone_entry) {
        if (event->type() == QEvent::FocusOut) {
            const QString phone = m_ui->customer_phone_entry->text().trimmed();
            if (!phone.isEmpty()) {
                if (const std::optional<database::Row> customer = database::find_customer_by_phone(phone)) {
                    apply_customer(*customer);
                }
            }
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void new_order::_update_customer_discount_label(const NewOrderWidgets& w, const NewOrderState& s)
{
    // Zero stands for "no discount", which is also what dropping the customer or starting a new
    // document sets, so the label empties in these cases too.
    if (s.customer_discount_percent == 0.0) {
        w.discount_label->clear();
        return;
    }
    w.discount_label->setText(
        QStringLiteral("Спецскидка клиента: %1% (%2)")
            .arg(pricing_engine::_size_text(s.customer_discount_percent),
                 s.discount_can_reduce_minimum ? "может снижать минимум" : "минимум сохраняется"));
}

// Clearing comes before the check, so a document without a stored customer shows an empty list.
// Proposal mode gives five columns with the document type first, order mode four; _history_widths
// counts on this order.
void new_order::refresh_customer_history(const NewOrderWidgets& w, const NewOrderState& s)
{
    w.history_tree->clear();
    if (!s.current_customer_id) {
        return;
    }
    QList<QTreeWidgetItem*> rows;
    if (s.proposal_mode) {
        const QBrush order_tint(QColor("#e8f4ff"));
        const QBrush proposal_tint(QColor("#fff3c4"));
        for (const database::Row& document : database::recent_customer_documents(*s.current_customer_id, 8)) {
            const QString type = document.value("document_type").toString();
            auto* row = new QTreeWidgetItem(
                QStringList{type, document.value("number").toString(),
                            app::_format_date_for_display(document.value("document_date")),
                            document.value("status").toString(),
                            pricing_engine::_money_text(pricing_engine::_num(document.value("total"), 0.0))});
            const QBrush& tint = type == QStringLiteral("КП") ? proposal_tint : order_tint;
            // A tree item has no background for the whole row, so each column is tinted.
            for (int column = 0; column < row->columnCount(); ++column) {
                row->setBackground(column, tint);
            }
            rows.append(row);
        }
    } else {
        for (const database::Row& order : database::recent_customer_orders(*s.current_customer_id, 5)) {
            rows.append(new QTreeWidgetItem(QStringList{
                order.value("order_number").toString(),
                app::_format_date_for_display(order.value("order_date")), order.value("status").toString(),
                pricing_engine::_money_text(pricing_engine::_num(order.value("total"), 0.0))}));
        }
    }
    // The tree takes ownership of the rows here, and its clear() deletes them on the next call.
    w.history_tree->addTopLevelItems(rows);
}

void NewOrderFrame::_show(app::MessageKind kind, const QString& title, const QString& text)
{
    app::show_message(window(), kind, title, text);
}

// Tracking is optional: without a callback the event is dropped.
void NewOrderFrame::_track(const QString& event, const usage_telemetry::Payload& values) const
{
    if (m_track) {
        m_track(event, values);
    }
}
