// Print zones, the catalog choice and the hand-off to the mockup editor.
#include "app/editor/catalog_picker.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/editor/zone_edit_dialog.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/number_input.h"
#include "base/log.h"
#include "pricing/pricing_engine.h"
#include "store/catalog_views_store.h"
#include "store/store_helpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace pricing_engine;

namespace {

// Keeps three views of a form's print zones in step: the zone list in the state, the two size
// fields used in single-zone mode, and the print sizes of the pending mockups. A catalog choice
// sets the print type, surface and zone mode; the mode then decides whether _form_zones reads the
// list or the fields. Steps that change the list write the state first and redraw the tree
// afterwards, because a tree row's position serves as its index into the state's zones. For a
// mockup, the zones are checked, passed to the hook with the placements so far, and replaced by
// what its callback returns.
const QString ZONES_TITLE = QStringLiteral("Зоны нанесения");
const QString MOCKUP_TITLE = QStringLiteral("Макет нанесения");

// Wraps the zones, in order, as the variants that an item's "zones" value and the mockup hook
// take.
QVariantList zone_list(const QList<ZoneRecord>& zones)
{
    QVariantList list;
    for (const ZoneRecord& zone : zones) {
        list.append(zone);
    }
    return list;
}

// These three keys are the ones the rest of the editor code here reads back, so they must stay the
// same. Sizes are in millimetres and not checked here; the callers check them.
ZoneRecord make_zone(const QString& name, double width, double height)
{
    return ZoneRecord{{"name", name}, {"width_mm", width}, {"height_mm", height}};
}

} // namespace

// The second argument stands in for a size that cannot be read: set_zone_mode passes 100 to get a
// usable first zone, _form_zones passes 0 so that the mockup check refuses the size.
QList<ZoneRecord> new_order::_single_zone_from_fields(const NewOrderWidgets& w, double unreadable)
{
    return {make_zone("Зона 1", app::_number_from_var(w.width_entry, unreadable),
                      app::_number_from_var(w.height_entry, unreadable))};
}

QList<ZoneRecord> new_order::_form_zones(const NewOrderWidgets& w, const NewOrderState& s)
{
    // In single-zone mode the list in the state is ignored even when it holds zones; only the two
    // fields count.
    return s.zone_mode_multiple ? _zones_from_item(ItemRecord{{"zones", zone_list(s.zones)}})
                                : _single_zone_from_fields(w, 0.0);
}

// force turns the zone list on even when allow_multiple is false.
void NewOrderFrame::set_zone_mode(bool allow_multiple, bool force)
{
    m_state->zone_mode_multiple = allow_multiple || force;
    if (m_state->zone_mode_multiple) {
        m_ui->size_box->hide();
        m_ui->zones_box->show();
        // Only an empty list is seeded, so zones already entered survive a change of catalog
        // entry. With 250 in the width field and an unreadable height, the list starts with "Зона
        // 1" of 250 x 100.
        if (m_state->zones.isEmpty()) {
            m_state->zones = new_order::_single_zone_from_fields(*m_ui, 100.0);
        }
        new_order::render_zones(*m_ui, *m_state);
        return;
    }
    // Going back to one zone copies the first zone's size into the fields: 200 x 100 followed by
    // 50 x 50 leaves 200 and 100 there. The list itself stays in the state.
    const QList<ZoneRecord> zones = _zones_from_item(ItemRecord{{"zones", zone_list(m_state->zones)}});
    if (!zones.isEmpty()) {
        m_ui->width_entry->setText(app::_format_stored_number(_num(zones.first().value("width_mm"))));
        m_ui->height_entry->setText(app::_format_stored_number(_num(zones.first().value("height_mm"))));
    }
    m_ui->zones_box->hide();
    m_ui->size_box->show();
}

// Rebuilds the whole tree so that row i shows zones[i]. Clearing also drops the selection, so a
// caller that wants a row to stay selected must select it again afterwards.
void new_order::render_zones(const NewOrderWidgets& w, const NewOrderState& s)
{
    w.zones_tree->clear();
    QList<QTreeWidgetItem*> rows;
    for (const ZoneRecord& zone : s.zones) {
        rows.append(new QTreeWidgetItem(
            QStringList{_text(zone.value("name")), QStringLiteral("%1 x %2 мм")
                                                       .arg(_size_text(_num(zone.value("width_mm"))),
                                                            _size_text(_num(zone.value("height_mm"))))}));
    }
    // The tree owns the rows from here on and deletes them at the next clear.
    w.zones_tree->addTopLevelItems(rows);
}

