// The item form, the items table and the live total.
#include "app/editor/items_table_model.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/editor/price_drift.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/number_input.h"
#include "base/log.h"
#include "pricing/pricing_engine.h"
#include "store/price_rules_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace pricing_engine;

namespace {

// Matched letter for letter against the text of the product source combo, so it must stay equal to
// the choice offered there; otherwise _collect_item never reads the product's cost and stores 0.
const QString OUR_PRODUCT = QStringLiteral("изделие наше");
const QString MONEY_MESSAGE = QStringLiteral("Скидка и надбавка должны быть числами.");
const QString COUNT_MESSAGE = QStringLiteral("Количество и число макетов должны быть целыми числами.");

// Puts each zone in a QVariant, the form in which an item keeps its zones under the "zones" key.
// No zones give an empty list.
QVariantList zone_list(const QList<ZoneRecord>& zones)
{
    QVariantList list;
    for (const ZoneRecord& zone : zones) {
        list.append(zone);
    }
    return list;
}

// Whole numbers are cut toward zero (2.7 gives 2); far out of range counts as unreadable.
std::optional<qint64> whole_number(const QString& text)
{
    const std::optional<double> value = app::_parse_number_input(text);
    // The size is checked before the cast, because casting a double beyond the range of qint64 is
    // undefined. Zero and negatives pass: "-0.5" gives 0, and the caller has to refuse it.
    if (!value || std::fabs(*value) > 1e12) {
        return std::nullopt;
    }
    return static_cast<qint64>(std::trunc(*value));
}

// A text missing from the list gives index -1, which leaves the combo with no choice. Setting the
// index from code does not emit activated, so the handlers wired to that signal do not run and
// callers must do their work themselves.
void set_combo_text(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text));
}

// For the log: an item without a catalog link shows an empty string instead of a null value.
QVariant catalog_id_value(const ItemRecord& item)
{
    const QVariant id = item.value("catalog_item_id");
    return id.isNull() ? QVariant(QString()) : id;
}

} // namespace

