#pragma once

// Private to the editor: included only by app/editor's own sources, never by a screen or a test.

#include "app/editor/new_order_state.h"

#include <QList>
#include <QString>

#include <optional>

class ItemsTableModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QTreeWidget;
class QWidget;

namespace database {
struct DocumentDetails;
}
namespace app {
class ProposalPaneFit;
}

// The editor's widgets that it reads or writes after building them. Each field is named as its
// widget's objectName (tests find widgets by it). new_order_layout.cpp fills the fields; the widgets
// belong to the editor's widget tree, this struct only points at them.
struct NewOrderWidgets
{
    QSplitter* pane = nullptr;
    app::ProposalPaneFit* pane_fit = nullptr; // where the divider stands; not a widget
    QGroupBox* document_box = nullptr;
    QLineEdit* number_entry = nullptr;
    QLineEdit* date_entry = nullptr;
    QLineEdit* due_date_entry = nullptr;
    QComboBox* status_combo = nullptr;
    QComboBox* employee_combo = nullptr;
    QLineEdit* prepayment_entry = nullptr; // order mode only
    QLineEdit* comment_entry = nullptr;

    QGroupBox* customer_box = nullptr;
    QLineEdit* customer_name_entry = nullptr;
    QLineEdit* customer_phone_entry = nullptr;
    QLineEdit* customer_messenger_entry = nullptr;
    QLineEdit* customer_organization_entry = nullptr;
    QLineEdit* customer_comment_entry = nullptr;
    QPushButton* find_customer_button = nullptr;
    QLabel* discount_label = nullptr;
    QTreeWidget* history_tree = nullptr;

    QGroupBox* item_box = nullptr;
    QComboBox* print_type_combo = nullptr;
    QComboBox* product_source_combo = nullptr;
    QWidget* product_cost_field = nullptr;
    QLineEdit* product_cost_entry = nullptr;
    QComboBox* catalog_combo = nullptr;
    QPushButton* catalog_picker_button = nullptr;
    QComboBox* surface_combo = nullptr;
    QGroupBox* size_box = nullptr;
    QLineEdit* width_entry = nullptr;
    QLineEdit* height_entry = nullptr;
    QGroupBox* zones_box = nullptr;
    QTreeWidget* zones_tree = nullptr;
    QLineEdit* zone_name_entry = nullptr;
    QLineEdit* zone_width_entry = nullptr;
    QLineEdit* zone_height_entry = nullptr;
    QPushButton* add_zone_button = nullptr;
    QPushButton* remove_zone_button = nullptr;
    QLineEdit* quantity_entry = nullptr;
    QLineEdit* layout_count_entry = nullptr;
    QComboBox* white_combo = nullptr;
    QComboBox* varnish_combo = nullptr;
    QComboBox* urgency_combo = nullptr;
    QCheckBox* artwork_prep_check = nullptr;
    QCheckBox* test_print_check = nullptr;
    QLineEdit* manual_discount_entry = nullptr;
    QLineEdit* manual_markup_entry = nullptr;
    QLineEdit* adjustment_reason_entry = nullptr;
    QLineEdit* material_note_entry = nullptr;
    QLineEdit* item_comment_entry = nullptr;
    QPushButton* mockup_button = nullptr;
    QPushButton* add_item_button = nullptr;

    QTableView* items_view = nullptr;
    ItemsTableModel* items_model = nullptr;
    QPlainTextEdit* details_text = nullptr;
    QLabel* mode_label = nullptr;
    QLabel* expiry_label = nullptr;
    QLabel* price_drift_label = nullptr;
    QLabel* total_label = nullptr;
    QLabel* saved_label = nullptr;
    QPushButton* new_document_button = nullptr;
    QPushButton* duplicate_item_button = nullptr;
    QPushButton* remove_item_button = nullptr;
    QPushButton* clear_items_button = nullptr;
    QPushButton* save_button = nullptr;

    // Added by _add_form_lines.
    QLabel* item_price_label = nullptr;  // under the item form
    QLabel* zone_resize_label = nullptr; // under the items table
    QLabel* remainder_label = nullptr;   // under the total, order mode only
    QTimer* item_price_timer = nullptr;  // one pricing after a burst of field changes
};