// Appends a zone even when one of that name is listed; changes to a listed zone go through
// edit_selected_zone. Every check comes before the first change, so a refused entry leaves the
// list and the typed text as they were.
void NewOrderFrame::add_or_update_zone()
{
    const QString typed = m_ui->zone_name_entry->text().trimmed();
    const QString name = typed.isEmpty() ? QStringLiteral("Зона %1").arg(m_state->zones.size() + 1) : typed;
    const std::optional<double> width = app::_parse_number_input(m_ui->zone_width_entry->text());
    const std::optional<double> height = app::_parse_number_input(m_ui->zone_height_entry->text());
    // Tests for missing numbers, not for zero: a typed 0 passes here and gets the next message.
    // This must come first, as the checks below dereference both values.
    if (!width || !height) {
        _show(app::MessageKind::Error, ZONES_TITLE, "Ширина и высота зоны должны быть числами.");
        return;
    }
    if (*width <= 0 || *height <= 0) {
        _show(app::MessageKind::Warning, ZONES_TITLE, "Укажите размер зоны больше нуля.");
        return;
    }
    if (*width > app::MAX_SIZE_MM || *height > app::MAX_SIZE_MM) {
        _show(app::MessageKind::Warning, ZONES_TITLE, app::SIZE_LIMIT_MESSAGE);
        return;
    }
    m_state->zones.append(make_zone(name, *width, *height));
    // The list has already grown, so the count gives the next name: after the second zone the
    // field offers "Зона 3".
    m_ui->zone_name_entry->setText(QStringLiteral("Зона %1").arg(m_state->zones.size() + 1));
    m_ui->zone_width_entry->setText("100");
    m_ui->zone_height_entry->setText("100");
    new_order::render_zones(*m_ui, *m_state);
}

int new_order::_selected_zone_row(const NewOrderWidgets& w, const NewOrderState& s)
{
    QTreeWidgetItem* row = w.zones_tree->currentItem();
    // A tree can keep a current item that is no longer selected, and such a row must not be edited
    // or removed.
    if (row == nullptr || !row->isSelected()) {
        return -1;
    }
    const int index = w.zones_tree->indexOfTopLevelItem(row);
    return index < static_cast<int>(s.zones.size()) ? index : -1;
}

void NewOrderFrame::edit_selected_zone()
{
    const int index = new_order::_selected_zone_row(*m_ui, *m_state);
    if (index < 0) {
        return;
    }
    // The callback keeps the row number, not a reference into the list, because show() returns at
    // once and the list can change while the dialog is open.
    auto* dialog = new ZoneEditDialog(window(), m_state->zones[index], [this, index](const ZoneRecord& zone) {
        _update_zone_from_dialog(index, zone);
    });
    dialog->show();
}

void NewOrderFrame::_update_zone_from_dialog(int index, const ZoneRecord& zone)
{
    // Zones may have been removed since the dialog opened; an edit whose row is gone is dropped
    // without a message.
    if (index < 0 || index >= static_cast<int>(m_state->zones.size())) {
        return;
    }
    if (_num(zone.value("width_mm")) > app::MAX_SIZE_MM || _num(zone.value("height_mm")) > app::MAX_SIZE_MM) {
        _show(app::MessageKind::Warning, ZONES_TITLE, app::SIZE_LIMIT_MESSAGE);
        return;
    }
    m_state->zones[index] = zone;
    // The size fields mirror the first zone, since single-zone mode takes its size from them.
    if (index == 0) {
        m_ui->width_entry->setText(app::_format_stored_number(_num(zone.value("width_mm"))));
        m_ui->height_entry->setText(app::_format_stored_number(_num(zone.value("height_mm"))));
    }
    // Runs after the zone is stored, otherwise the mockups would take the old size.
    new_order::_sync_mockups_with_zones(*m_state);
    new_order::render_zones(*m_ui, *m_state);
    // The redraw dropped the selection; selecting the row again lets the user go on with the same
    // zone.
    if (QTreeWidgetItem* row = m_ui->zones_tree->topLevelItem(index)) {
        m_ui->zones_tree->setCurrentItem(row);
    }
}

// Names are compared exactly and the first zone that matches wins. A mockup whose zone name is not
// in the list keeps the print size it had. Mockups already attached to listed items are not
// touched.
void new_order::_sync_mockups_with_zones(NewOrderState& s)
{
    for (QVariant& value : s.pending_mockups) {
        QVariantMap mockup = value.toMap();
        const QString zone_name = _text(mockup.value("zone_name"));
        for (const ZoneRecord& zone : s.zones) {
            if (_text(zone.value("name")) == zone_name) {
                mockup.insert("print_width_mm", _num(zone.value("width_mm")));
                mockup.insert("print_height_mm", _num(zone.value("height_mm")));
                break;
            }
        }
        // toMap gave a copy, so the changed map has to be put back into the list.
        value = mockup;
    }
}