// Builds an item from the form without changing m_state. The first failed check ends it with
// nullopt and its message, so the order of the checks decides which message the user sees. The
// record leaves here unpriced; add_item and _render_items fill in the price.
std::optional<ItemRecord> NewOrderFrame::_collect_item(QString* error)
{
    // The message is optional: a caller may pass null and learn only that the form was refused.
    auto fail = [error](const QString& message) -> std::optional<ItemRecord> {
        if (error != nullptr) {
            *error = message;
        }
        return std::nullopt;
    };

    QList<ZoneRecord> zones;
    if (m_state->zone_mode_multiple) {
        // _zones_from_item takes an item, hence the temporary record around the zone list. Editing
        // and duplicating read their zones through the same function.
        zones = _zones_from_item(ItemRecord{{"zones", zone_list(m_state->zones)}});
    } else {
        zones = new_order::_single_zone_from_fields(*m_ui, 0.0);
        const double width = zones.first().value("width_mm").toDouble();
        const double height = zones.first().value("height_mm").toDouble();
        // Written as a negation so that NaN fails too. A size of 100 by 0 empties the list and
        // ends in the message below, the same as having no zones in the multiple mode.
        if (!(width > 0 && height > 0)) {
            zones.clear();
        }
    }
    if (zones.isEmpty()) {
        return fail("Укажите размер печати больше нуля.");
    }
    for (const ZoneRecord& zone : std::as_const(zones)) {
        // The limit itself is allowed: a side of exactly MAX_SIZE_MM passes. One oversized zone
        // refuses the whole item.
        if (_num(zone.value("width_mm")) > app::MAX_SIZE_MM ||
            _num(zone.value("height_mm")) > app::MAX_SIZE_MM) {
            return fail(app::SIZE_LIMIT_MESSAGE);
        }
    }

    const QString product_source = m_ui->product_source_combo->currentText();
    double product_cost = 0.0;
    // With another source the cost entry is not read at all, so leftover or unreadable text in it
    // cannot block the item, and the cost stays 0.
    if (product_source == OUR_PRODUCT) {
        const std::optional<double> cost = app::_parse_number_input(m_ui->product_cost_entry->text());
        if (!cost) {
            return fail(MONEY_MESSAGE);
        }
        product_cost = *cost;
    }
    const std::optional<qint64> quantity = whole_number(m_ui->quantity_entry->text());
    if (!quantity) {
        return fail(COUNT_MESSAGE);
    }
    const std::optional<qint64> layout_count = whole_number(m_ui->layout_count_entry->text());
    if (!layout_count) {
        return fail(COUNT_MESSAGE);
    }
    const std::optional<double> manual_discount =
        app::_parse_number_input(m_ui->manual_discount_entry->text());
    if (!manual_discount) {
        return fail(MONEY_MESSAGE);
    }
    const std::optional<double> manual_markup = app::_parse_number_input(m_ui->manual_markup_entry->text());
    if (!manual_markup) {
        return fail(MONEY_MESSAGE);
    }
    // A negative discount would act as a markup (and print as "--30.00 руб."); the other field
    // is there for that.
    if (*manual_discount < 0 || *manual_markup < 0) {
        return fail("Скидка и надбавка не могут быть отрицательными.");
    }

    const QString urgency_level = m_ui->urgency_combo->currentText();
    const QString material_note = m_ui->material_note_entry->text().trimmed();
    const QString catalog_name = m_ui->catalog_combo->currentText().trimmed();
    ItemRecord item;
    item.insert("print_type", m_ui->print_type_combo->currentText());
    item.insert("product_source", product_source);
    item.insert("product_cost", product_cost);
    item.insert("catalog_item", catalog_name);
    // These values stand for an item with no catalog entry; the lookup further down replaces them
    // when the chosen name has one.
    item.insert("catalog_item_id", QVariant());
    item.insert("catalog_price_rule_code", QString());
    item.insert("catalog_calc_method", QString());
    item.insert("catalog_fixed_price", 0.0);
    // The typed note is kept apart from "material", which may become the work's name below.
    // edit_selected_item prefers "material_note", so that name does not come back as if it had
    // been typed.
    item.insert("material_note", material_note);
    item.insert("material", material_note);
    item.insert("surface_type", m_ui->surface_combo->currentText());
    // The item's own size repeats its first zone: zones of 100x50 and 30x30 give 100 and 50 here,
    // and the rest live only in "zones".
    item.insert("width_mm", zones.first().value("width_mm"));
    item.insert("height_mm", zones.first().value("height_mm"));
    item.insert("zones", zone_list(zones));
    item.insert("allow_multiple_zones", m_state->zone_mode_multiple);
    item.insert("quantity", *quantity);
    item.insert("layout_count", *layout_count);
    item.insert("white_underbase", m_ui->white_combo->currentText());
    item.insert("varnish", m_ui->varnish_combo->currentText());
    item.insert("urgency_level", urgency_level);
    // A yes/no form of the level above; it is false only for "нет".
    item.insert("urgency", urgency_level != QStringLiteral("нет"));
    item.insert("artwork_prep", m_ui->artwork_prep_check->isChecked());
    item.insert("test_print", m_ui->test_print_check->isChecked());
    item.insert("manual_discount", *manual_discount);
    item.insert("manual_markup", *manual_markup);
    item.insert("manual_adjustment_reason", m_ui->adjustment_reason_entry->text().trimmed());
    item.insert("comment", m_ui->item_comment_entry->text().trimmed());

    if (const std::optional<database::Row> entry = new_order::_catalog_entry(*m_state, catalog_name)) {
        item.insert("catalog_item_id", entry->value("id"));
        item.insert("catalog_price_rule_code", _text(entry->value("price_rule_code")));
        item.insert("catalog_calc_method", _guess_catalog_calc_method(*entry));
        item.insert("catalog_fixed_price", _catalog_fixed_price(*entry));
        item.insert("allow_mockup", _flag(entry->value("allow_mockup")));
        // The flag can only be raised here: an entry that does not allow several zones leaves the
        // value set from the current mode.
        if (m_state->zone_mode_multiple || _catalog_allows_multiple_zones(*entry)) {
            item.insert("allow_multiple_zones", true);
        }
        const QString entry_print_type = _text(entry->value("print_type")).trimmed();
        // A print type set on the catalog entry wins over the one chosen in the form.
        if (!entry_print_type.isEmpty()) {
            item.insert("print_type", entry_print_type);
        }
        // The surface comes from the form, then from the entry's default, and at last falls back
        // to "плоская".
        if (_text(item.value("surface_type")).trimmed().isEmpty()) {
            const QString surface = _text(entry->value("default_surface_type")).trimmed();
            item.insert("surface_type", surface.isEmpty() ? QStringLiteral("плоская") : surface);
        }
        if (material_note.isEmpty()) {
            item.insert("material", entry->value("name").toString());
        }
    }
    // The pending mockups stay in the state too, so a check failing below loses none of them;
    // add_item clears them once the item is stored.
    item.insert("mockups", m_state->pending_mockups);

    // Tested after the cut to a whole number: "0.9" has become 0 by now and is refused.
    if (*quantity <= 0) {
        return fail("Количество должно быть больше нуля.");
    }
    if (*layout_count <= 0) {
        return fail("Количество макетов должно быть больше нуля.");
    }
    return item;
}

