/*
 * Builds the orders list with its filters and action buttons, and shows it from a cache of all
 * orders. A read fills m_entries; _present() filters and sorts it into a list of positions, hands
 * both to the table model, and keeps m_row_ids in the same order, so that a view row leads to its
 * order id. Refreshing first checks whether the data version moved, while a click on a heading
 * only presents the cache anew. The actions start from the selected row, and a status change tries
 * to bring just that one order up to date before refreshing.
 */
#include "app/orders/orders_frame.h"

#include "app/documents/document_kinds.h"
#include "app/documents/form_opening.h"
#include "app/documents/form_pdf.h"
#include "app/main_window_interface.h"
#include "app/orders/orders_read_ahead.h"
#include "app/orders/orders_table_model.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/field_widths.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/list_parts.h"
#include "app/widgets/message_boxes.h"
#include "app/widgets/wrap_rows.h"
#include "store/data_version.h"
#include "store/orders_list_store.h"
#include "store/store_errors.h"
#include "store/text_limits.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace {

// Counted in characters, as setMinimumContentsLength() takes it; the search width and the date
// padding are in pixels.
constexpr int STATUS_COMBO_CHARS = 20;
constexpr int SEARCH_MIN_WIDTH = 160;
// A date field keeps room for a whole date; the frame and the text margins come on top.
const char* const DATE_SAMPLE = "00-00-0000";
constexpr int DATE_ENTRY_PADDING = 16;

} // namespace

// The main window may be null: then m_track stays empty, and both are checked before each use.
// Nothing is read from the store here; the rows come with the first showing.
OrdersFrame::OrdersFrame(QWidget* parent, MainWindowInterface* main_window)
    : QWidget(parent), m_main_window(main_window)
{
    setObjectName("orders");
    if (m_main_window != nullptr) {
        m_track = m_main_window->tracker();
    }
    _build();
}

// m_presented is set by _present() once the rows are with the model. A read that throws leaves it
// false, so the next showing tries again; after a success this handler reads nothing more.
void OrdersFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_presented) {
        refresh();
    }
}

// The context menu comes last because it copies the texts of the action buttons and attaches to
// the list view, so both must exist by then.
void OrdersFrame::_build()
{
    QWidget* content = app::_scrollable_content(this, true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(_build_filters(content));
    layout->addWidget(_build_table(content), 1);
    layout->addWidget(_build_actions(content));
    _build_context_menu();
}

QWidget* OrdersFrame::_build_filters(QWidget* parent)
{
    QGroupBox* box = app::_named_group_box("Поиск и фильтры", "filters_box", parent);
    QGridLayout* outer = app::_form_grid(box);
    outer->setContentsMargins(10, 10, 10, 10);
    // The search and the status on one part, the date range and the buttons on the other: on a
    // narrow window the range goes under the search instead of squeezing the search field.
    auto* search_part = new QWidget(box);
    search_part->setObjectName("search_part");
    QGridLayout* grid = app::_form_grid(search_part);
    auto* range_part = new QWidget(box);
    range_part->setObjectName("range_part");
    QGridLayout* range = app::_form_grid(range_part);

    m_search_entry = app::_entry(grid, "Поиск", 0, 0);
    entry_limits::limit_typing(m_search_entry, database::TEXT_LIMIT_NAME);
    m_search_entry->setObjectName("search_entry");
    m_search_entry->setMinimumWidth(SEARCH_MIN_WIDTH);
    grid->setColumnStretch(1, 1);

    // The "all statuses" entry stands first, so index 0 below means no narrowing by status.
    // clear_filters() and show_customer_orders() go back to it by its text.
    QStringList statuses{app::ALL_STATUSES_FILTER};
    statuses.append(app::ORDER_STATUSES);
    m_status_combo = app::_combo(grid, "Статус", statuses, 0, 2);
    m_status_combo->setObjectName("status_combo");
    m_status_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_status_combo->setMinimumContentsLength(STATUS_COMBO_CHARS);
    m_status_combo->setCurrentIndex(0);
    // The search grows alone in its part; once it is a line long the part stops, and the date
    // range stays beside the status instead of drifting to the right edge.
    app::_cap_part_at_field(search_part, m_search_entry, app::SEARCH_FIELD_CHARS);

    const app::DateField from = app::_date_entry(range, "С", 0, 0);
    m_from_date_entry = from.entry;
    m_from_date_entry->setObjectName("from_date_entry");
    const app::DateField to = app::_date_entry(range, "По", 0, 2);
    m_to_date_entry = to.entry;
    m_to_date_entry->setObjectName("to_date_entry");
    for (QLineEdit* entry : {m_from_date_entry, m_to_date_entry}) {
        // Measured with the entry's own font, so the field widens with a larger font instead of
        // cutting the year.
        entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(DATE_SAMPLE) + DATE_ENTRY_PADDING);
    }

    m_apply_button = app::_named_button("Применить", "apply_button", range_part);
    m_reset_button = app::_named_button("Сбросить", "reset_button", range_part);
    range->addWidget(m_apply_button, 0, 4);
    range->addWidget(m_reset_button, 0, 5);
    // The room is the scroll panel's: the box itself may be held wide by its one-line arrangement.
    QWidget* viewport = parent->parentWidget();
    new app::WrapRows(outer, 0, {{{search_part, 1, 1}, {range_part, 1, 0, Qt::AlignLeft}}}, parent,
                      [viewport] { return viewport->width(); }, {viewport});
    // Return in any filter entry applies the filters, as "Применить" does.
    for (QLineEdit* entry : {m_search_entry, m_from_date_entry, m_to_date_entry}) {
        connect(entry, &QLineEdit::returnPressed, this, &OrdersFrame::refresh);
    }
    // textEdited comes only from the user's typing, not from setText() or clear(). So
    // show_customer_orders() can fill in the name and keep its customer id, while the first typed
    // change drops the id and leaves a plain text search.
    connect(m_search_entry, &QLineEdit::textEdited, this, [this] { m_customer_id.reset(); });
    connect(m_apply_button, &QPushButton::clicked, this, &OrdersFrame::refresh);
    connect(m_reset_button, &QPushButton::clicked, this, &OrdersFrame::clear_filters);
    return box;
}

