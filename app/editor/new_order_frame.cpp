// The editor's construction, its destruction and its read-only views of its state.
#include "app/editor/new_order_frame.h"

#include "app/documents/document_kinds.h"
#include "app/editor/customer_suggestions.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/editor/proposal_pane_fit.h"
#include "app/widgets/form_values.h"
#include "store/documents_store.h"
#include "support/usage_telemetry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Builds the editor in dependency order: the state first, then the widgets, then the connections
// that dereference those widgets, and last the starting values. Both the state and the widget
// record exist before the body runs, so each helper can be handed references to them.
NewOrderFrame::NewOrderFrame(QWidget* parent, QString document_kind, std::function<void()> on_saved,
                             TrackFunction track)
    : QWidget(parent), m_state(std::make_unique<NewOrderState>()), m_ui(std::make_unique<NewOrderWidgets>()),
      m_on_saved(std::move(on_saved)), m_track(std::move(track))
{
    m_state->document_kind = std::move(document_kind);
    // Reads the kind back from the state because the parameter was moved from on the line above.
    m_state->proposal_mode = m_state->document_kind == QLatin1String(app::PROPOSAL_KIND);
    setObjectName(m_state->proposal_mode ? "proposal_editor" : "new_order_frame");
    m_state->zones = {
        pricing_engine::ZoneRecord{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}}};
    new_order::_build_layout(this, *m_ui, m_state->proposal_mode);
    _connect_signals();
    _connect_change_tracking();
    // Must follow the layout: it looks up the item form's fields with findChildren, which sees
    // only widgets that already exist. The zero-interval timer it starts fires from the event
    // loop, so the first price is worked out after this constructor has filled the form.
    _connect_item_form_lines();
    _setup_customer_name_autocomplete();

    new_order::_fill_new_document_fields(*m_ui, *m_state);
    m_ui->mode_label->setText(m_state->proposal_mode ? "Новое КП" : "Новый заказ");
    m_ui->total_label->setText("0.00 руб.");
    set_zone_mode(false);
    new_order::_toggle_product_cost_field(*m_ui);
    refresh();
    // Comes last so that the defaults filled in above do not count as the user's unsaved changes.
    new_order::_mark_clean(*m_ui, *m_state);
}

// The child widgets are deleted by the QWidget base destructor, after m_ui and m_state are already
// gone, so an event filtered then would reach freed members.
NewOrderFrame::~NewOrderFrame()
{
    // The filters must not reach a half-destroyed editor while the children go. The suggestions
    // take their filters and their popup (which belongs to the main window) with them.
    m_ui->customer_phone_entry->removeEventFilter(this);
    // Deleting a child QObject also takes it off its parent's list, so the base destructor does
    // not delete it a second time.
    delete m_suggestions;
    m_suggestions = nullptr;
}

bool NewOrderFrame::is_proposal() const
{
    return m_state->proposal_mode;
}

int NewOrderFrame::least_width() const
{
    return m_ui->pane_fit->editor_least_width();
}

// Refers to the editor's own list, not a snapshot: copy it before calling anything that changes
// the items.
const QList<pricing_engine::ItemRecord>& NewOrderFrame::items() const
{
    return m_state->items;
}

std::optional<qint64> NewOrderFrame::editing_order_id() const
{
    return m_state->editing_order_id;
}

std::optional<qint64> NewOrderFrame::editing_proposal_id() const
{
    return m_state->editing_proposal_id;
}

std::optional<int> NewOrderFrame::editing_item_index() const
{
    return m_state->editing_item_index;
}

std::optional<qint64> NewOrderFrame::current_customer_id() const
{
    return m_state->current_customer_id;
}

const QString& NewOrderFrame::selected_customer_name() const
{
    return m_state->selected_customer_name;
}

double NewOrderFrame::customer_discount_percent() const
{
    return m_state->customer_discount_percent;
}

bool NewOrderFrame::customer_discount_can_reduce_minimum() const
{
    return m_state->discount_can_reduce_minimum;
}

double NewOrderFrame::customer_discount_amount() const
{
    return m_state->customer_discount_amount;
}

const QList<pricing_engine::ZoneRecord>& NewOrderFrame::zones() const
{
    return m_state->zones;
}

bool NewOrderFrame::zone_mode_multiple() const
{
    return m_state->zone_mode_multiple;
}

const QVariantList& NewOrderFrame::pending_mockups() const
{
    return m_state->pending_mockups;
}

// Needs a fully constructed editor, since m_suggestions starts out null and is dereferenced
// unchecked.
const QList<database::Row>& NewOrderFrame::customer_suggestions() const
{
    return m_suggestions->suggestions();
}

// The popup goes away with the suggestions in the destructor, so the pointer must not be kept
// beyond the editor's life.
QWidget* NewOrderFrame::suggestion_popup() const
{
    return m_suggestions->popup();
}
