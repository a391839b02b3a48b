/*
 * Lists the customers with search and sorting, and starts orders, proposals or card edits for the
 * selected one. Data passes through two stages: _read keeps the full list in m_customers together
 * with the data version it belongs to, and _present filters and sorts positions into that list and
 * gives both to the model. Searching and sorting therefore work on the cached list, which is
 * replaced when the version has moved or a reload is asked for. Sort keys are cached by position,
 * so they are valid for one list and are dropped with it. Actions on a customer fetch the row
 * afresh by id instead of using the cached one.
 */
#include "app/customers/customers_frame.h"

#include "app/customers/customer_edit_dialog.h"
#include "app/main_window_interface.h"
#include "app/widgets/cached_rows_model.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/field_widths.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/list_parts.h"
#include "app/widgets/message_boxes.h"
#include "store/customers_list_store.h"
#include "store/customers_store.h"
#include "store/data_version.h"
#include "store/store_helpers.h"
#include "store/text_limits.h"

#include <QBrush>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The values are the table's column numbers and index COLUMN_TABLE, so both must keep the same
// order.
enum Column
{
    NAME,
    PHONE,
    MESSENGER,
    ORGANIZATION,
    DISCOUNT,
    COMMENT
};

// The first value is the key used for sorting. "discount" is also compared literally in
// _filter_and_sort, so renaming it here alone would make that column sort by customer name.
constexpr app::ListColumn COLUMN_TABLE[] = {
    {"name", "Имя", 220},
    {"phone", "Телефон", 160},
    {"messenger", "Мессенджер", 160},
    {"organization", "Организация", 240},
    {"discount", "Скидка", 90, true},
    {"comment", "Комментарий", 420},
};
// Catches a column added in one place but not in the other: COMMENT is 5, so the table needs 6
// entries. It does not notice two entries swapped.
static_assert(std::size(COLUMN_TABLE) == COMMENT + 1);

const QColor SPECIAL_BACKGROUND("#fff3c4");

// Returns a reference into the row, so the row must outlive its use. DISCOUNT has no text of its
// own and falls through to the name; callers deal with that column before coming here.
const QString& text_of(const database::CustomerListRow& customer, int column)
{
    switch (column) {
    case PHONE:
        return customer.phone;
    case MESSENGER:
        return customer.messenger;
    case ORGANIZATION:
        return customer.organization;
    case COMMENT:
        return customer.comment;
    default:
        return customer.name;
    }
}

// Supplies the texts and colours of the cells from the cached rows.
class CustomersModel : public app::CachedRowsModel<database::CustomerListRow>
{
public:
    explicit CustomersModel(QObject* parent) : CachedRowsModel(COLUMN_TABLE, parent) {}

protected:
    QVariant cell(const database::CustomerListRow& customer, int column, int position,
                  int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
            // Both branches give a QString, and the discount is split off first because text_of
            // would answer with the name.
            return column == DISCOUNT ? CustomersFrame::_format_discount(customer.discount_percent)
                                      : text_of(customer, column);
        case Qt::BackgroundRole:
            // The highlight replaces the stripe across the whole row, since the test looks at the
            // customer and not at the column.
            if (customer.discount_percent != 0.0) {
                return QBrush(SPECIAL_BACKGROUND);
            }
            return app::_striped_background(position);
        case Qt::TextAlignmentRole:
            return app::_cell_alignment(false);
        default:
            return {};
        }
    }
};

} // namespace

// Taken from the table, so a header section number leads straight to its key: section 4 gives
// "discount". COLUMN_TABLE is constexpr and therefore ready before this static is initialised.
const QStringList CustomersFrame::COLUMNS = app::_list_column_keys(COLUMN_TABLE);

CustomersFrame::CustomersFrame(QWidget* parent, MainWindowInterface* main_window)
    : QWidget(parent), m_main_window(main_window)
{
    setObjectName("customers");
    _build();
}

void CustomersFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Read at the first showing, so that building the window reads no customer.
    if (m_customers == nullptr) {
        // Later showings read nothing here as long as a list is held.
        refresh();
    }
}

void CustomersFrame::_build()
{
    QWidget* content = app::_scrollable_content(this, true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    QGroupBox* search_box = app::_named_group_box("Поиск", "search_box", content);
    auto* search_row = new QHBoxLayout(search_box);
    search_row->addWidget(new QLabel("Клиент", search_box));
    m_search_entry = new QLineEdit(search_box);
    entry_limits::limit_typing(m_search_entry, database::TEXT_LIMIT_NAME);
    m_search_entry->setObjectName("search_entry");
    app::_cap_field_width(m_search_entry, app::SEARCH_FIELD_CHARS);
    search_row->addWidget(m_search_entry, app::CAPPED_FIELD_STRETCH);
    m_search_button = app::_named_button("Найти", "search_button", search_box);
    m_reset_button = app::_named_button("Сбросить", "reset_button", search_box);
    search_row->addWidget(m_search_button);
    search_row->addWidget(m_reset_button);
    // The buttons stay beside the search once it stops growing.
    search_row->addStretch(1);
    layout->addWidget(search_box);

    QGroupBox* list_box = app::_named_group_box("Клиенты", "list_box", content);
    auto* list_layout = new QVBoxLayout(list_box);
    m_table = new QTreeView(list_box);
    m_table->setObjectName("table");
    app::_configure_list_view(m_table);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Set before the header is configured and fitted: a header view has no sections until its
    // model supplies columns.
    m_model = new CustomersModel(m_table);
    m_table->setModel(m_model);
    QHeaderView* header = m_table->header();
    // Needed for sectionClicked, which the sorting is connected to below.
    header->setSectionsClickable(true);
    // Qt's own arrow stays off because the tree does not sort itself; the headings are set from
    // m_sort in _update_headings.
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    app::_fit_list_columns(m_table, COLUMN_TABLE, COMMENT);
    app::_bind_tree_mousewheel(m_table);
    list_layout->addWidget(m_table);
    layout->addWidget(list_box, 1);

    m_context_menu = new QMenu(this);
    m_context_menu->setObjectName("context_menu");
    m_context_menu->setTearOffEnabled(false);
    QAction* order_action = m_context_menu->addAction("Создать заказ");
    order_action->setObjectName("create_order_action");
    QAction* proposal_action = m_context_menu->addAction("Создать КП");
    proposal_action->setObjectName("create_proposal_action");

    QGroupBox* actions_box = app::_named_group_box("Действия", "actions_box", content);
    auto* actions_row = new QHBoxLayout(actions_box);
    m_count_label = app::_list_count_label("count_label", actions_box);
    actions_row->addWidget(m_count_label, 1);
    m_refresh_button = app::_named_button("Обновить", "refresh_button", actions_box);
    m_edit_button = app::_named_button("Редактировать", "edit_button", actions_box);
    m_new_order_button = app::_named_button("Новый заказ для клиента", "new_order_button", actions_box);
    actions_row->addWidget(m_refresh_button);
    actions_row->addWidget(m_edit_button);
    actions_row->addWidget(m_new_order_button);
    layout->addWidget(actions_box);

    // Searching goes through refresh, which may reuse the cached list, while the "Обновить" button
    // goes through reload and reads the database in any case.
    connect(m_search_entry, &QLineEdit::returnPressed, this, &CustomersFrame::refresh);
    connect(m_search_button, &QPushButton::clicked, this, &CustomersFrame::refresh);
    connect(m_reset_button, &QPushButton::clicked, this, &CustomersFrame::clear_search);
    connect(m_refresh_button, &QPushButton::clicked, this, &CustomersFrame::reload);
    connect(m_edit_button, &QPushButton::clicked, this, &CustomersFrame::edit_selected_customer);
    connect(m_new_order_button, &QPushButton::clicked, this, &CustomersFrame::new_order_for_selected);
    // The clicked index is ignored: the slot works from the selection, as the button and the menu
    // entry do.
    connect(m_table, &QTreeView::doubleClicked, this, [this] { new_order_for_selected(); });
    // value() gives an empty key for a section outside the list, and sort_by_column ignores it.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { sort_by_column(COLUMNS.value(section)); });
    connect(order_action, &QAction::triggered, this, &CustomersFrame::new_order_for_selected);
    connect(proposal_action, &QAction::triggered, this, &CustomersFrame::new_proposal_for_selected);
    app::_popup_menu_on_right_press(m_table, m_context_menu);
}

QString CustomersFrame::_format_discount(double discount_percent)
{
    if (discount_percent == 0.0) {
        return {};
    }
    // Up to six significant digits without trailing zeros: 10 gives "10%", 12.5 gives "12.5%" and
    // 33.333333 gives "33.3333%". Zero has already left as an empty cell.
    return QString::number(discount_percent, 'g', 6) + "%";
}

// Returns positions in customers rather than copies of the rows, in display order. With three
// customers, a result of 2, 0 shows the third and then the first and hides the second. key_cache
// must belong to this same list.
QList<int> CustomersFrame::_filter_and_sort(const QList<database::CustomerListRow>& customers,
                                            const QString& search, const QString& sort_column,
                                            bool descending, QHash<QString, QStringList>& key_cache)
{
    // contains() is case-sensitive by default, so lowering the needle works because it is compared
    // with lower-case search_text.
    const QString needle = search.trimmed().toLower();
    // Gets the search as typed and adds a second way to match: a customer is kept when either the
    // text or the phone lookup finds it.
    const QSet<qint64> by_phone = database::customers_with_searched_phone(search);
    QList<int> kept;
    for (int position = 0; position < customers.size(); ++position) {
        if (needle.isEmpty() || customers[position].search_text.contains(needle) ||
            by_phone.contains(customers[position].id)) {
            kept.append(position);
        }
    }
    // Compared as numbers, because as text "10" would come before "9". These values need no cached
    // keys.
    if (sort_column == QStringLiteral("discount")) {
        app::_sort_positions(
            kept, [&customers](int position) { return customers[position].discount_percent; }, descending);
        return kept;
    }
    // Lower-cased once per customer and column, then kept until the customers are read again.
    auto found = key_cache.find(sort_column);
    if (found == key_cache.end()) {
        // An unknown key gives -1 and is raised to 0, the name column.
        const int column = std::max(0, static_cast<int>(COLUMNS.indexOf(sort_column)));
        QStringList keys;
        keys.reserve(customers.size());
        // Keys are made for all customers, not just the kept ones, so that a key's index equals
        // the customer's position. The cached list then stays right when the search changes and
        // other rows are kept.
        for (const database::CustomerListRow& customer : customers) {
            keys.append(text_of(customer, column).toLower());
        }
        found = key_cache.insert(sort_column, keys);
    }
    const QStringList& keys = found.value();
    // The lambda names its return type to hand out a reference; without it each comparison would
    // copy a string. The reference into the cache holds because nothing is inserted while sorting.
    app::_sort_positions(
        kept, [&keys](int position) -> const QString& { return keys[position]; }, descending);
    return kept;
}

void CustomersFrame::refresh()
{
    _read(false);
    _present();
}

void CustomersFrame::reload()
{
    _read(true);
    _present();
}

void CustomersFrame::_read(bool always)
{
    // Taken before the rows are read. A change landing in between leaves an older version
    // recorded, so the next refresh reads again; taken afterwards, it could mark old rows as
    // current.
    const quint64 version = database::data_version();
    if (!always && m_customers != nullptr && m_read_version == version) {
        return;
    }
    // The model and this frame both let go of the old list before the new one is read, so the two
    // need not be in memory together. If the read throws, m_customers stays null, and the next
    // refresh tries again even at an unchanged version.
    m_model->clear();
    m_customers.reset();
    // The keys are indexed by position in the old list and would sort the new one wrongly.
    m_sort_keys.clear();
    m_customers = std::make_shared<const QList<database::CustomerListRow>>(database::list_customer_rows());
    m_read_version = version;
}

void CustomersFrame::_present()
{
    // Reached without a list when sorting comes before the first showing, or after a read that
    // failed.
    if (m_customers == nullptr) {
        _read(false);
    }
    QList<int> shown =
        _filter_and_sort(*m_customers, m_search_entry->text(), m_sort.column, m_sort.descending, m_sort_keys);
    // Counts the rows left after the search, and does so before the positions are moved into the
    // model.
    m_count_label->setText(QStringLiteral("Найдено клиентов: %1").arg(shown.size()));
    // The list is passed as a shared pointer, so the rows are not copied; the positions decide
    // which of them appear and in what order.
    m_model->set_rows(m_customers, std::move(shown));
    _update_headings();
}

QList<database::CustomerListRow> CustomersFrame::displayed_customers() const
{
    return m_model->shown_entries();
}

void CustomersFrame::_update_headings()
{
    m_model->set_headings(app::_list_headings(COLUMN_TABLE, m_sort));
}

void CustomersFrame::clear_search()
{
    m_search_entry->clear();
    // Clearing the field from code emits no returnPressed, so the list has to be refreshed
    // explicitly.
    refresh();
}

void CustomersFrame::sort_by_column(const QString& column)
{
    if (!COLUMNS.contains(column)) {
        return;
    }
    m_sort.click(column, false);
    // The cached customers are sorted anew; a click reads nothing from the file.
    _present();
}

void CustomersFrame::_warn(const QString& text)
{
    app::show_message(this, app::MessageKind::Warning, "Клиенты", text);
}

// Warns by itself both when nothing is selected and when the customer no longer exists, so callers
// just stop on nullopt without a message of their own.
std::optional<database::Row> CustomersFrame::_selected_customer()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= m_model->rowCount()) {
        _warn("Выберите клиента.");
        return std::nullopt;
    }
    const qint64 id = m_model->entry_at(rows.first().row()).id;
    // Read again by id because the cached row may be out of date, and because callers need the
    // complete database row rather than the list's fields.
    std::optional<database::Row> customer = database::get_customer(id);
    if (!customer) {
        _warn("Клиент не найден.");
    }
    return customer;
}

