#pragma once

#include "app/documents/document_kinds.h"
#include "app/widgets/message_boxes.h"
#include "pricing/item_record.h"
#include "store/sql_values.h"
#include "support/usage_telemetry.h"

#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class ItemsTableModel;
class VerticalScrollArea;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QTreeWidget;

// The editor in which one order ("order") or one commercial proposal ("proposal") is assembled:
// document and customer fields, line items with zones and mockups, live pricing and the save.
// The main window's "Новый заказ" tab holds the order-kind instance, the "КП" tab a second,
// proposal-kind one.
class NewOrderFrame : public QWidget
{
    Q_OBJECT

public:
    // Usage events (event name, named values); wired to the usage reporter's track.
    using TrackFunction = usage_telemetry::Tracker;
    // The mockup editor's hand-back: the zones with their placed print sizes, and one rendered
    // mockup record per zone.
    using MockupHandBack = std::function<void(QVariantList zones, QVariantList mockups)>;
    // Opens the mockup editor for a catalog entry on the zones and the pending mockups.
    using MockupEditorHook = std::function<void(qlonglong catalog_id, QVariantList zones,
                                                QVariantList mockups, MockupHandBack hand_back)>;

    NewOrderFrame(QWidget* parent, QString document_kind = "order", std::function<void()> on_saved = {},
                  TrackFunction track = {});
    ~NewOrderFrame() override;

    const QString& document_kind() const { return m_document_kind; }
    bool is_proposal() const { return m_proposal_mode; }

public Q_SLOTS:
    // Proposes the next number for a new document, reloads employees and catalog, and applies the
    // catalog choice to the item form again.
    void refresh();

public:
    // ---- Customer ----
    // Takes a customer record (id, name, phone, messenger, organization, comment, optionally
    // discount_percent and discount_can_reduce_minimum) as the current customer.
    void apply_customer(const database::Row& customer);
    void search_customer();
    void auto_fill_customer_by_phone();
    void refresh_customer_history();
    void _update_customer_discount_label();
    void _clear_selected_customer();

    // ---- Name autocomplete ----
    void _setup_customer_name_autocomplete();
    void _on_customer_name_keyrelease(int key);
    void _update_customer_suggestions();
    void _show_customer_suggestions();
    void _hide_customer_suggestions();
    // Moves the selected suggestion; false (key not consumed) without a list or matches.
    bool _move_customer_suggestion(int step);
    void _accept_customer_suggestion();

    // ---- Items ----
    void add_item();
    void remove_item();
    void duplicate_item();
    void clear_items();
    void edit_selected_item();
    void show_selected_item_details();
    // The item built from the form, or none with the message in error.
    std::optional<pricing_engine::ItemRecord> _collect_item(QString* error);
    // Prices all items with the customer discount and redraws the table and the total.
    void _render_items();

    // ---- Zones ----
    void add_or_update_zone();
    void edit_selected_zone();
    void _update_zone_from_dialog(int index, const pricing_engine::ZoneRecord& zone);
    void _sync_mockups_with_zones();
    void remove_zone();
    void set_zone_mode(bool allow_multiple, bool force = false);
    void render_zones();

    // ---- Catalog and mockups ----
    void _apply_catalog_selection();
    void _toggle_product_cost_field();
    bool _catalog_allows_mockup(const database::Row& entry) const;
    void open_catalog_picker();
    void open_item_mockup();
    void _apply_item_mockups(const QVariantList& zones, const QVariantList& mockups);
    // Until the mockup editor exists the hook is empty and the button says so.
    void set_mockup_editor_hook(MockupEditorHook hook) { m_mockup_editor_hook = std::move(hook); }

    // ---- Documents ----
    // The save button: save_order or save_proposal by kind. True when the document was stored.
    bool save();
    bool save_order();
    bool save_proposal();
    // Raise when the document cannot be read. False when the document was not taken (status, or
    // the user kept a placed mockup that no item carries).
    // note_price_drift false: the caller kept the stored prices on purpose (an order made of a proposal).
    bool load_order_for_edit(qint64 order_id, bool note_price_drift = true);
    bool load_proposal_for_edit(qint64 proposal_id);
    // False when the user kept a placed mockup that no item carries; nothing was reset then.
    bool start_new_order();
    static app::DocumentDetails _load_order_details(qint64 order_id);
    static app::DocumentDetails _load_proposal_details(qint64 proposal_id);
    static qint64 _create_order_from_proposal(qint64 proposal_id);

    // ---- Unsaved work ----
    // Items, customer or document fields changed since the last save, load or reset, or a placed
    // mockup that no item carries.
    bool has_unsaved_changes() const;

