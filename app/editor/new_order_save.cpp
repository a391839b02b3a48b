// Saving the document: checks, then the store's transaction, then the log, the usage event and the form.
#include "app/documents/form_opening.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/widgets/form_values.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/number_input.h"
#include "base/log.h"
#include "pricing/pricing_engine.h"
#include "store/documents_store.h"
#include "store/store_errors.h"
#include "support/usage_telemetry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

using namespace pricing_engine;

namespace {

// Turns a caught exception of unknown type into text for a message box. Rethrowing is how the type
// is recovered from the pointer. The pointer must not be null, so callers take
// std::current_exception() while still inside their catch block.
QString failure_text(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return database::user_message(error);
    } catch (...) {
        // Something thrown that does not derive from std::exception carries no message to read, so
        // a fixed text stands in and nothing escapes to the caller.
        return QStringLiteral("неизвестная ошибка");
    }
}

// Adds up zones over the whole list and notes whether at least one item has a mockup. Two items
// with 2 and 1 zones, the second with a mockup, give {3, true}; an empty list gives {0, false}.
std::pair<int, bool> zone_and_mockup_counts(const QList<ItemRecord>& items)
{
    int zones = 0;
    bool has_mockup = false;
    for (const ItemRecord& item : items) {
        zones += static_cast<int>(_zones_from_item(item).size());
        has_mockup = has_mockup || !item.value("mockups").toList().isEmpty();
    }
    return {zones, has_mockup};
}

// The usage event of a saved document.
usage_telemetry::Payload saved_payload(const QList<ItemRecord>& items)
{
    const auto [zones_count, has_mockup] = zone_and_mockup_counts(items);
    return {{"items_count", static_cast<int>(items.size())},
            {"zones_count", zones_count},
            {"has_mockup", has_mockup}};
}

// Said after the saved text when another counter took the proposed number meanwhile.
QString taken_note(const database::SavedDocument& result)
{
    return result.taken_number.isEmpty() ? QString() : " Номер " + result.taken_number + " уже занят.";
}

QVariant optional_value(const std::optional<qint64>& value)
{
    return value ? QVariant(*value) : QVariant(QString());
}

} // namespace

bool NewOrderFrame::save()
{
    return m_state->proposal_mode ? save_proposal() : save_order();
}

// Dates (an error box on a bad one), status, employee, comment, the five customer fields and which
// stored document the save writes.
bool NewOrderFrame::_read_document_fields(database::DocumentDraft& draft)
{
    // The message names the field, so the user knows which of the two dates to fix.
    const auto read_date = [this](QLineEdit* entry, const QString& field, bool allow_empty, QString& value) {
        try {
            value = app::_normalize_date_input(entry->text(), allow_empty);
            return true;
        } catch (const app::DateInputError&) {
            _show(app::MessageKind::Error, "Дата", field + ": введите дату в виде ДД-ММ-ГГГГ");
            entry->setFocus(Qt::OtherFocusReason);
            return false;
        }
    };
    database::DocumentHeader& header = draft.header;
    if (!read_date(m_ui->date_entry, m_state->proposal_mode ? "Дата КП" : "Дата заказа", false,
                   header.date) ||
        !read_date(m_ui->due_date_entry, m_state->proposal_mode ? "Действует до" : "Срок выполнения", true,
                   header.due_date)) {
        return false;
    }
    header.status = m_ui->status_combo->currentText();
    header.employee = m_ui->employee_combo->currentText();
    header.comment = m_ui->comment_entry->text();
    draft.customer = {{"name", m_ui->customer_name_entry->text()},
                      {"phone", m_ui->customer_phone_entry->text()},
                      {"messenger", m_ui->customer_messenger_entry->text()},
                      {"organization", m_ui->customer_organization_entry->text()},
                      {"comment", m_ui->customer_comment_entry->text()}};
    draft.kind = m_state->document_kind;
    draft.editing_id = m_state->proposal_mode ? m_state->editing_proposal_id : m_state->editing_order_id;
    draft.proposed_number = m_state->proposed_number;
    if (draft.editing_id) {
        draft.loaded_row_version = m_state->loaded_row_version;
    }
    // A status the document reached elsewhere since it was opened (an order made of the proposal, a
    // status set in the list) is not written over unless the user chose another one here.
    draft.keep_stored_status = header.status == m_state->clean_state.value("status").toString();
    return true;
}

