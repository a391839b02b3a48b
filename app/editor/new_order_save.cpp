// Saving the document: checks, then one transaction, then the log, the usage event and the form.
#include "app/editor/document_loader.h"
#include "app/editor/form_opening.h"
#include "app/editor/number_input.h"
#include "app/form_values.h"
#include "app/logging/app_logging.h"
#include "app/new_order_frame.h"
#include "pricing/pricing_engine.h"
#include "store/customers_store.h"
#include "store/database.h"
#include "store/history_store.h"
#include "store/price_rules_store.h"
#include "store/settings_store.h"
#include "store/store_errors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

using namespace pricing_engine;

// What the checks let through: the field values as they will be written.
struct NewOrderFrame::DocumentDraft
{
    QString number;
    QString date;
    QString due_date;
    QString status;
    QString employee;
    double prepayment = 0.0;
    QString comment;
    database::Row customer;
};

// The committed document and the pricing it was stored with.
struct NewOrderFrame::SaveResult
{
    qint64 document_id = 0;
    QList<ItemRecord> items;
    double discount_percent = 0.0;
    bool discount_can_reduce_minimum = false;
    double discount_amount = 0.0;
    double total = 0.0;
};

namespace {

QString failure_text(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return database::user_message(error);
    } catch (...) {
        return QStringLiteral("неизвестная ошибка");
    }
}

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

QVariant optional_value(const std::optional<qint64>& value)
{
    return value ? QVariant(*value) : QVariant(QString());
}

} // namespace

bool NewOrderFrame::save()
{
    return m_proposal_mode ? save_proposal() : save_order();
}

bool NewOrderFrame::_read_document_fields(DocumentDraft& draft)
{
    // The message names the field, so the user knows which of the two dates to fix.
    const auto read_date = [this](QLineEdit* entry, const QString& field, bool allow_empty,
                                  QString& value) {
        try {
            value = app::_normalize_date_input(entry->text(), allow_empty);
            return true;
        } catch (const app::DateInputError&) {
            _show(app::MessageKind::Error, "Дата", field + ": введите дату в виде ДД-ММ-ГГГГ");
            entry->setFocus(Qt::OtherFocusReason);
            return false;
        }
    };
    if (!read_date(m_date_entry, m_proposal_mode ? "Дата КП" : "Дата заказа", false, draft.date) ||
        !read_date(m_due_date_entry, m_proposal_mode ? "Действует до" : "Срок выполнения", true,
                   draft.due_date)) {
        return false;
    }
    draft.status = m_status_combo->currentText();
    draft.employee = m_employee_combo->currentText();
    draft.comment = m_comment_entry->text();
    draft.customer = {{"name", m_customer_name_entry->text()},
                      {"phone", m_customer_phone_entry->text()},
                      {"messenger", m_customer_messenger_entry->text()},
                      {"organization", m_customer_organization_entry->text()},
                      {"comment", m_customer_comment_entry->text()}};
    return true;
}

bool NewOrderFrame::save_order()
{
    if (m_items.isEmpty()) {
        _show(app::MessageKind::Warning, "Заказ", "Добавьте хотя бы одну позицию.");
        return false;
    }
    if (m_customer_name_entry->text().trimmed().isEmpty() &&
        m_customer_phone_entry->text().trimmed().isEmpty()) {
        _show(app::MessageKind::Warning, "Клиент", "Укажите имя или телефон клиента.");
        return false;
    }
    DocumentDraft draft;
    draft.number = m_number_entry->text().trimmed();
    if (draft.number.isEmpty()) {
        _show(app::MessageKind::Warning, "Заказ", "Укажите номер заказа.");
        return false;
    }
    const std::optional<double> prepayment = app::_parse_number_input(m_prepayment_entry->text());
    if (!prepayment) {
        _show(app::MessageKind::Error, "Заказ", "Предоплата должна быть числом.");
        return false;
    }
    draft.prepayment = *prepayment;
    if (!_read_document_fields(draft)) {
        return false;
    }
    // The save ends in a new document, which would drop a placement no item carries.
    if (!_confirm_drop_pending_mockups()) {
        return false;
    }

    const std::optional<SaveResult> saved = _write_document_logged(draft, m_editing_order_id.has_value());
    if (!saved) {
        return false;
    }
    const SaveResult& result = *saved;
    app_logging::log_action("order.save.success",
                            app_logging::format_details({{"order_id", result.document_id},
                                                         {"number", draft.number},
                                                         {"items", result.items.size()},
                                                         {"total", _money_text(result.total)},
                                                         {"discount", _money_text(result.discount_amount)},
                                                         {"prepayment", _money_text(draft.prepayment)}}));
    _track_document_saved("order_saved", result.items);
    _open_form_after_save(result.document_id, draft.number);
    start_new_order();
    _show_saved_note("Заказ " + draft.number + " сохранён.");
    return true;
}