    // ---- State ----
    const QList<pricing_engine::ItemRecord>& items() const { return m_items; }
    std::optional<qint64> editing_order_id() const { return m_editing_order_id; }
    std::optional<qint64> editing_proposal_id() const { return m_editing_proposal_id; }
    std::optional<int> editing_item_index() const { return m_editing_item_index; }
    std::optional<qint64> current_customer_id() const { return m_current_customer_id; }
    const QString& selected_customer_name() const { return m_selected_customer_name; }
    double customer_discount_percent() const { return m_customer_discount_percent; }
    bool customer_discount_can_reduce_minimum() const { return m_discount_can_reduce_minimum; }
    double customer_discount_amount() const { return m_customer_discount_amount; }
    const QList<pricing_engine::ZoneRecord>& zones() const { return m_zones; }
    bool zone_mode_multiple() const { return m_zone_mode_multiple; }
    const QVariantList& pending_mockups() const { return m_pending_mockups; }
    const QList<database::Row>& customer_suggestions() const { return m_customer_suggestions; }
    QWidget* suggestion_popup() const;
    const QList<database::Row>& catalog_items() const { return m_catalog_items; }
    const QList<database::Row>& catalog_tree_items() const { return m_catalog_tree_items; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A hidden editor (another tab chosen) takes its suggestion list with it.
    void hideEvent(QHideEvent* event) override;

private:
    void _build_layout();
    QGroupBox* _build_document_box(QWidget* parent);
    QGroupBox* _build_customer_box(QWidget* parent);
    QGroupBox* _build_item_box(QWidget* parent);
    QWidget* _build_right_part(QWidget* parent);
    void _connect_signals();
    void _fit_parts(QWidget* content, QWidget* left, VerticalScrollArea* left_scroll, QWidget* right);

    void _end_item_editing();
    void _set_mode_text(const QString& text);
    void _set_total_text(const QString& text);
    std::optional<database::Row> _catalog_entry(const QString& name) const;
    void _update_mockup_button(const std::optional<database::Row>& entry);
    QList<pricing_engine::ZoneRecord> _single_zone_from_fields(double unreadable) const;
    int _selected_item_row() const;
    int _selected_zone_row() const;
    void _track(const QString& event, const usage_telemetry::Payload& values) const;
    void _show(app::MessageKind kind, const QString& title, const QString& text);

    // The store's save with its begin record; a failure is logged and shown, and gives no result.
    std::optional<database::SavedDocument> _write_document_logged(const database::DocumentDraft& draft);
    void _track_document_saved(const QString& event, const QList<pricing_engine::ItemRecord>& items) const;
    // Dates (an error box on a bad one), status, employee, comment, the five customer fields and which
    // stored document the save writes.
    bool _read_document_fields(database::DocumentDraft& draft);
    void _adopt_saved_pricing(const database::SavedDocument& result);
    void _take_loaded_customer_and_items(const app::DocumentDetails& details, bool note_price_drift = true);

    // ---- Notes on a reopened document (new_order_notes.cpp) ----
    // The line above the total and the marked items when today's prices give another total.
    void _note_price_drift(const app::DocumentDetails& details);
    // Before a _render_items, which shows the table without the marks.
    void _clear_price_drift();
    // The expiry line of the proposal being edited, from its status and valid-until fields.
    void _note_proposal_expiry();
    void _open_form_after_save(qint64 document_id, const QString& number);

    // ---- Unsaved work (new_order_changes.cpp) ----
    QVariantMap _document_state() const;
    void _mark_clean();
    // Hides the "saved" note once the document differs from what was saved.
    void _note_document_edit();
    void _show_saved_note(const QString& text);
    void _connect_change_tracking();
    bool _pending_mockups_unattached() const;
    // Asks before placed mockups that no item carries are dropped; true when they may go (and
    // are gone).
    bool _confirm_drop_pending_mockups();
    // A catalog work chosen by the user: asks first when it would drop placed mockups.
    void _on_catalog_chosen();

    // ---- Mockups of a listed item (new_order_row_mockup.cpp) ----
    // The selected row while no item is being edited, else -1.
    int _mockup_target_row() const;
    void _open_mockup_for_row(int row);
    // The checks and the log record before the mockup window opens: the entry's id when it may.
    std::optional<qlonglong> _mockup_catalog_id(const std::optional<database::Row>& entry,
                                                const QList<pricing_engine::ZoneRecord>& zones,
                                                qsizetype existing);
    void _apply_mockups_to_item(int row, const QVariantList& zones, const QVariantList& mockups);
    // The log record and usage event of a placement handed back, to the form or to an item.
    void _record_mockup_hand_back(const QVariantList& zones, const QVariantList& mockups) const;

    // ---- Configuration ----
    QString m_document_kind;
    bool m_proposal_mode = false;
    std::function<void()> m_on_saved;
    TrackFunction m_track;
    MockupEditorHook m_mockup_editor_hook;

    // ---- Document state ----
    QList<pricing_engine::ItemRecord> m_items;
    QHash<QString, qint64> m_employees_by_name;
    std::optional<qint64> m_editing_order_id;
    std::optional<qint64> m_editing_proposal_id;
    std::optional<int> m_editing_item_index;
    std::optional<qint64> m_current_customer_id;
    QString m_selected_customer_name;
    double m_customer_discount_percent = 0.0;
    bool m_discount_can_reduce_minimum = false;
    double m_customer_discount_amount = 0.0;
    double m_shown_total = 0.0; // as the last redraw priced it

    // ---- Item form state ----
    QList<pricing_engine::ZoneRecord> m_zones;
    bool m_zone_mode_multiple = false;
    QVariantList m_pending_mockups;
    QString m_catalog_choice; // the work last applied to the form

    // ---- Unsaved work ----
    QVariantMap m_clean_state;
    QString m_proposed_number;
    bool m_quiet_changes = false; // while the editor itself rewrites its fields

    // ---- Catalog ----
    QList<database::Row> m_catalog_items;      // active, no folders: the "Работа" choices
    QList<database::Row> m_catalog_tree_items; // active, folders included: the picker
    QHash<QString, database::Row> m_catalog_by_name;
    // Entries switched off since an item used them: not offered, but an opened item keeps its work.
    QHash<QString, database::Row> m_inactive_catalog_by_name;

    // ---- Suggestions ----
    QList<database::Row> m_customer_suggestions;
    bool m_applying_suggestion = false;
    QTimer* m_suggestion_timer = nullptr;
    QTimer* m_suggestion_hide_timer = nullptr;
    QPointer<QFrame> m_suggestion_popup;
    QListWidget* m_suggestion_list = nullptr; // valid while m_suggestion_popup is
    QObject* m_suggestion_viewport = nullptr; // compared only, never dereferenced

    // ---- Widgets ----
    QSplitter* m_pane = nullptr;
    QGroupBox* m_document_box = nullptr;
    QLineEdit* m_number_entry = nullptr;
    QLineEdit* m_date_entry = nullptr;
    QLineEdit* m_due_date_entry = nullptr;
    QComboBox* m_status_combo = nullptr;
    QComboBox* m_employee_combo = nullptr;
    QLineEdit* m_prepayment_entry = nullptr; // order mode only
    QLineEdit* m_comment_entry = nullptr;

    QGroupBox* m_customer_box = nullptr;
    QLineEdit* m_customer_name_entry = nullptr;
    QLineEdit* m_customer_phone_entry = nullptr;
    QLineEdit* m_customer_messenger_entry = nullptr;
    QLineEdit* m_customer_organization_entry = nullptr;
    QLineEdit* m_customer_comment_entry = nullptr;
    QPushButton* m_find_customer_button = nullptr;
    QLabel* m_discount_label = nullptr;
    QTreeWidget* m_history_tree = nullptr;

    QGroupBox* m_item_box = nullptr;
    QComboBox* m_print_type_combo = nullptr;
    QComboBox* m_product_source_combo = nullptr;
    QWidget* m_product_cost_field = nullptr;
    QLineEdit* m_product_cost_entry = nullptr;
    QComboBox* m_catalog_combo = nullptr;
    QPushButton* m_catalog_picker_button = nullptr;
    QComboBox* m_surface_combo = nullptr;
    QGroupBox* m_size_box = nullptr;
    QLineEdit* m_width_entry = nullptr;
    QLineEdit* m_height_entry = nullptr;
    QGroupBox* m_zones_box = nullptr;
    QTreeWidget* m_zones_tree = nullptr;
    QLineEdit* m_zone_name_entry = nullptr;
    QLineEdit* m_zone_width_entry = nullptr;
    QLineEdit* m_zone_height_entry = nullptr;
    QPushButton* m_add_zone_button = nullptr;
    QPushButton* m_remove_zone_button = nullptr;
    QLineEdit* m_quantity_entry = nullptr;
    QLineEdit* m_layout_count_entry = nullptr;
    QComboBox* m_white_combo = nullptr;
    QComboBox* m_varnish_combo = nullptr;
    QComboBox* m_urgency_combo = nullptr;
    QCheckBox* m_artwork_prep_check = nullptr;
    QCheckBox* m_test_print_check = nullptr;
    QLineEdit* m_manual_discount_entry = nullptr;
    QLineEdit* m_manual_markup_entry = nullptr;
    QLineEdit* m_adjustment_reason_entry = nullptr;
    QLineEdit* m_material_note_entry = nullptr;
    QLineEdit* m_item_comment_entry = nullptr;
    QPushButton* m_mockup_button = nullptr;
    QPushButton* m_add_item_button = nullptr;

    QTableView* m_items_view = nullptr;
    ItemsTableModel* m_items_model = nullptr;
    QPlainTextEdit* m_details_text = nullptr;
    QLabel* m_mode_label = nullptr;
    QLabel* m_expiry_label = nullptr;
    QLabel* m_price_drift_label = nullptr;
    QLabel* m_total_label = nullptr;
    QLabel* m_saved_label = nullptr;
    QPushButton* m_new_document_button = nullptr;
    QPushButton* m_duplicate_item_button = nullptr;
    QPushButton* m_remove_item_button = nullptr;
    QPushButton* m_clear_items_button = nullptr;
    QPushButton* m_save_button = nullptr;
};