void CustomersFrame::new_order_for_selected()
{
    const std::optional<database::Row> customer = _selected_customer();
    if (customer && m_main_window != nullptr) {
        m_main_window->start_order_for_customer(*customer);
    }
}

void CustomersFrame::new_proposal_for_selected()
{
    const std::optional<database::Row> customer = _selected_customer();
    if (customer && m_main_window != nullptr) {
        m_main_window->start_proposal_for_customer(*customer);
    }
}

void CustomersFrame::edit_selected_customer()
{
    const std::optional<database::Row> customer = _selected_customer();
    if (!customer) {
        return;
    }
    // The main window is preferred as owner so that the card opens over it; a frame used without
    // one falls back to the window it sits in.
    QWidget* owner = m_main_window != nullptr && m_main_window->top_level() != nullptr
                         ? m_main_window->top_level()
                         : window();
    // The card belongs to the owner window, not to this frame, so it can outlive the frame.
    // QPointer turns null in that case and the callback does nothing.
    QPointer<CustomersFrame> self(this);
    auto* dialog = new CustomerEditDialog(owner, *customer, [self] {
        if (self != nullptr) {
            // A plain refresh is enough as long as the save has moved the data version; at an
            // unchanged version it would present the cached rows again.
            self->refresh();
        }
    });
    // Returns at once without waiting for the card to close, so the result arrives through the
    // callback. The card deletes itself afterwards.
    dialog->show();
}