void NewOrderFrame::remove_zone()
{
    const int index = new_order::_selected_zone_row(*m_ui, *m_state);
    if (index < 0) {
        _show(app::MessageKind::Warning, ZONES_TITLE, "Выберите зону.");
        return;
    }
    // In multi-zone mode the form takes its zones from this list alone, so it must not run empty.
    // To replace the last zone, add the new one first.
    if (m_state->zones.size() <= 1) {
        _show(app::MessageKind::Warning, ZONES_TITLE, "В позиции должна быть хотя бы одна зона.");
        return;
    }
    m_state->zones.removeAt(index);
    new_order::render_zones(*m_ui, *m_state);
}

// An offered entry wins over a switched-off one of the same name. Spaces around the name are
// ignored, but letter case counts.
std::optional<database::Row> new_order::_catalog_entry(const NewOrderState& s, const QString& name)
{
    const auto found = s.catalog_by_name.constFind(name.trimmed());
    if (found != s.catalog_by_name.constEnd()) {
        return *found;
    }
    const auto inactive = s.inactive_catalog_by_name.constFind(name.trimmed());
    if (inactive != s.inactive_catalog_by_name.constEnd()) {
        return *inactive;
    }
    return std::nullopt;
}

// The flag is tested first, so the store is read only for an entry without it. Such an entry still
// qualifies when it has at least one stored mockup view.
bool new_order::_catalog_allows_mockup(const database::Row& entry)
{
    if (_flag(entry.value("allow_mockup"))) {
        return true;
    }
    const std::optional<qint64> id = database::_optional_id(entry.value("id"));
    return id && *id > 0 && !database::list_catalog_mockup_views(*id).isEmpty();
}

void new_order::_update_mockup_button(const NewOrderWidgets& w, const NewOrderState& s,
                                      const std::optional<database::Row>& entry)
{
    // A listed item the button would work on decides by its own catalog entry.
    const int row = _mockup_target_row(w, s);
    // Uses the same target row as open_item_mockup, so the button's state and its click concern
    // the same item. With no entry found, the button is disabled.
    const std::optional<database::Row> target =
        row >= 0 ? _catalog_entry(s, _text(s.items[row].value("catalog_item"))) : entry;
    w.mockup_button->setEnabled(target && _catalog_allows_mockup(*target));
}

// A name that matches no entry leaves print type, surface and zone mode alone, but is still
// recorded as the applied choice and disables the mockup button unless a listed item is its
// target.
void NewOrderFrame::_apply_catalog_selection()
{
    const std::optional<database::Row> entry =
        new_order::_catalog_entry(*m_state, m_ui->catalog_combo->currentText());
    if (entry) {
        const QString print_type = _text(entry->value("print_type")).trimmed();
        // An entry without a print type falls back to "прямая УФ". A text the combo does not list
        // gives index -1, which leaves the combo with nothing chosen; the surface below works the
        // same way.
        m_ui->print_type_combo->setCurrentIndex(m_ui->print_type_combo->findText(
            print_type.isEmpty() ? QStringLiteral("прямая УФ") : print_type));
        const QString surface = _text(entry->value("default_surface_type")).trimmed();
        m_ui->surface_combo->setCurrentIndex(
            m_ui->surface_combo->findText(surface.isEmpty() ? QStringLiteral("плоская") : surface));
        set_zone_mode(_catalog_allows_multiple_zones(*entry));
    }
    m_state->catalog_choice = m_ui->catalog_combo->currentText();
    new_order::_update_mockup_button(*m_ui, *m_state, entry);
    new_order::_toggle_product_cost_field(*m_ui);
}

// Hiding the field does not clear it, so a typed cost is still there when "изделие наше" is chosen
// again.
void new_order::_toggle_product_cost_field(const NewOrderWidgets& w)
{
    const bool shown = w.product_source_combo->currentText() == QStringLiteral("изделие наше");
    // Hidden, the field keeps its place (the layout's choice), so that nothing beside it moves.
    w.product_cost_field->setVisible(shown);
}

void NewOrderFrame::open_catalog_picker()
{
    if (m_state->catalog_tree_items.isEmpty()) {
        _show(app::MessageKind::Information, "Типовые изделия", "Справочник пока пуст.");
        return;
    }
    auto* picker = new CatalogPicker(window(), m_state->catalog_tree_items, m_ui->catalog_combo,
                                     [this] { _on_catalog_chosen(); });
    picker->show();
}