bool NewOrderFrame::save_proposal()
{
    if (m_items.isEmpty()) {
        _show(app::MessageKind::Warning, "КП", "Добавьте хотя бы одну позицию.");
        return false;
    }
    if (m_customer_name_entry->text().trimmed().isEmpty() &&
        m_customer_phone_entry->text().trimmed().isEmpty()) {
        _show(app::MessageKind::Warning, "Клиент", "Укажите имя или телефон клиента.");
        return false;
    }
    DocumentDraft draft;
    draft.number = m_number_entry->text().trimmed();
    if (draft.number.isEmpty()) {
        _show(app::MessageKind::Warning, "КП", "Укажите номер КП.");
        return false;
    }
    if (!_read_document_fields(draft)) {
        return false;
    }

    const std::optional<SaveResult> saved = _write_document_logged(draft, m_editing_proposal_id.has_value());
    if (!saved) {
        return false;
    }
    const SaveResult& result = *saved;
    // The saved proposal stays on screen as the proposal being edited, so that saving it again
    // updates it instead of storing a second one under the same number.
    _adopt_saved_pricing(result);
    m_editing_proposal_id = result.document_id;
    _set_mode_text("Редактирование КП " + draft.number);
    _note_proposal_expiry();
    app_logging::log_action("proposal.save.success",
                            app_logging::format_details({{"proposal_id", result.document_id},
                                                         {"number", draft.number},
                                                         {"items", result.items.size()},
                                                         {"total", _money_text(result.total)},
                                                         {"discount", _money_text(result.discount_amount)}}));
    _track_document_saved("proposal_saved", result.items);
    _open_form_after_save(result.document_id, draft.number);
    _mark_clean();
    _show_saved_note("КП " + draft.number + " сохранено.");
    if (m_on_saved) {
        m_on_saved();
    }
    return true;
}

std::optional<NewOrderFrame::SaveResult> NewOrderFrame::_write_document_logged(const DocumentDraft& draft,
                                                                                 bool editing)
{
    const QString area = m_proposal_mode ? QStringLiteral("proposal") : QStringLiteral("order");
    app_logging::log_action(area + ".save.begin",
                            app_logging::format_details({{"number", draft.number},
                                                         {"mode", editing ? "edit" : "create"},
                                                         {"status", draft.status},
                                                         {"items", m_items.size()},
                                                         {"customer_id", optional_value(m_current_customer_id)}}));
    try {
        return _write_document(draft);
    } catch (...) {
        app_logging::log_exception(area + ".save.failed");
        _show(app::MessageKind::Error, "Сохранение",
              (m_proposal_mode ? "Не удалось сохранить КП: " : "Не удалось сохранить заказ: ") +
                  failure_text(std::current_exception()));
        return std::nullopt;
    }
}

void NewOrderFrame::_track_document_saved(const QString& event, const QList<ItemRecord>& items) const
{
    const auto [zones_count, has_mockup] = zone_and_mockup_counts(items);
    _track(event, {{"items_count", static_cast<int>(items.size())},
                   {"zones_count", zones_count},
                   {"has_mockup", has_mockup}});
}