bool NewOrderFrame::save_order()
{
    if (m_state->items.isEmpty()) {
        _show(app::MessageKind::Warning, "Заказ", "Добавьте хотя бы одну позицию.");
        return false;
    }
    if (m_ui->customer_name_entry->text().trimmed().isEmpty() &&
        m_ui->customer_phone_entry->text().trimmed().isEmpty()) {
        _show(app::MessageKind::Warning, "Клиент", "Укажите имя или телефон клиента.");
        return false;
    }
    database::DocumentDraft draft;
    draft.header.number = m_ui->number_entry->text().trimmed();
    if (draft.header.number.isEmpty()) {
        _show(app::MessageKind::Warning, "Заказ", "Укажите номер заказа.");
        return false;
    }
    const std::optional<double> prepayment = app::_parse_number_input(m_ui->prepayment_entry->text());
    if (!prepayment) {
        _show(app::MessageKind::Error, "Заказ", "Предоплата должна быть числом.");
        return false;
    }
    draft.header.prepayment = *prepayment;
    if (!_read_document_fields(draft)) {
        return false;
    }
    // The save ends in a new document, which would drop a placement no item carries.
    if (!_confirm_drop_pending_mockups()) {
        return false;
    }

    const std::optional<database::SavedDocument> saved = _write_document_logged(draft);
    if (!saved) {
        return false;
    }
    const database::SavedDocument& result = *saved;
    app_logging::log_action(
        "order.save.success",
        app_logging::format_details({{"order_id", result.document_id},
                                     {"number", result.number},
                                     {"items", result.items.size()},
                                     {"total", _money_text(result.total)},
                                     {"discount", _money_text(result.discount_amount)},
                                     {"prepayment", _money_text(draft.header.prepayment)}}));
    _track("order_saved", saved_payload(result.items));
    _open_form_after_save(result.document_id, result.number);
    start_new_order();
    m_ui->saved_label->setText("Заказ " + result.number + " сохранён." + taken_note(result));
    return true;
}

bool NewOrderFrame::save_proposal()
{
    if (m_state->items.isEmpty()) {
        _show(app::MessageKind::Warning, "КП", "Добавьте хотя бы одну позицию.");
        return false;
    }
    if (m_ui->customer_name_entry->text().trimmed().isEmpty() &&
        m_ui->customer_phone_entry->text().trimmed().isEmpty()) {
        _show(app::MessageKind::Warning, "Клиент", "Укажите имя или телефон клиента.");
        return false;
    }
    database::DocumentDraft draft;
    draft.header.number = m_ui->number_entry->text().trimmed();
    if (draft.header.number.isEmpty()) {
        _show(app::MessageKind::Warning, "КП", "Укажите номер КП.");
        return false;
    }
    if (!_read_document_fields(draft)) {
        return false;
    }

    const std::optional<database::SavedDocument> saved = _write_document_logged(draft);
    if (!saved) {
        return false;
    }
    const database::SavedDocument& result = *saved;
    // The saved proposal stays on screen as the proposal being edited, so that saving it again
    // updates it instead of storing a second one under the same number.
    _adopt_saved_pricing(result);
    m_ui->status_combo->setCurrentIndex(m_ui->status_combo->findText(result.status));
    m_state->editing_proposal_id = result.document_id;
    m_state->loaded_row_version = result.row_version;
    m_ui->number_entry->setText(result.number);
    m_ui->mode_label->setText("Редактирование КП " + result.number);
    new_order::_note_proposal_expiry(*m_ui, *m_state);
    app_logging::log_action("proposal.save.success",
                            app_logging::format_details({{"proposal_id", result.document_id},
                                                         {"number", result.number},
                                                         {"items", result.items.size()},
                                                         {"total", _money_text(result.total)},
                                                         {"discount", _money_text(result.discount_amount)}}));
    _track("proposal_saved", saved_payload(result.items));
    _open_form_after_save(result.document_id, result.number);
    new_order::_mark_clean(*m_ui, *m_state);
    m_ui->saved_label->setText("КП " + result.number + " сохранено." + taken_note(result));
    if (m_on_saved) {
        m_on_saved();
    }
    return true;
}