// Serves both adding and saving an edited item; editing_item_index tells which. A refused form
// changes neither the items nor the editing state, so the user can correct it and press the button
// again.
void NewOrderFrame::add_item()
{
    QString error;
    std::optional<ItemRecord> item = _collect_item(&error);
    if (!item) {
        app_logging::log_action(
            "item.collect.validation_failed",
            app_logging::format_details({{"document", m_state->document_kind}, {"error", error}}));
        _show(app::MessageKind::Error, "Позиция", error);
        return;
    }
    // The item is priced on its own, without the customer's discount, and this is the price that
    // goes to the log. _render_items then overwrites it with the price from the whole document.
    const OrderCalculation alone = calculate_order({*item}, database::get_price_rules());
    if (!alone.items.isEmpty()) {
        item->insert("price", alone.items.first().total);
        item->insert("pricing_details", alone.items.first().pricing_details());
    }
    // An index outside the list counts as no editing, and the item is appended. Both this flag and
    // the row are worked out before the list and the index change: with three items, a new one
    // gets row 3, while saving the second keeps row 1.
    const bool editing = m_state->editing_item_index && *m_state->editing_item_index >= 0 &&
                         *m_state->editing_item_index < static_cast<int>(m_state->items.size());
    const int row = editing ? *m_state->editing_item_index : static_cast<int>(m_state->items.size());
    if (editing) {
        // The item must be stored first, because _end_item_editing resets the index used here.
        m_state->items[*m_state->editing_item_index] = *item;
        new_order::_end_item_editing(*m_ui, *m_state);
    } else {
        m_state->items.append(*item);
    }
    app_logging::log_action(
        editing ? "item.edit.success" : "item.add.success",
        app_logging::format_details({{"document", m_state->document_kind},
                                     {"catalog_id", catalog_id_value(*item)},
                                     {"print_type", item->value("print_type")},
                                     {"quantity", item->value("quantity")},
                                     {"zones", item->value("zones").toList().size()},
                                     {"price", _money_text(_num(item->value("price")))}}));
    // Cleared so that the next new item does not inherit these mockups.
    m_state->pending_mockups.clear();
    _render_items();
    // The item just added or saved stays selected: its explanation shows at once, and
    // "Макет нанесения..." works on it.
    m_ui->items_view->selectRow(row);
}

void NewOrderFrame::remove_item()
{
    const int row = new_order::_selected_item_row(*m_ui, *m_state);
    if (row < 0) {
        return;
    }
    // Taken out rather than just erased, because the log still needs its catalog id.
    const ItemRecord removed = m_state->items.takeAt(row);
    app_logging::log_action("item.remove",
                            app_logging::format_details({{"document", m_state->document_kind},
                                                         {"index", row},
                                                         {"catalog_id", catalog_id_value(removed)},
                                                         {"remaining", m_state->items.size()}}));
    // Editing ends whichever row was removed, since later rows move up: with row 2 in editing,
    // removing row 0 would leave the index on what used to be row 3.
    new_order::_end_item_editing(*m_ui, *m_state);
    _render_items();
}

// Appends a copy of the selected item and lets _render_items price it. As the copy goes to the
// end, an item being edited keeps its index.
void NewOrderFrame::duplicate_item()
{
    const int row = new_order::_selected_item_row(*m_ui, *m_state);
    if (row < 0) {
        _show(app::MessageKind::Warning, "Позиция", "Выберите позицию для дублирования.");
        return;
    }
    ItemRecord copy = m_state->items[row];
    copy.remove(app::PRICE_BEFORE_REOPEN_KEY); // the copy was never saved at the old price
    copy.insert("zones", zone_list(_zones_from_item(copy)));
    // A missing mockup list becomes an empty one, so the copy has the key in any case.
    copy.insert("mockups", QVariantList(copy.value("mockups").toList()));
    copy.insert("comment", _text(copy.value("comment")).trimmed());
    m_state->items.append(copy);
    app_logging::log_action("item.duplicate",
                            app_logging::format_details({{"document", m_state->document_kind},
                                                         {"source_index", row},
                                                         {"catalog_id", catalog_id_value(copy)},
                                                         {"total_items", m_state->items.size()}}));
    _render_items();
}

