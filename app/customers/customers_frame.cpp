#include "app/customers/customers_frame.h"

#include "app/app.h"
#include "app/customers/customer_edit_dialog.h"
#include "app/editor/new_order_frame.h"
#include "app/proposals/proposals_frame.h"
#include "app/widgets/cached_rows_model.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/message_boxes.h"
#include "store/customers_list_store.h"
#include "store/customers_store.h"
#include "store/data_version.h"
#include "store/store_helpers.h"
#include "store/text_limits.h"

#include <QAbstractTableModel>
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
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

const QStringList CustomersFrame::COLUMNS = {"name",         "phone",    "messenger",
                                             "organization", "discount", "comment"};

namespace {

const QStringList TITLES = {"Имя", "Телефон", "Мессенджер", "Организация", "Скидка", "Комментарий"};
constexpr int WIDTHS[] = {220, 160, 160, 240, 90, 420};

const QColor SPECIAL_BACKGROUND("#fff3c4");
const QColor EVEN_BACKGROUND("#ffffff");
const QColor ODD_BACKGROUND("#f7f9fb");

enum Column
{
    NAME,
    PHONE,
    MESSENGER,
    ORGANIZATION,
    DISCOUNT,
    COMMENT
};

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

class CustomersModel : public app::CachedRowsModel<database::CustomerListRow>
{
public:
    explicit CustomersModel(QObject* parent)
        : CachedRowsModel(static_cast<int>(TITLES.size()), TITLES, parent)
    {
    }

protected:
    QVariant cell(const database::CustomerListRow& customer, int column, int position,
                  int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
            return column == DISCOUNT ? CustomersFrame::_format_discount(customer.discount_percent)
                                      : text_of(customer, column);
        case Qt::BackgroundRole:
            if (customer.discount_percent != 0.0) {
                return QBrush(SPECIAL_BACKGROUND);
            }
            return QBrush(position % 2 == 0 ? EVEN_BACKGROUND : ODD_BACKGROUND);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }
};

QGroupBox* group(const QString& title, const QString& name, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

CustomersFrame::CustomersFrame(QWidget* parent, App* app) : QWidget(parent), m_app(app)
{
    setObjectName("customers");
    for (int column = 0; column < COLUMNS.size(); ++column) {
        m_headings.insert(COLUMNS.at(column), TITLES.at(column));
    }
    _build();
}

void CustomersFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Read at the first showing, so that building the window reads no customer.
    if (m_customers == nullptr) {
        refresh();
    }
}

void CustomersFrame::_build()
{
    QWidget* content = app::_scrollable_content(this, true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    QGroupBox* search_box = group("Поиск", "search_box", content);
    auto* search_row = new QHBoxLayout(search_box);
    search_row->addWidget(new QLabel("Клиент", search_box));
    m_search_entry = new QLineEdit(search_box);
    entry_limits::limit_typing(m_search_entry, database::TEXT_LIMIT_NAME);
    m_search_entry->setObjectName("search_entry");
    search_row->addWidget(m_search_entry, 1);
    m_search_button = app::_named_button("Найти", "search_button", search_box);
    m_reset_button = app::_named_button("Сбросить", "reset_button", search_box);
    search_row->addWidget(m_search_button);
    search_row->addWidget(m_reset_button);
    layout->addWidget(search_box);

    QGroupBox* list_box = group("Клиенты", "list_box", content);
    auto* list_layout = new QVBoxLayout(list_box);
    m_table = new QTreeView(list_box);
    m_table->setObjectName("table");
    app::_configure_list_view(m_table);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_model = new CustomersModel(m_table);
    m_table->setModel(m_model);
    QHeaderView* header = m_table->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    app::_fit_list_columns(m_table, QList<int>(std::begin(WIDTHS), std::end(WIDTHS)), {4},
                           static_cast<int>(COLUMNS.size()) - 1);
    app::_bind_tree_mousewheel(m_table);
    m_table->viewport()->installEventFilter(this);
    list_layout->addWidget(m_table);
    layout->addWidget(list_box, 1);

    m_context_menu = new QMenu(this);
    m_context_menu->setObjectName("context_menu");
    m_context_menu->setTearOffEnabled(false);
    QAction* order_action = m_context_menu->addAction("Создать заказ");
    order_action->setObjectName("create_order_action");
    QAction* proposal_action = m_context_menu->addAction("Создать КП");
    proposal_action->setObjectName("create_proposal_action");

    QGroupBox* actions_box = group("Действия", "actions_box", content);
    auto* actions_row = new QHBoxLayout(actions_box);
    m_count_label = new QLabel(actions_box);
    m_count_label->setObjectName("count_label");
    QFont count_font = m_count_label->font();
    count_font.setBold(true);
    count_font.setPointSize(10);
    m_count_label->setFont(count_font);
    actions_row->addWidget(m_count_label, 1);
    m_refresh_button = app::_named_button("Обновить", "refresh_button", actions_box);
    m_edit_button = app::_named_button("Редактировать", "edit_button", actions_box);
    m_new_order_button = app::_named_button("Новый заказ для клиента", "new_order_button", actions_box);
    actions_row->addWidget(m_refresh_button);
    actions_row->addWidget(m_edit_button);
    actions_row->addWidget(m_new_order_button);
    layout->addWidget(actions_box);

    connect(m_search_entry, &QLineEdit::returnPressed, this, &CustomersFrame::refresh);
    connect(m_search_button, &QPushButton::clicked, this, &CustomersFrame::refresh);
    connect(m_reset_button, &QPushButton::clicked, this, &CustomersFrame::clear_search);
    connect(m_refresh_button, &QPushButton::clicked, this, &CustomersFrame::reload);
    connect(m_edit_button, &QPushButton::clicked, this, &CustomersFrame::edit_selected_customer);
    connect(m_new_order_button, &QPushButton::clicked, this, &CustomersFrame::new_order_for_selected);
    connect(m_table, &QTreeView::doubleClicked, this, [this] { new_order_for_selected(); });
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { sort_by_column(COLUMNS.value(section)); });
    connect(order_action, &QAction::triggered, this, &CustomersFrame::new_order_for_selected);
    connect(proposal_action, &QAction::triggered, this, &CustomersFrame::new_proposal_for_selected);
}

QString CustomersFrame::_format_discount(double discount_percent)
{
    if (discount_percent == 0.0) {
        return {};
    }
    return QString::number(discount_percent, 'g', 6) + "%";
}

QList<int> CustomersFrame::_filter_and_sort(const QList<database::CustomerListRow>& customers,
                                            const QString& search, const QString& sort_column,
                                            bool descending, QHash<QString, QStringList>& key_cache)
{
    const QString needle = search.trimmed().toLower();
    const QSet<qint64> by_phone = database::customers_with_searched_phone(search);
    QList<int> kept;
    for (int position = 0; position < customers.size(); ++position) {
        if (needle.isEmpty() || customers[position].search_text.contains(needle) ||
            by_phone.contains(customers[position].id)) {
            kept.append(position);
        }
    }
    if (sort_column == QStringLiteral("discount")) {
        std::stable_sort(kept.begin(), kept.end(), [&customers, descending](int a, int b) {
            const double left = customers[a].discount_percent;
            const double right = customers[b].discount_percent;
            return descending ? left > right : left < right;
        });
        return kept;
    }
    // Lower-cased once per customer and column, then kept until the customers are read again.
    auto found = key_cache.find(sort_column);
    if (found == key_cache.end()) {
        const int column = std::max(0, static_cast<int>(COLUMNS.indexOf(sort_column)));
        QStringList keys;
        keys.reserve(customers.size());
        for (const database::CustomerListRow& customer : customers) {
            keys.append(text_of(customer, column).toLower());
        }
        found = key_cache.insert(sort_column, keys);
    }
    const QStringList& keys = found.value();
    std::stable_sort(kept.begin(), kept.end(), [&keys, descending](int a, int b) {
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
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
    const quint64 version = database::data_version();
    if (!always && m_customers != nullptr && m_read_version == version) {
        return;
    }
    m_model->clear();
    m_customers.reset();
    m_sort_keys.clear();
    m_customers = std::make_shared<const QList<database::CustomerListRow>>(database::list_customer_rows());
    m_read_version = version;
}

void CustomersFrame::_present()
{
    if (m_customers == nullptr) {
        _read(false);
    }
    QList<int> shown =
        _filter_and_sort(*m_customers, m_search_entry->text(), m_sort_column, m_sort_descending, m_sort_keys);
    m_count_label->setText(QStringLiteral("Найдено клиентов: %1").arg(shown.size()));
    m_model->set_rows(m_customers, std::move(shown));
    _update_headings();
}

QList<database::CustomerListRow> CustomersFrame::displayed_customers() const
{
    return m_model->shown_entries();
}

void CustomersFrame::_update_headings()
{
    QStringList headings;
    for (const QString& column : COLUMNS) {
        QString title = m_headings.value(column);
        if (column == m_sort_column) {
            title += m_sort_descending ? " ▼" : " ▲";
        }
        headings.append(title);
    }
    m_model->set_headings(headings);
}

void CustomersFrame::clear_search()
{
    m_search_entry->clear();
    refresh();
}

void CustomersFrame::sort_by_column(const QString& column)
{
    if (!COLUMNS.contains(column)) {
        return;
    }
    if (column == m_sort_column) {
        m_sort_descending = !m_sort_descending;
    } else {
        m_sort_column = column;
        m_sort_descending = false;
    }
    // The cached customers are sorted anew; a click reads nothing from the file.
    _present();
}

void CustomersFrame::_warn(const QString& text)
{
    app::show_message(this, app::MessageKind::Warning, "Клиенты", text);
}

std::optional<database::Row> CustomersFrame::_selected_customer()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= m_model->rowCount()) {
        _warn("Выберите клиента.");
        return std::nullopt;
    }
    const qint64 id = m_model->entry_at(rows.first().row()).id;
    std::optional<database::Row> customer = database::get_customer(id);
    if (!customer) {
        _warn("Клиент не найден.");
    }
    return customer;
}

void CustomersFrame::new_order_for_selected()
{
    const std::optional<database::Row> customer = _selected_customer();
    if (!customer || m_app == nullptr || m_app->new_order == nullptr) {
        return;
    }
    if (!m_app->new_order->start_new_order()) {
        return;
    }
    m_app->new_order->apply_customer(*customer);
    m_app->select_tab(m_app->new_order);
}

void CustomersFrame::new_proposal_for_selected()
{
    const std::optional<database::Row> customer = _selected_customer();
    if (!customer || m_app == nullptr || m_app->proposals == nullptr) {
        return;
    }
    NewOrderFrame* editor = m_app->proposals->editor;
    if (editor == nullptr) {
        return;
    }
    if (!editor->start_new_order()) {
        return;
    }
    editor->apply_customer(*customer);
    m_app->select_tab(m_app->proposals);
}

void CustomersFrame::edit_selected_customer()
{
    const std::optional<database::Row> customer = _selected_customer();
    if (!customer) {
        return;
    }
    QWidget* owner = m_app != nullptr && m_app->top_level() != nullptr ? m_app->top_level() : window();
    QPointer<CustomersFrame> self(this);
    auto* dialog = new CustomerEditDialog(owner, *customer, [self] {
        if (self != nullptr) {
            self->refresh();
        }
    });
    dialog->show();
}

bool CustomersFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QModelIndex index = m_table->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows);
                m_table->setFocus(Qt::MouseFocusReason);
                m_context_menu->popup(mouse->globalPosition().toPoint());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