// The model has to be created before _update_headings() is called, since that writes into it.
QWidget* OrdersFrame::_build_table(QWidget* parent)
{
    QGroupBox* box = app::_named_group_box("Заказы", "orders_box", parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);

    m_model = new OrdersTableModel(this);
    m_orders_view = new QTreeView(box);
    m_orders_view->setObjectName("orders_view");
    m_orders_view->setModel(m_model);
    app::_configure_list_view(m_orders_view);
    m_orders_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_orders_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _update_headings();

    QHeaderView* header = m_orders_view->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    // Where the list has room: "ожидает согласования" is wider than the status column's 140 px,
    // a phone with its brackets and dashes wider than 120 px, and the rest goes to the customer.
    app::_fit_list_columns(m_orders_view, OrdersTableModel::COLUMNS, OrdersTableModel::CUSTOMER,
                           {{OrdersTableModel::STATUS, app::ORDER_STATUSES}}, {OrdersTableModel::PHONE});
    // The section number serves as an index into ORDER_LIST_COLUMNS, so that list must keep the
    // order of the view's columns. A name that is not in the list is ignored by sort_by_column().
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { sort_by_column(app::ORDER_LIST_COLUMNS.value(section)); });
    connect(m_orders_view, &QTreeView::doubleClicked, this, [this] { edit_selected_order(); });
    app::_on_enter_in_view(m_orders_view, [this] { edit_selected_order(); });
    // The right button is handled on press; no second menu from the context-menu event.
    m_orders_view->setContextMenuPolicy(Qt::PreventContextMenu);
    app::_bind_tree_mousewheel(m_orders_view);
    layout->addWidget(m_orders_view);
    return box;
}

