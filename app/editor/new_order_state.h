#pragma once

#include "pricing/item_record.h"
#include "store/sql_values.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What one editor knows besides its widgets: the document being assembled, the item form's zones
// and placed mockups, what the document looked like when it was last saved, loaded or reset, and
// the catalog and employees the form offers. The editor's widgets show it; NewOrderFrame is its
// only writer, and screens and tests read it through the frame's accessors.
//
// What holds between two calls into the editor:
// - items are in document order, and each carries the price and explanation the last redraw gave
//   it with today's price list and the customer discount; shown_total and customer_discount_amount
//   are that redraw's totals.
// - editing_order_id or editing_proposal_id names the stored document a save writes; loading one
//   clears the other, and with neither set a save stores a new document.
// - current_customer_id is the stored customer taken from a search, a suggestion or the loaded
//   document, and selected_customer_name its name as taken; typing another name drops the customer
//   and its discount. The discount fields are those of the customer applied last, or the loaded
//   document's snapshot; a reset zeroes them.
// - editing_item_index is the row of items the form was filled from; the form's save writes that
//   item back. Removing, clearing or loading ends the editing.
// - zones are the form's zones; set_zone_mode fills them from the size fields when multi-zone mode
//   finds none, and remove_zone keeps the last one.
// - pending_mockups are the placements made in the form for the item it adds or saves next; while
//   no item carries them, every step that would drop them asks first.
// - clean_state is the document state at the last save, load or reset; the document has unsaved
//   changes when it differs from it or placed mockups wait unattached (refilling the choice lists
//   keeps a clean document clean).
// - The catalog fields are as the last refresh read them; prices as the last refresh or redraw read
//   them (the live price of the item form is priced with them, without reading the store).
struct NewOrderState
{
    // ---- Document ----
    QString document_kind; // "order" or "proposal", fixed at construction
    bool proposal_mode = false;
    QList<pricing_engine::ItemRecord> items;
    std::optional<qint64> editing_order_id;
    std::optional<qint64> editing_proposal_id;
    // The row version of the edited document as loaded or last saved here; a save of a document
    // changed elsewhere since is refused.
    std::optional<qint64> loaded_row_version;
    std::optional<qint64> current_customer_id;
    QString selected_customer_name;
    double customer_discount_percent = 0.0;
    bool discount_can_reduce_minimum = false;
    double customer_discount_amount = 0.0;
    double shown_total = 0.0; // as the last redraw priced it

    // ---- Item form ----
    std::optional<int> editing_item_index;
    QList<pricing_engine::ZoneRecord> zones;
    bool zone_mode_multiple = false;
    QVariantList pending_mockups;
    QString catalog_choice; // the work last applied to the form

    // ---- Unsaved work ----
    QVariantMap clean_state;
    QString proposed_number;
    bool quiet_changes = false; // while the editor itself rewrites its fields

    // ---- Catalog and employees ----
    QHash<QString, qint64> employees_by_name;
    QList<database::Row> catalog_items;      // active, no folders: the "Работа" choices
    QList<database::Row> catalog_tree_items; // active, folders included: the picker
    QHash<QString, database::Row> catalog_by_name;
    // Entries switched off since an item used them: not offered, but an opened item keeps its work.
    QHash<QString, database::Row> inactive_catalog_by_name;
    pricing_engine::PriceMap prices;
};