// The editor's steps that need only its widgets and state, shared by its sources; the file named
// with each group defines it.
namespace new_order {

// ---- Layout (new_order_layout.cpp) ----
// Builds the editor's boxes into editor and fills w.
void _build_layout(QWidget* editor, NewOrderWidgets& w, bool proposal_mode);

// ---- The customer (new_order_customer.cpp) ----
void _update_customer_discount_label(const NewOrderWidgets& w, const NewOrderState& s);
// The taken customer's last documents (both kinds in the proposal editor), or nothing.
void refresh_customer_history(const NewOrderWidgets& w, const NewOrderState& s);

// ---- Items (new_order_items.cpp) ----
// The selected row of the items table, or -1.
int _selected_item_row(const NewOrderWidgets& w, const NewOrderState& s);
// The form adds a new item again; the mockup button follows the form's work.
void _end_item_editing(const NewOrderWidgets& w, NewOrderState& s);
// The explanation of the selected item's price, or nothing.
void show_selected_item_details(const NewOrderWidgets& w, const NewOrderState& s);

// ---- Zones and the catalog (new_order_zones.cpp) ----
QList<pricing_engine::ZoneRecord> _single_zone_from_fields(const NewOrderWidgets& w, double unreadable);
// The zones the form would give an item now: the zone list or the two size fields.
QList<pricing_engine::ZoneRecord> _form_zones(const NewOrderWidgets& w, const NewOrderState& s);
void render_zones(const NewOrderWidgets& w, const NewOrderState& s);
int _selected_zone_row(const NewOrderWidgets& w, const NewOrderState& s);
// The form's pending mockups take the print sizes of the zones of the same name.
void _sync_mockups_with_zones(NewOrderState& s);
// An offered or a switched-off entry of that name.
std::optional<database::Row> _catalog_entry(const NewOrderState& s, const QString& name);
bool _catalog_allows_mockup(const database::Row& entry);
void _update_mockup_button(const NewOrderWidgets& w, const NewOrderState& s,
                           const std::optional<database::Row>& entry);
void _toggle_product_cost_field(const NewOrderWidgets& w);

// ---- Mockups of a listed item (new_order_row_mockup.cpp) ----
// The selected row while no item is being edited, else -1.
int _mockup_target_row(const NewOrderWidgets& w, const NewOrderState& s);

// ---- Lines under the item form, the items table and the total (new_order_form_lines.cpp) ----
// The one place that adds widgets to the built layout: each line goes under its neighbour.
void _add_form_lines(NewOrderWidgets& w, bool proposal_mode);
// "Цена позиции: ..." of the item the form would add now, or why it cannot be priced yet.
void _show_item_price(const NewOrderWidgets& w, const NewOrderState& s,
                      const std::optional<pricing_engine::ItemRecord>& item, const QString& error);
// "Остаток: ..." while the order has a prepayment.
void _show_remainder(const NewOrderWidgets& w, const NewOrderState& s);
// Forgets what belonged to the document before: the item's two notes and the resized-zone line.
void _clear_previous_document_notes(const NewOrderWidgets& w);

// ---- Mockups handed back (new_order_mockup_notes.cpp) ----
// Zones or mockups as the mockup editor hands them back, print sizes to 0.1 mm.
QList<pricing_engine::ZoneRecord> _placed_zones(const QVariantList& zones);
QVariantList _placed_mockups(const QVariantList& mockups);
// One line per zone whose size the placed print changed; none clears the line.
void _note_zone_resizes(const NewOrderWidgets& w, const QList<pricing_engine::ZoneRecord>& ordered,
                        const QList<pricing_engine::ZoneRecord>& placed);
// The warning text for items whose mockup still shows the demonstration artwork, or empty.
QString _placeholder_warning(const NewOrderState& s);

// ---- Unsaved work (new_order_changes.cpp) ----
QVariantMap _document_state(const NewOrderWidgets& w, const NewOrderState& s);
void _mark_clean(const NewOrderWidgets& w, NewOrderState& s);
bool _pending_mockups_unattached(const NewOrderState& s);

// ---- New and loaded documents (new_order_documents.cpp) ----
// A new document's date (today), due date (3 days on, 14 for a proposal), first status and no
// prepayment.
void _fill_new_document_fields(const NewOrderWidgets& w, const NewOrderState& s);

// ---- Notes on a reopened document (new_order_notes.cpp) ----
// The line above the total and the marked items when today's prices give another total.
void _note_price_drift(const NewOrderWidgets& w, NewOrderState& s, const database::DocumentDetails& details);
// Before a _render_items, which shows the table without the marks.
void _clear_price_drift(const NewOrderWidgets& w, NewOrderState& s);
// The expiry line of the proposal being edited, from its status and valid-until fields.
void _note_proposal_expiry(const NewOrderWidgets& w, const NewOrderState& s);

} // namespace new_order