QWidget* OrdersFrame::_build_actions(QWidget* parent)
{
    QGroupBox* box = app::_named_group_box("Действия", "actions_box", parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(6);

    m_totals_label = app::_list_count_label("totals_label", box);
    // Wrapped between its figures beside the buttons; where even its widest figure and the eight
    // buttons do not fit side by side, the buttons go under it instead of the tab scrolling sideways.
    m_totals_label->setWordWrap(true);

    auto* buttons = new QWidget(box);
    buttons->setObjectName("action_buttons");
    auto* buttons_row = new QHBoxLayout(buttons);
    buttons_row->setContentsMargins(0, 0, 0, 0);
    buttons_row->setSpacing(6);
    m_refresh_button = app::_named_button("Обновить", "refresh_button", buttons);
    m_open_blank_button = app::_named_button("Открыть бланк", "open_blank_button", buttons);
    m_save_pdf_button = app::_named_button("Сохранить PDF", "save_pdf_button", buttons);
    m_edit_button = app::_named_button("Редактировать", "edit_button", buttons);
    m_in_work_button = app::_named_button("В работу", "in_work_button", buttons);
    m_ready_button = app::_named_button("Готов", "ready_button", buttons);
    m_issued_button = app::_named_button("Выдан", "issued_button", buttons);
    m_cancelled_button = app::_named_button("Отменён", "cancelled_button", buttons);
    for (QPushButton* button : {m_refresh_button, m_open_blank_button, m_save_pdf_button, m_edit_button,
                                m_in_work_button, m_ready_button, m_issued_button, m_cancelled_button}) {
        buttons_row->addWidget(button);
    }
    QWidget* viewport = parent->parentWidget();
    new app::WrapRows(layout, 0, {{{m_totals_label, 1, 1}, {buttons, 1, 0, Qt::AlignRight}}}, parent,
                      [viewport] { return viewport->width(); }, {viewport});
    // This button goes to reload(), not refresh(): the whole list is read again even when the data
    // version says nothing changed.
    connect(m_refresh_button, &QPushButton::clicked, this, &OrdersFrame::reload);
    connect(m_open_blank_button, &QPushButton::clicked, this, &OrdersFrame::open_blank);
    connect(m_save_pdf_button, &QPushButton::clicked, this, &OrdersFrame::save_pdf);
    connect(m_edit_button, &QPushButton::clicked, this, &OrdersFrame::edit_selected_order);
    for (const auto& [button, status] : _status_buttons()) {
        // Made into a string held by the lambda itself, because the loop's own variables are gone
        // by the time the button is clicked.
        const QString target = QString::fromUtf8(status);
        connect(button, &QPushButton::clicked, this, [this, target] { set_selected_status(target); });
    }
    return box;
}

// The one table of status buttons, used both to connect them and to fill the context menu, so a
// new status button is added here. The words go to the store as they stand, and
// set_selected_status() compares with "отменён", so the spelling must stay the same in both
// places. The buttons must exist before the call.
QList<std::pair<QPushButton*, const char*>> OrdersFrame::_status_buttons() const
{
    return {
        {m_in_work_button, "в работе"},
        {m_ready_button, "готов"},
        {m_issued_button, "выдан"},
        {m_cancelled_button, "отменён"},
    };
}

void OrdersFrame::_build_context_menu()
{
    // The row's actions, named and done as by the buttons below the list.
    m_context_menu = new QMenu(this);
    m_context_menu->setObjectName("context_menu");
    m_context_menu->setTearOffEnabled(false);
    // The menu item clicks the button itself, so both run the same handler, and a disabled button
    // does nothing from the menu either. The text is copied once; a button renamed later would
    // keep its old name in the menu.
    const auto add = [this](QPushButton* button) {
        QAction* action = m_context_menu->addAction(button->text());
        connect(action, &QAction::triggered, button, &QPushButton::click);
    };
    for (QPushButton* button : {m_edit_button, m_open_blank_button, m_save_pdf_button}) {
        add(button);
    }
    m_context_menu->addSeparator();
    for (const auto& entry : _status_buttons()) {
        add(entry.first);
    }
    app::_popup_menu_on_right_press(m_orders_view, m_context_menu);
}

// The texts are passed on as typed, without checking the dates here. The customer id has no field
// of its own on screen: it is set by show_customer_orders() alone.
app::OrdersFilter OrdersFrame::current_filter() const
{
    app::OrdersFilter filter;
    filter.search = m_search_entry->text();
    filter.status = m_status_combo->currentText();
    filter.from_date = m_from_date_entry->text();
    filter.to_date = m_to_date_entry->text();
    filter.customer_id = m_customer_id;
    return filter;
}

// With an unchanged data version the cache is only filtered and sorted again. Otherwise the
// changed orders are merged into it where possible, and the whole list is read where not.
void OrdersFrame::refresh()
{
    _read_if_changed(false);
    _present();
}

// Passing true skips both the version check and the merging of changes, so the rows always come
// from a whole read.
void OrdersFrame::reload()
{
    _read_if_changed(true);
    _present();
}

OrdersFrame::~OrdersFrame()
{
    // Waited for here, while the frame its report is queued to still stands.
    m_ahead.reset();
}

// Shows the cache under the current filter and sorting. The shown list holds positions in
// m_entries, not ids: with ids 30, 20, 10 cached and positions 2, 0 shown, m_row_ids becomes 10,
// 30, and view row 0 is order 10. The search texts and sort ranks in m_keys are handed in for
// reuse, so whoever changes m_entries must replace or clear them too.
void OrdersFrame::_present()
{
    // The cache can be missing when a heading is clicked after a failed read, as sort_by_column()
    // comes here without reading first.
    if (m_entries == nullptr) {
        _read_if_changed(false);
    }
    QList<int> shown = app::_filter_order_entries(*m_entries, current_filter(), &m_keys.search_texts);
    app::_sort_order_entries(*m_entries, shown, m_sort.column, m_sort.descending, &m_keys.ranks);
    _update_headings();
    m_totals_label->setText(app::_orders_totals_text(*m_entries, shown));
    // Taken before m_row_ids is emptied, because the selected row is turned into an id through the
    // old list. A whole read has already emptied it, so the selection outlives filtering, sorting
    // and merged changes, but not a whole read.
    const std::optional<qint64> selected = _selected_order_id();
    m_row_ids.clear();
    m_row_ids.reserve(shown.size());
    for (const int position : shown) {
        m_row_ids.append((*m_entries)[position].row.id);
    }
    // Shapes made with the read go to the model with its rows, once.
    m_model->set_rows(m_entries, std::move(shown), std::exchange(m_entries_shapes, {}));
    m_presented = true;
    // The order chosen stays chosen while it is listed, so that "В работу" then "Готов" needs no
    // second click.
    if (const qsizetype row = selected ? m_row_ids.indexOf(*selected) : -1; row >= 0) {
        const QModelIndex index = m_model->index(static_cast<int>(row), 0);
        m_orders_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
        m_orders_view->scrollTo(index);
    }
}

// The customer id is reset by hand, since clear() on the search field does not send textEdited.
// The sorting is left as it is.
void OrdersFrame::clear_filters()
{
    m_customer_id.reset();
    m_search_entry->clear();
    m_from_date_entry->clear();
    m_to_date_entry->clear();
    m_status_combo->setCurrentText(app::ALL_STATUSES_FILTER);
    refresh();
}

// Dates and status are cleared first, so that filters left from earlier do not hide some of the
// customer's orders. The name is put in the search field and the id goes into the filter beside
// it, until the user edits the text.
void OrdersFrame::show_customer_orders(qint64 customer_id, const QString& name)
{
    m_from_date_entry->clear();
    m_to_date_entry->clear();
    m_status_combo->setCurrentText(app::ALL_STATUSES_FILTER);
    m_search_entry->setText(name);
    m_customer_id = customer_id;
    refresh();
}

// Goes to _present() rather than refresh(), so orders committed elsewhere meanwhile do not appear
// because of a click on a heading.
void OrdersFrame::sort_by_column(const QString& column)
{
    if (!app::ORDER_LIST_COLUMNS.contains(column)) {
        return;
    }
    m_sort.click(column, app::_column_starts_descending(column));
    // The cached orders are sorted anew; a click reads nothing from the file.
    _present();
}

void OrdersFrame::_update_headings()
{
    m_model->set_headings(app::_list_headings(OrdersTableModel::COLUMNS, m_sort));
}

// The row returned is valid both in m_row_ids and in the model's shown(), which are filled from
// the same list. The size check covers a selection pointing past the ids, for example after the
// cache was cleared.
std::optional<int> OrdersFrame::_selected_row() const
{
    const QModelIndexList selected = m_orders_view->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.first().row() >= m_row_ids.size()) {
        return std::nullopt;
    }
    return selected.first().row();
}