void NewOrderFrame::clear_items()
{
    // Asked before anything is touched: a refusal leaves the items, the mockups and the editing as
    // they were.
    if (!_confirm_drop_pending_mockups()) {
        return;
    }
    // Counted before the clearing, for the log.
    const qsizetype removed = m_state->items.size();
    m_state->items.clear();
    m_state->pending_mockups.clear();
    new_order::_end_item_editing(*m_ui, *m_state);
    app_logging::log_action(
        "item.clear_all",
        app_logging::format_details({{"document", m_state->document_kind}, {"removed", removed}}));
    _render_items();
}

// Loads the selected item into the form and marks it as being edited. The list itself is not
// changed: add_item writes the form back to the same row, and Escape leaves the stored item alone.
void NewOrderFrame::edit_selected_item()
{
    const int row = new_order::_selected_item_row(*m_ui, *m_state);
    // With no row selected the question about pending mockups is not asked.
    if (row < 0 || !_confirm_drop_pending_mockups()) {
        return;
    }
    m_state->editing_item_index = row;
    const ItemRecord item = m_state->items[row];
    // The item's mockups become the pending ones, because _collect_item takes them from there;
    // without this, saving would strip them from the item.
    m_state->pending_mockups = item.value("mockups").toList();

    set_combo_text(m_ui->print_type_combo, _text(item.value("print_type")));
    set_combo_text(m_ui->product_source_combo, _text(item.value("product_source")));
    m_ui->product_cost_entry->setText(app::_format_stored_number(_num(item.value("product_cost"))));
    // Called by hand, since choosing the source from code does not emit the signal that normally
    // does this.
    new_order::_toggle_product_cost_field(*m_ui);
    const QString catalog_name = _text(item.value("catalog_item")).trimmed();
    if (!catalog_name.isEmpty() && m_ui->catalog_combo->findText(catalog_name) < 0) {
        // Its entry was switched off since: the item keeps its work and link all the same.
        m_ui->catalog_combo->addItem(catalog_name);
    }
    set_combo_text(m_ui->catalog_combo, catalog_name);
    // Keeps the remembered choice in step with the combo, as _on_catalog_chosen is wired to
    // activated and does not run here.
    m_state->catalog_choice = m_ui->catalog_combo->currentText();
    // An item without the "material_note" key shows its "material" instead.
    m_ui->material_note_entry->setText(item.contains("material_note") ? _text(item.value("material_note"))
                                                                      : _text(item.value("material")));
    set_combo_text(m_ui->surface_combo, _text(item.value("surface_type")));

    m_state->zones = _zones_from_item(item);
    // An item with no zones leaves the size fields with whatever they held before.
    if (!m_state->zones.isEmpty()) {
        m_ui->width_entry->setText(
            app::_format_stored_number(_num(m_state->zones.first().value("width_mm"))));
        m_ui->height_entry->setText(
            app::_format_stored_number(_num(m_state->zones.first().value("height_mm"))));
    }
    const std::optional<database::Row> entry = new_order::_catalog_entry(*m_state, catalog_name);
    // The current catalog entry decides whether several zones are allowed; the item's own flag
    // counts only when the entry is not found.
    const bool allows =
        entry ? _catalog_allows_multiple_zones(*entry) : _flag(item.value("allow_multiple_zones"));
    // Being allowed several zones does not by itself ask for the multiple mode: an item with one
    // zone passes false as the second argument.
    set_zone_mode(allows, m_state->zones.size() > 1);
    new_order::render_zones(*m_ui, *m_state);
    new_order::_update_mockup_button(*m_ui, *m_state, entry);

    m_ui->quantity_entry->setText(QString::number(_int(item.value("quantity"), 1)));
    m_ui->layout_count_entry->setText(QString::number(_int(item.value("layout_count"), 1)));
    set_combo_text(m_ui->white_combo, _text(item.value("white_underbase")));
    set_combo_text(m_ui->varnish_combo, _text(item.value("varnish")));
    set_combo_text(m_ui->urgency_combo, _urgency_level_from_item(item));
    m_ui->artwork_prep_check->setChecked(_flag(item.value("artwork_prep")));
    m_ui->test_print_check->setChecked(_flag(item.value("test_print")));
    m_ui->manual_discount_entry->setText(app::_format_stored_number(_num(item.value("manual_discount"))));
    m_ui->manual_markup_entry->setText(app::_format_stored_number(_num(item.value("manual_markup"))));
    m_ui->adjustment_reason_entry->setText(_text(item.value("manual_adjustment_reason")));
    m_ui->item_comment_entry->setText(_text(item.value("comment")));

    // The new caption tells the user that the button now saves; _end_item_editing puts the usual
    // one back.
    m_ui->add_item_button->setText("Сохранить позицию");
    m_ui->details_text->setPlainText(_text(item.value("pricing_details")));
}