// The store's save with its begin record; a failure is logged and shown, and gives no result.
std::optional<database::SavedDocument>
NewOrderFrame::_write_document_logged(const database::DocumentDraft& draft)
{
    // Said, not asked: a proposal is often sent before the customer's file comes.
    if (const QString warning = new_order::_placeholder_warning(*m_state); !warning.isEmpty()) {
        _show(app::MessageKind::Warning, "Макет нанесения", warning);
    }
    const QString area = m_state->proposal_mode ? QStringLiteral("proposal") : QStringLiteral("order");
    app_logging::log_action(
        area + ".save.begin",
        app_logging::format_details({{"number", draft.header.number},
                                     {"mode", draft.editing_id ? "edit" : "create"},
                                     {"status", draft.header.status},
                                     {"items", m_state->items.size()},
                                     {"customer_id", optional_value(m_state->current_customer_id)}}));
    // The items and the discount are taken as they are now, after any question the checks asked.
    // The store works on copies and the editor changes only after the commit, so a failure leaves
    // both exactly as they were.
    database::DocumentDraft complete = draft;
    complete.items = m_state->items;
    if (m_state->current_customer_id) {
        complete.taken_customer_discount = database::CustomerDiscount{m_state->customer_discount_percent,
                                                                      m_state->discount_can_reduce_minimum};
    }
    try {
        return database::save_document(complete);
    } catch (const database::DocumentChangedError& changed) {
        // Its own whole sentence: what to do, not what failed.
        app_logging::log_exception(area + ".save.conflict");
        _show(app::MessageKind::Error, "Сохранение", QString::fromUtf8(changed.what()));
        return std::nullopt;
    } catch (...) {
        app_logging::log_exception(area + ".save.failed");
        _show(app::MessageKind::Error, "Сохранение",
              (m_state->proposal_mode ? "Не удалось сохранить КП: " : "Не удалось сохранить заказ: ") +
                  failure_text(std::current_exception()));
        return std::nullopt;
    }
}

void NewOrderFrame::_adopt_saved_pricing(const database::SavedDocument& result)
{
    m_state->items = result.items;
    new_order::_clear_price_drift(*m_ui, *m_state);
    m_state->customer_discount_percent = result.discount.percent;
    m_state->discount_can_reduce_minimum = result.discount.can_reduce_minimum;
    m_state->customer_discount_amount = result.discount_amount;
    new_order::_update_customer_discount_label(*m_ui, *m_state);
    new_order::refresh_customer_history(*m_ui, *m_state);
    _render_items();
}

void NewOrderFrame::_open_form_after_save(qint64 document_id, const QString& number)
{
    // The document is committed by now: a form that cannot be written is reported as such, not
    // as a failed save.
    const QString area = m_state->proposal_mode ? "proposal" : "order";
    bool opened = false;
    try {
        opened = app::_open_document_form(window(), m_state->document_kind, document_id);
    } catch (...) {
        app_logging::log_exception(area + ".blank.open_failed");
        _show(app::MessageKind::Error, "Бланк",
              "Не удалось открыть бланк: " + failure_text(std::current_exception()));
        return;
    }
    if (!opened) {
        return;
    }
    app_logging::log_action(
        area + ".blank.opened_after_save",
        app_logging::format_details(
            {{m_state->proposal_mode ? "proposal_id" : "order_id", document_id}, {"number", number}}));
    _track("blank_opened", {{"document_kind", area}});
}