NewOrderFrame::SaveResult NewOrderFrame::_write_document(const DocumentDraft& draft)
{
    // Everything is computed on copies: the editor changes only after the commit, so a failure
    // leaves it exactly as it was.
    SaveResult result;
    result.items = m_items;
    result.discount_percent = m_customer_discount_percent;
    result.discount_can_reduce_minimum = m_discount_can_reduce_minimum;

    SQLite::Database db = database::connect();
    SQLite::Transaction transaction(db);
    const PriceMap prices = database::get_price_rules(&db);
    auto price_all = [&result, &prices] {
        const DiscountedOrderCalculation calculation = calculate_order_with_discount(
            result.items, prices, result.discount_percent, result.discount_can_reduce_minimum);
        for (qsizetype index = 0; index < result.items.size() && index < calculation.items.size(); ++index) {
            result.items[index].insert("price", calculation.items[index].total);
            result.items[index].insert("pricing_details", calculation.items[index].pricing_details());
        }
        result.total = calculation.total;
        result.discount_amount = calculation.discount_amount;
    };
    price_all();

    const qint64 customer_id = database::upsert_customer(db, draft.customer);
    if (!m_current_customer_id) {
        const QList<database::Row> rows = database::query_rows(
            db, "SELECT discount_percent, discount_can_reduce_minimum FROM customers WHERE id = ?",
            {customer_id});
        if (!rows.isEmpty()) {
            result.discount_percent = _num(rows.first().value("discount_percent"), 0.0);
            result.discount_can_reduce_minimum = _flag(rows.first().value("discount_can_reduce_minimum"));
        }
        price_all();
    }

    QVariant employee_id;
    for (const database::Row& employee : database::list_employees(db)) {
        if (!draft.employee.isEmpty() && employee.value("name").toString() == draft.employee) {
            employee_id = employee.value("id");
            break;
        }
    }

    const QString kind = m_proposal_mode ? app::PROPOSAL_KIND : app::ORDER_KIND;
    const std::optional<qint64> editing = m_proposal_mode ? m_editing_proposal_id : m_editing_order_id;
    const QVariant flag = result.discount_can_reduce_minimum ? 1 : 0;
    QVariantList values;
    QString insert_sql;
    QString update_sql;
    QString delete_zones_sql;
    QString delete_items_sql;
    if (m_proposal_mode) {
        values = {draft.number, draft.date,   draft.due_date,          draft.status,           employee_id,
                  customer_id,  result.total, result.discount_percent, result.discount_amount, flag,
                  draft.comment};
        insert_sql =
            "INSERT INTO proposals (proposal_number, proposal_date, valid_until, status, employee_id, "
            "customer_id, total, customer_discount_percent, customer_discount_amount, "
            "customer_discount_can_reduce_minimum, comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        update_sql =
            "UPDATE proposals SET proposal_number = ?, proposal_date = ?, valid_until = ?, status = ?, "
            "employee_id = ?, customer_id = ?, total = ?, customer_discount_percent = ?, "
            "customer_discount_amount = ?, customer_discount_can_reduce_minimum = ?, comment = ? "
            "WHERE id = ?";
        delete_zones_sql = "DELETE FROM proposal_item_zones WHERE proposal_item_id IN "
                           "(SELECT id FROM proposal_items WHERE proposal_id = ?)";
        delete_items_sql = "DELETE FROM proposal_items WHERE proposal_id = ?";
    } else {
        values = {draft.number,           draft.date,   draft.due_date,
                  draft.status,           employee_id,  customer_id,
                  draft.prepayment,       result.total, result.discount_percent,
                  result.discount_amount, flag,         draft.comment};
        insert_sql =
            "INSERT INTO orders (order_number, order_date, due_date, status, employee_id, customer_id, "
            "prepayment, total, customer_discount_percent, customer_discount_amount, "
            "customer_discount_can_reduce_minimum, comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        update_sql =
            "UPDATE orders SET order_number = ?, order_date = ?, due_date = ?, status = ?, "
            "employee_id = ?, customer_id = ?, prepayment = ?, total = ?, customer_discount_percent = ?, "
            "customer_discount_amount = ?, customer_discount_can_reduce_minimum = ?, comment = ? "
            "WHERE id = ?";
        delete_zones_sql = "DELETE FROM order_item_zones WHERE order_item_id IN "
                           "(SELECT id FROM order_items WHERE order_id = ?)";
        delete_items_sql = "DELETE FROM order_items WHERE order_id = ?";
    }

    if (editing) {
        if (database::execute(db, update_sql, values + QVariantList{*editing}) == 0) {
            throw std::runtime_error(m_proposal_mode ? "КП не найдено." : "Заказ не найден.");
        }
        // The items' mockup rows go with their items.
        database::execute(db, delete_zones_sql, {*editing});
        database::execute(db, delete_items_sql, {*editing});
        result.document_id = *editing;
    } else {
        database::execute(db, insert_sql, values);
        result.document_id = db.getLastInsertRowid();
    }
    app::_insert_document_items(db, kind, result.document_id, result.items);
    if (!m_proposal_mode) {
        database::log_order_history(db, result.document_id, "save",
                                    "Заказ сохранён, итог " + _money_text(result.total) + " руб.");
    }
    transaction.commit();
    return result;
}

void NewOrderFrame::_adopt_saved_pricing(const SaveResult& result)
{
    m_items = result.items;
    _clear_price_drift();
    m_customer_discount_percent = result.discount_percent;
    m_discount_can_reduce_minimum = result.discount_can_reduce_minimum;
    m_customer_discount_amount = result.discount_amount;
    _update_customer_discount_label();
    refresh_customer_history();
    _render_items();
}

void NewOrderFrame::_open_form_after_save(qint64 document_id, const QString& number)
{
    // The document is committed by now: a form that cannot be written is reported as such, not
    // as a failed save.
    const QString area = m_proposal_mode ? "proposal" : "order";
    bool opened = false;
    try {
        opened = app::_open_document_form(window(), m_document_kind, document_id);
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
            {{m_proposal_mode ? "proposal_id" : "order_id", document_id}, {"number", number}}));
    _track("blank_opened", {{"document_kind", area}});
}