// The checks and the log record before the mockup window opens: the entry's id when it may.
std::optional<qlonglong> NewOrderFrame::_mockup_catalog_id(const std::optional<database::Row>& entry,
                                                           const QList<ZoneRecord>& zones, qsizetype existing)
{
    if (!entry || !new_order::_catalog_allows_mockup(*entry)) {
        _show(app::MessageKind::Information, MOCKUP_TITLE,
              "Включите визуализацию для этого изделия в настройках справочника.");
        return std::nullopt;
    }
    // An empty list counts as unsized, and one zone with a zero side is enough to refuse: 200 x
    // 100 with 50 x 0 does not pass.
    bool sized = !zones.isEmpty();
    for (const ZoneRecord& zone : zones) {
        sized = sized && _num(zone.value("width_mm")) > 0 && _num(zone.value("height_mm")) > 0;
    }
    const QVariant catalog_id = entry->value("id");
    if (!sized) {
        app_logging::log_action(
            "mockup.open.validation_failed",
            app_logging::format_details(
                {{"document", m_state->document_kind}, {"catalog_id", catalog_id}, {"zones", zones.size()}}));
        _show(app::MessageKind::Warning, MOCKUP_TITLE, "Сначала укажите размеры нанесения.");
        return std::nullopt;
    }
    // Written before the hook is tested, so the log also holds attempts made while no mockup
    // editor was connected.
    app_logging::log_action("mockup.open", app_logging::format_details({{"document", m_state->document_kind},
                                                                        {"catalog_id", catalog_id},
                                                                        {"zones", zones.size()},
                                                                        {"existing", existing}}));
    // Callers invoke the hook without testing it themselves; a returned id is their assurance that
    // it is set.
    if (!m_mockup_editor_hook) {
        _show(app::MessageKind::Information, MOCKUP_TITLE, "Редактор макетов пока недоступен.");
        return std::nullopt;
    }
    return catalog_id.toLongLong();
}

void NewOrderFrame::open_item_mockup()
{
    // A selected listed item goes first; the form's own zones and placements are used only when
    // there is no such row.
    if (const int row = new_order::_mockup_target_row(*m_ui, *m_state); row >= 0) {
        _open_mockup_for_row(row);
        return;
    }
    const QList<ZoneRecord> zones = new_order::_form_zones(*m_ui, *m_state);
    const std::optional<qlonglong> catalog_id =
        _mockup_catalog_id(new_order::_catalog_entry(*m_state, m_ui->catalog_combo->currentText()), zones,
                           m_state->pending_mockups.size());
    if (!catalog_id) {
        return;
    }
    // The callback may come after this frame is destroyed. The guarded pointer is null by then,
    // and the returned placement is dropped.
    QPointer<NewOrderFrame> self(this);
    m_mockup_editor_hook(*catalog_id, zone_list(zones), m_state->pending_mockups,
                         [self](const QVariantList& returned_zones, const QVariantList& mockups) {
                             if (self != nullptr) {
                                 self->_apply_item_mockups(returned_zones, mockups);
                             }
                         });
}

// The log record and usage event of a placement handed back, to the form or to an item.
void NewOrderFrame::_record_mockup_hand_back(const QVariantList& zones, const QVariantList& mockups) const
{
    app_logging::log_action(
        "mockup.apply_to_item",
        app_logging::format_details(
            {{"document", m_state->document_kind}, {"zones", zones.size()}, {"mockups", mockups.size()}}));
    _track("visualization_saved", {{"document_kind", m_state->document_kind},
                                   {"zones_count", static_cast<int>(zones.size())},
                                   {"has_mockup", !mockups.isEmpty()}});
}

void NewOrderFrame::_apply_item_mockups(const QVariantList& zones, const QVariantList& mockups)
{
    // Read before the zones are overwritten, as the resize note compares these sizes with the
    // placed ones.
    const QList<ZoneRecord> ordered = new_order::_form_zones(*m_ui, *m_state);
    // Both lists are replaced, not merged, so a placement missing from the returned list is gone
    // from the form.
    m_state->pending_mockups = new_order::_placed_mockups(mockups);
    m_state->zones = new_order::_placed_zones(zones);
    new_order::_note_zone_resizes(*m_ui, ordered, m_state->zones);
    _record_mockup_hand_back(zones, mockups);
    // Without this copy, single-zone mode would still give the size from before the placement. An
    // empty return leaves the fields alone.
    if (!m_state->zones.isEmpty()) {
        m_ui->width_entry->setText(
            app::_format_stored_number(_num(m_state->zones.first().value("width_mm"))));
        m_ui->height_entry->setText(
            app::_format_stored_number(_num(m_state->zones.first().value("height_mm"))));
    }
    new_order::render_zones(*m_ui, *m_state);
}