std::optional<qint64> OrdersFrame::_selected_order_id() const
{
    const std::optional<int> row = _selected_row();
    if (!row) {
        return std::nullopt;
    }
    return m_row_ids.at(*row);
}

void OrdersFrame::open_blank()
{
    const std::optional<int> row = _selected_row();
    if (!row) {
        app::show_message(this, app::MessageKind::Warning, "Бланк", "Выберите заказ.");
        return;
    }
    // False ends the method before the tracking below, so only a form that did open is counted.
    if (!app::_open_document_form(this, app::ORDER_KIND, m_row_ids.at(*row))) {
        return;
    }
    if (m_track) {
        m_track("blank_opened", {{"document_kind", app::ORDER_KIND}});
    }
}

void OrdersFrame::save_pdf()
{
    const std::optional<int> row = _selected_row();
    if (!row) {
        app::show_message(this, app::MessageKind::Warning, "Бланк", "Выберите заказ.");
        return;
    }
    app::_save_document_pdf(this, app::ORDER_KIND, m_row_ids.at(*row));
}

// Double click and Enter in the list come here as well as the button; without a selection it
// returns silently, where the other actions show a message.
void OrdersFrame::edit_selected_order()
{
    const std::optional<int> row = _selected_row();
    if (!row) {
        return;
    }
    // This is the status as last read into the list; the store is not asked again here.
    const QString status = m_model->entry_at(*row).row.status;
    if (!app::EDITABLE_ORDER_STATUSES.contains(status)) {
        app::show_message(this, app::MessageKind::Warning, "Редактирование",
                          QString("Редактировать можно только заказы в статусе: %1.")
                              .arg(app::EDITABLE_ORDER_STATUSES.join(", ")));
        return;
    }
    if (m_main_window != nullptr) {
        m_main_window->edit_order(m_row_ids.at(*row), true);
    }
}

