// The mockup editor opened for an item already in the list: after "Добавить позицию" the new row
// is selected, and the placement made next belongs to that item, not to the form.
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "pricing/pricing_engine.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

using namespace pricing_engine;

namespace {

QVariantList zone_list(const QList<ZoneRecord>& zones)
{
    QVariantList list;
    for (const ZoneRecord& zone : zones) {
        list.append(zone);
    }
    return list;
}

} // namespace

int new_order::_mockup_target_row(const NewOrderWidgets& w, const NewOrderState& s)
{
    return s.editing_item_index ? -1 : _selected_item_row(w, s);
}

void NewOrderFrame::_open_mockup_for_row(int row)
{
    const ItemRecord& item = m_state->items[row];
    const QList<ZoneRecord> zones = _zones_from_item(item);
    const QVariantList existing = item.value("mockups").toList();
    const std::optional<qlonglong> catalog_id = _mockup_catalog_id(
        new_order::_catalog_entry(*m_state, _text(item.value("catalog_item"))), zones, existing.size());
    if (!catalog_id) {
        return;
    }
    // The hand-back finds its item by its place and by being the same item still: the list may
    // not change under a modal window, but a stale hand-back must never land on another item.
    QPointer<NewOrderFrame> self(this);
    const ItemRecord opened = item;
    m_mockup_editor_hook(
        *catalog_id, zone_list(zones), existing,
        [self, row, opened](const QVariantList& returned_zones, const QVariantList& mockups) {
            if (self != nullptr && row < static_cast<int>(self->m_state->items.size()) &&
                self->m_state->items[row].value("mockups") == opened.value("mockups") &&
                self->m_state->items[row].value("zones") == opened.value("zones")) {
                self->_apply_mockups_to_item(row, returned_zones, mockups);
            }
        });
}

void NewOrderFrame::_apply_mockups_to_item(int row, const QVariantList& zones, const QVariantList& mockups)
{
    ItemRecord& item = m_state->items[row];
    const QList<ZoneRecord> ordered = _zones_from_item(item);
    item.insert("mockups", new_order::_placed_mockups(mockups));
    if (!zones.isEmpty()) {
        const QList<ZoneRecord> placed =
            _zones_from_item(ItemRecord{{"zones", zone_list(new_order::_placed_zones(zones))}});
        new_order::_note_zone_resizes(*m_ui, ordered, placed);
        item.insert("zones", zone_list(placed));
        if (!placed.isEmpty()) {
            item.insert("width_mm", placed.first().value("width_mm"));
            item.insert("height_mm", placed.first().value("height_mm"));
        }
    }
    _record_mockup_hand_back(zones, mockups);
    _render_items();
    m_ui->items_view->selectRow(row);
}