void new_order::show_selected_item_details(const NewOrderWidgets& w, const NewOrderState& s)
{
    const int row = _selected_item_row(w, s);
    // With no row selected the box is emptied, so the explanation of a removed item does not
    // linger.
    w.details_text->setPlainText(row >= 0 ? _text(s.items[row].value("pricing_details")) : QString());
}

// Reprices the whole document and refreshes what depends on it. Adding, removing, duplicating and
// clearing all end here, so code that changes m_state->items should do the same, or the table and
// the total go stale.
void NewOrderFrame::_render_items()
{
    // Read afresh each time, so a change in the price rules reaches the items already in the list.
    m_state->prices = database::get_price_rules();
    // Starting a running timer restarts it, so its interval counts from the latest render.
    m_ui->item_price_timer->start();
    const DiscountedOrderCalculation result =
        calculate_order_with_discount(m_state->items, m_state->prices, m_state->customer_discount_percent,
                                      m_state->discount_can_reduce_minimum);
    m_state->customer_discount_amount = result.discount_amount;
    m_state->shown_total = result.total;
    // Bounded by both lists, since results are matched to items by position; an item without a
    // result keeps its earlier price.
    for (qsizetype index = 0; index < m_state->items.size() && index < result.items.size(); ++index) {
        m_state->items[index].insert("price", result.items[index].total);
        m_state->items[index].insert("pricing_details", result.items[index].pricing_details());
    }
    // Handed over after the loop, so that the table gets the new prices.
    m_ui->items_model->set_items(m_state->items);
    QString total = QStringLiteral("Итого: %1 руб.").arg(_money_text(result.total));
    // The test is on the percentage, not the amount: a discount that comes to 0 rubles is still
    // shown.
    if (m_state->customer_discount_percent != 0.0) {
        total += QStringLiteral("  Скидка: %1 руб.").arg(_money_text(result.discount_amount));
    }
    m_ui->total_label->setText(total);
    new_order::_show_remainder(*m_ui, *m_state);
    // Refreshed directly, because a recalculation changes the explanation without itself emitting
    // selectionChanged.
    new_order::show_selected_item_details(*m_ui, *m_state);
    _note_document_edit();
}

void NewOrderFrame::keyPressEvent(QKeyEvent* event)
{
    // An Escape no field took leaves the item's editing; the item in the list stays as it was, and
    // the form adds a new item again, without the mockups it had taken from that item.
    if (event->key() == Qt::Key_Escape && m_state->editing_item_index) {
        // Accepted even if the user then declines to drop the mockups, so that Escape does not
        // travel on to a parent widget. Declining keeps the item in editing.
        event->accept();
        if (_confirm_drop_pending_mockups()) {
            m_state->pending_mockups.clear();
            new_order::_end_item_editing(*m_ui, *m_state);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

// Gives the selected row as an index into s.items, or -1. The table allows a single selection, so
// the first row is the only one.
int new_order::_selected_item_row(const NewOrderWidgets& w, const NewOrderState& s)
{
    const QModelIndexList rows = w.items_view->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return -1;
    }
    const int row = rows.first().row();
    // The table keeps its old rows until _render_items passes it the new list. After the last of
    // three items is taken out, row 2 may still be selected while s.items holds two, and the
    // result is -1.
    return row < static_cast<int>(s.items.size()) ? row : -1;
}

// Returns the form to adding new items. The pending mockups are left alone, so a caller that wants
// them gone clears them itself.
void new_order::_end_item_editing(const NewOrderWidgets& w, NewOrderState& s)
{
    s.editing_item_index.reset();
    w.add_item_button->setText("Добавить позицию");
    // Runs after the index is reset, so the mockup button is updated from a state with no item in
    // editing.
    _update_mockup_button(w, s, _catalog_entry(s, w.catalog_combo->currentText()));
}