// Writes the new status for the selected order and then brings the list up to date, with as little
// reading as the data version allows. Only cancelling asks for confirmation first.
void OrdersFrame::set_selected_status(const QString& status)
{
    const std::optional<int> row = _selected_row();
    if (!row) {
        app::show_message(this, app::MessageKind::Warning, "Статус", "Выберите заказ.");
        return;
    }
    if (status == QStringLiteral("отменён") &&
        !app::ask_yes_no(this, "Статус",
                         QStringLiteral("Отменить заказ %1?").arg(m_model->entry_at(*row).row.order_number),
                         app::Answer::No)) {
        return;
    }
    // The position in m_entries, which _reread_entry() needs, differs from the view row as soon as
    // the list is filtered or sorted.
    const int position = m_model->shown().at(*row);
    const quint64 before = database::data_version();
    // Must be settled before the write, which moves the data version itself. With the cache read
    // at 41 and 41 now, a version of 42 afterwards means this write was the only commit. At 43
    // something else was saved too, and refresh() finds the difference and deals with it.
    const bool cache_current = m_entries != nullptr && m_read_version == before;
    try {
        // The version the list knows goes along with the write; when the store answers with
        // DocumentChangedError, the message is shown and the list refreshed, so a second try
        // starts from the newer row. Other errors pass on to the caller.
        const qint64 version = m_model->entry_at(*row).row.row_version;
        database::set_order_status(m_row_ids.at(*row), status, version);
        if (m_main_window != nullptr) {
            // Reports the step from the old row version to the next, so this relies on
            // set_order_status() raising the version by exactly one.
            m_main_window->order_changed_here(m_row_ids.at(*row), version, version + 1);
        }
    } catch (const database::DocumentChangedError& changed) {
        app::show_message(this, app::MessageKind::Warning, "Статус", QString::fromUtf8(changed.what()));
        refresh();
        return;
    }
    // The cache stays whole when the status change is the only commit since it was read: then the
    // one order is all that changed in what the list shows. Any other commit means a full read.
    if (cache_current && database::data_version() == before + 1 && _reread_entry(position)) {
        // With the version moved on, the refresh() below finds the cache current and only presents
        // it. m_change_seq stays where it was, so the next merge may bring this order once more
        // and replaces it in place.
        m_read_version = before + 1;
    }
    refresh();
}
