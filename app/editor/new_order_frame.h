#pragma once

#include "pricing/item_record.h" // aliases, not forward-declarable; QtCore containers only

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CustomerSuggestions;
struct NewOrderState;
struct NewOrderWidgets;

// Repeated from store/sql_values.h and support/usage_telemetry.h, whose SQLite and JSON headers would
// reach every screen; a repeat that ever differs fails to build in the editor's sources (they include both).
namespace database {
using Row = QVariantMap;
struct DocumentDetails;
struct DocumentDraft;
struct SavedDocument;
struct ConvertedOrder;
} // namespace database
namespace usage_telemetry {
using Payload = std::vector<std::pair<QString, QVariant>>;
using Tracker = std::function<void(const QString& event_name, const Payload& payload)>;
} // namespace usage_telemetry
namespace app {
using database::DocumentDetails;
enum class MessageKind;
enum class Answer;
} // namespace app

// The editor in which one order ("order") or one commercial proposal ("proposal") is assembled:
// document and customer fields, line items with zones and mockups, live pricing and the save.
// The main window's "Новый заказ" tab holds the order-kind instance, the "КП" tab a second,
// proposal-kind one. What it knows is a NewOrderState (new_order_state.h).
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

    bool is_proposal() const;
    // The narrowest the editor can be without cutting anything: its form with one field a line
    // beside the items table with its headings whole (a screen sharing its tab asks).
    int least_width() const;

public Q_SLOTS:
    // Proposes the next number for a new document, reloads employees and catalog, and applies the
    // catalog choice to the item form again.
    void refresh();

public:
    // Takes a customer record (id, name, phone, messenger, organization, comment, optionally
    // discount_percent and discount_can_reduce_minimum) as the current customer.
    void apply_customer(const database::Row& customer);

    // ---- Items, zones and mockups ----
    void add_item();
    void edit_selected_item();
    // The item built from the form, or none with the message in error.
    std::optional<pricing_engine::ItemRecord> _collect_item(QString* error);
    // Prices all items with the customer discount and redraws the table and the total.
    void _render_items();
    void _update_zone_from_dialog(int index, const pricing_engine::ZoneRecord& zone);
    void set_zone_mode(bool allow_multiple, bool force = false);
    void _apply_catalog_selection();
    void open_item_mockup();
    void _apply_item_mockups(const QVariantList& zones, const QVariantList& mockups);
    // Until the mockup editor exists the hook is empty and the button says so.
    void set_mockup_editor_hook(MockupEditorHook hook) { m_mockup_editor_hook = std::move(hook); }

    // ---- Documents ----
    // The save button: an order or a proposal by kind. True when the document was stored.
    bool save();
    // Raise when the document cannot be read. False when the document was not taken (status, or
    // the user kept a placed mockup that no item carries).
    // note_price_drift false: the caller kept the stored prices on purpose (an order made of a proposal).
    bool load_order_for_edit(qint64 order_id, bool note_price_drift = true);
    bool load_proposal_for_edit(qint64 proposal_id);
    // False when the user kept a placed mockup that no item carries; nothing was reset then.
    bool start_new_order();
    static app::DocumentDetails _load_order_details(qint64 order_id);
    static database::ConvertedOrder _create_order_from_proposal(qint64 proposal_id);
    // The proposal was made into an order: shown again as stored if open here.
    void proposal_converted(qint64 proposal_id);
    // Items, customer or document fields changed since the last save, load or reset, or a placed
    // mockup that no item carries.
    bool has_unsaved_changes() const;
    // With unsaved changes asks the question: Yes when saved, No when to be dropped, Cancel when kept
    // (also a save that failed or was stopped); Ok when there was nothing to ask.
    app::Answer settle_unsaved_changes(const QString& question);
    // This counter moved the stored order from one row version to the next (a status button): an
    // editor that loaded that version takes the next; the status reached stays as a save keeps it.
    // Another version in the editor means someone else wrote in between: the save still refuses.
    void take_row_version(qint64 order_id, qint64 from_version, qint64 to_version);

    // ---- State ----
    const QList<pricing_engine::ItemRecord>& items() const;
    std::optional<qint64> editing_order_id() const;
    std::optional<qint64> editing_proposal_id() const;
    std::optional<int> editing_item_index() const;
    std::optional<qint64> current_customer_id() const;
    const QString& selected_customer_name() const;
    double customer_discount_percent() const;
    bool customer_discount_can_reduce_minimum() const;
    double customer_discount_amount() const;
    const QList<pricing_engine::ZoneRecord>& zones() const;
    bool zone_mode_multiple() const;
    const QVariantList& pending_mockups() const;
    const QList<database::Row>& customer_suggestions() const;
    QWidget* suggestion_popup() const;

protected:
    // The phone field: leaving it fills in the customer stored under that number.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Steps needing the editor itself; those needing only widgets and state: new_order_widgets_p.h.
    void _connect_signals();
    void _connect_change_tracking();
    void _connect_item_form_lines();
    void _setup_customer_name_autocomplete();
    void _show(app::MessageKind kind, const QString& title, const QString& text);
    void _track(const QString& event, const usage_telemetry::Payload& values) const;
    void search_customer();
    void remove_item();
    void duplicate_item();
    void clear_items();
    void add_or_update_zone();
    void edit_selected_zone();
    void remove_zone();
    void open_catalog_picker();
    void _on_catalog_chosen();
    std::optional<qlonglong> _mockup_catalog_id(const std::optional<database::Row>& entry,
                                                const QList<pricing_engine::ZoneRecord>& zones,
                                                qsizetype existing);
    void _open_mockup_for_row(int row);
    void _apply_mockups_to_item(int row, const QVariantList& zones, const QVariantList& mockups);
    void _record_mockup_hand_back(const QVariantList& zones, const QVariantList& mockups) const;
    bool save_order();
    bool save_proposal();
    bool _read_document_fields(database::DocumentDraft& draft);
    std::optional<database::SavedDocument> _write_document_logged(const database::DocumentDraft& draft);
    void _adopt_saved_pricing(const database::SavedDocument& result);
    void _open_form_after_save(qint64 document_id, const QString& number);
    void _take_loaded_customer_and_items(const app::DocumentDetails& details, bool note_price_drift = true);
    void _note_document_edit();
    bool _confirm_drop_pending_mockups();

    std::unique_ptr<NewOrderState> m_state;
    std::unique_ptr<NewOrderWidgets> m_ui;
    CustomerSuggestions* m_suggestions = nullptr; // a child of the editor, deleted first by its destructor
    std::function<void()> m_on_saved;
    TrackFunction m_track;
    MockupEditorHook m_mockup_editor_hook;
};
