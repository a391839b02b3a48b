// Construction and layout of the editor.
#include "app/editor/items_table_model.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/proposal_pane_fit.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/field_rows.h"
#include "app/widgets/fit_widths.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/vertical_scroll_area.h"
#include "app/widgets/wrap_rows.h"
#include "base/clock.h"
#include "pricing/item_enums.h"
#include "store/text_limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString DEFAULT_SIZE = QStringLiteral("100");

QGridLayout* box_grid(QGroupBox* box, bool tight)
{
    QGridLayout* grid = app::_form_grid(box);
    grid->setContentsMargins(8, 4, 8, tight ? 5 : 6);
    grid->setVerticalSpacing(tight ? 4 : 5);
    return grid;
}

void equal_columns(QGridLayout* grid, int count)
{
    for (int column = 0; column < count; ++column) {
        grid->setColumnStretch(column, 1);
    }
}

// Labels beside their fields: the label columns keep their text's width, the field columns share
// the rest, so that the fields stay readable in the two-thirds pane.
void field_columns(QGridLayout* grid, int count)
{
    for (int column = 0; column < count; ++column) {
        grid->setColumnStretch(column, column % 2 == 0 ? 0 : 1);
    }
}

// Combo boxes prefer the width of their longest choice but give way down to their current text
// when the pane is narrow, so that the pane divider can be placed at its ratio.
void relax_combo_widths(QWidget* root)
{
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        app::_fit_combo_to_items(combo);
    }
}

QWidget* grid_widget(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item != nullptr ? item->widget() : nullptr;
}

void fit_date_entry(QLineEdit* entry)
{
    entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(QStringLiteral("00-00-00000")) + 12);
}

double pane_ratio(bool proposal_mode)
{
    return proposal_mode ? 0.7 : 2.0 / 3.0;
}

int row_height(const QWidget* view)
{
    return view->fontMetrics().height() + 8;
}

// A flat list view with fixed columns and a given number of visible rows.
void configure_tree(QTreeWidget* tree, const QStringList& headings, const QList<int>& widths,
                    int visible_rows)
{
    tree->setColumnCount(static_cast<int>(headings.size()));
    tree->setHeaderLabels(headings);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionsMovable(false);
    for (int column = 0; column < widths.size(); ++column) {
        tree->setColumnWidth(column, widths[column]);
    }
    const int height =
        tree->header()->sizeHint().height() + visible_rows * row_height(tree) + 2 * tree->frameWidth();
    tree->setFixedHeight(height);
    app::_bind_tree_mousewheel(tree);
}

} // namespace

NewOrderFrame::NewOrderFrame(QWidget* parent, QString document_kind, std::function<void()> on_saved,
                             TrackFunction track)
    : QWidget(parent), m_document_kind(std::move(document_kind)),
      m_proposal_mode(m_document_kind == QLatin1String(app::PROPOSAL_KIND)), m_on_saved(std::move(on_saved)),
      m_track(std::move(track))
{
    setObjectName(m_proposal_mode ? "proposal_editor" : "new_order_frame");
    m_zones = {pricing_engine::ZoneRecord{{"name", "Зона 1"}, {"width_mm", 100.0}, {"height_mm", 100.0}}};
    _build_layout();
    _connect_signals();
    _connect_change_tracking();
    _setup_customer_name_autocomplete();

    const QDate today = app_clock::today();
    m_date_entry->setText(app::_date_for_input(today));
    m_due_date_entry->setText(app::_date_for_input(today.addDays(m_proposal_mode ? 14 : 3)));
    m_status_combo->setCurrentIndex(0);
    if (m_prepayment_entry != nullptr) {
        m_prepayment_entry->setText("0");
    }
    _set_mode_text(m_proposal_mode ? "Новое КП" : "Новый заказ");
    _set_total_text("0.00 руб.");
    set_zone_mode(false);
    _toggle_product_cost_field();
    refresh();
    _mark_clean();
}

NewOrderFrame::~NewOrderFrame()
{
    // The filters must not reach a half-destroyed editor while the children go.
    m_customer_name_entry->removeEventFilter(this);
    m_customer_phone_entry->removeEventFilter(this);
    // The popup belongs to the main window; it must not outlive the editor that fills it.
    m_suggestion_viewport = nullptr;
    m_suggestion_list = nullptr;
    delete m_suggestion_popup.data();
}

void NewOrderFrame::_build_layout()
{
    QWidget* content = app::_scrollable_content(this, true);
    auto* content_layout = new QVBoxLayout(content);
    const int vertical = m_proposal_mode ? 3 : 4;
    content_layout->setContentsMargins(6, vertical, 6, vertical);

    m_pane = new QSplitter(Qt::Horizontal, content);
    m_pane->setObjectName("pane");
    m_pane->setChildrenCollapsible(false);
    content_layout->addWidget(m_pane);

    // The left part scrolls on its own, so that the items, the total and the save button on the
    // right stay in sight however tall the item form gets.
    auto* left = new QWidget();
    left->setObjectName("left_part");
    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 4, 0);
    left_layout->setSpacing(m_proposal_mode ? 4 : 6);
    left_layout->addWidget(_build_document_box(left));
    left_layout->addWidget(_build_customer_box(left));
    left_layout->addWidget(_build_item_box(left), 1);

    auto* left_scroll = new VerticalScrollArea(left, m_pane);
    left_scroll->setObjectName("left_scroll");
    QWidget* right = _build_right_part(m_pane);
    m_pane->addWidget(left_scroll);
    m_pane->addWidget(right);
    m_pane->setStretchFactor(0, 2);
    m_pane->setStretchFactor(1, 1);
    relax_combo_widths(this);
    _fit_parts(content, left, left_scroll, right);
}

// In a narrow window rows of fields break into lines and the divider leaves the items table its
// headings; the proposal editor, sharing its tab with the list, also puts the action buttons into
// one column when its right part is narrow.
void NewOrderFrame::_fit_parts(QWidget* content, QWidget* left, VerticalScrollArea* left_scroll,
                               QWidget* right)
{
    QList<int> widths;
    for (int column = 0; column < ItemsTableModel::COLUMN_COUNT; ++column) {
        widths.append(ItemsTableModel::COLUMNS[static_cast<size_t>(column)].second);
    }
    auto* panel = qobject_cast<QScrollArea*>(content->parentWidget()->parentWidget());
    auto* fit = new app::ProposalPaneFit(this, panel, m_pane, left_scroll, right, m_items_view, widths,
                                         {2, 3, 6}, pane_ratio(m_proposal_mode));
    const auto left_width = [fit] { return fit->left_width(); };
    const QList<QWidget*> watched{this, left_scroll, right};
    const auto cell = [](QGridLayout* grid, int row, int column, int span, int weight = 1,
                         Qt::Alignment alignment = {}) {
        return app::WrapCell{grid_widget(grid, row, column), span, weight, alignment};
    };

    QList<app::WrapRows*> wraps;
    QList<app::FieldRows*> field_rows;
    auto* document = static_cast<QGridLayout*>(m_document_box->layout());
    auto* customer = static_cast<QGridLayout*>(m_customer_box->layout());
    if (m_proposal_mode) {
        wraps.append(new app::WrapRows(document, 0,
                                       {{cell(document, 0, 0, 2), cell(document, 0, 2, 2),
                                         cell(document, 0, 4, 2), cell(document, 0, 6, 2)},
                                        {cell(document, 1, 0, 2), cell(document, 1, 2, 6)}},
                                       left, left_width, watched));
        wraps.append(
            new app::WrapRows(customer, 0,
                              {{cell(customer, 0, 0, 2), cell(customer, 0, 2, 2), cell(customer, 0, 4, 2),
                                cell(customer, 0, 6, 2)},
                               {cell(customer, 1, 0, 6), cell(customer, 1, 6, 2, 1, Qt::AlignBottom)}},
                              left, left_width, watched));
    } else {
        // Labels go above their fields when they no longer fit beside them, as in the proposal editor.
        const QMargins margins = left->layout()->contentsMargins();
        const auto box_width = [fit, margins] {
            return fit->left_width() - margins.left() - margins.right();
        };
        const auto pair = [](QGridLayout* grid, int row, int column, int pairs = 1) {
            return app::FieldPair{grid_widget(grid, row, column), grid_widget(grid, row, column + 1), pairs};
        };
        field_rows.append(new app::FieldRows(
            m_document_box, document,
            {{pair(document, 0, 0), pair(document, 0, 2), pair(document, 0, 4), pair(document, 0, 6)},
             {pair(document, 1, 0), pair(document, 1, 2), pair(document, 1, 4, 2)}},
            box_width, watched));
        // A name and a whole phone number stay readable beside their labels.
        const int phone_width =
            m_customer_phone_entry->fontMetrics().horizontalAdvance(QStringLiteral("+7 (912) 000-00-00")) +
            14;
        m_customer_name_entry->setMinimumWidth(phone_width);
        m_customer_phone_entry->setMinimumWidth(phone_width);
        field_rows.append(new app::FieldRows(
            m_customer_box, customer,
            {{pair(customer, 0, 0), pair(customer, 0, 2), pair(customer, 0, 4), pair(customer, 0, 6)},
             {pair(customer, 1, 0, 3), app::FieldPair{nullptr, m_find_customer_button, 1}}},
            box_width, watched));
    }

    auto* first_row = static_cast<QGridLayout*>(m_product_cost_field->parentWidget()->layout());
    wraps.append(
        new app::WrapRows(first_row, 0,
                          {{cell(first_row, 0, 0, 1), cell(first_row, 0, 1, 1), cell(first_row, 0, 2, 1),
                            cell(first_row, 0, 3, 1, 2), cell(first_row, 0, 4, 1)}},
                          left, left_width, watched));

    auto* zones = static_cast<QGridLayout*>(m_zones_box->layout());
    wraps.append(new app::WrapRows(
        zones, 2,
        {{cell(zones, 2, 0, 2), cell(zones, 2, 2, 1), cell(zones, 2, 3, 1),
          cell(zones, 2, 4, 1, 1, Qt::AlignBottom), cell(zones, 2, 5, 1, 1, Qt::AlignBottom)}},
        left, left_width, watched));

    auto* parameters = static_cast<QGridLayout*>(m_quantity_entry->parentWidget()->parentWidget()->layout());
    wraps.append(
        new app::WrapRows(parameters, 0,
                          {{cell(parameters, 0, 0, 1), cell(parameters, 0, 1, 1), cell(parameters, 0, 2, 1),
                            cell(parameters, 0, 3, 1), cell(parameters, 0, 4, 1)}},
                          left, left_width, watched));
    auto* adjustments =
        static_cast<QGridLayout*>(m_manual_discount_entry->parentWidget()->parentWidget()->layout());
    wraps.append(new app::WrapRows(
        adjustments, 0,
        {{cell(adjustments, 0, 0, 1), cell(adjustments, 0, 1, 1), cell(adjustments, 0, 2, 3)}}, left,
        left_width, watched));

    auto* last_row = static_cast<QGridLayout*>(m_add_item_button->parentWidget()->parentWidget()->layout());
    wraps.append(new app::WrapRows(
        last_row, 0,
        {{cell(last_row, 0, 0, 1), cell(last_row, 0, 1, 1, 2), cell(last_row, 0, 2, 1, 0, Qt::AlignBottom)}},
        left, left_width, watched));

    // What no row can give: the customer's history, the zones table.
    const QList<QWidget*> fixed{m_history_tree, m_zones_tree};
    const int left_margins =
        left->layout()->contentsMargins().left() + left->layout()->contentsMargins().right();
    fit->set_left_least([wraps, field_rows, fixed, left, left_margins] {
        int width = 0;
        for (const app::WrapRows* wrap : wraps) {
            width = std::max(width, wrap->least_width());
        }
        for (const app::FieldRows* rows : field_rows) {
            width = std::max(width, rows->least_width() + left_margins);
        }
        for (const QWidget* widget : fixed) {
            if (widget->isVisibleTo(left)) {
                width = std::max(width, std::max(widget->minimumWidth(), widget->minimumSizeHint().width()) +
                                            widget->mapTo(left, QPoint(0, 0)).x() * 2);
            }
        }
        return width;
    });

    if (!m_proposal_mode) {
        return;
    }
    auto* actions = static_cast<QGridLayout*>(m_save_button->parentWidget()->layout());
    new app::WrapRows(
        actions, 2,
        {{cell(actions, 2, 0, 1), cell(actions, 2, 1, 1)}, {cell(actions, 3, 0, 1), cell(actions, 3, 1, 1)}},
        right, [fit] { return fit->right_width(); }, watched);
}

QGroupBox* NewOrderFrame::_build_document_box(QWidget* parent)
{
    m_document_box = new QGroupBox(m_proposal_mode ? "КП" : "Заказ", parent);
    m_document_box->setObjectName("document_box");
    QGridLayout* grid = box_grid(m_document_box, m_proposal_mode);
    if (m_proposal_mode) {
        equal_columns(grid, 8);
    } else {
        field_columns(grid, 8);
    }
    if (m_proposal_mode) {
        m_number_entry = app::_labeled_entry(grid, "Номер КП", 0, 0, 2);
        m_date_entry = app::_labeled_date_entry(grid, "Дата", 0, 2, 2).entry;
        m_due_date_entry = app::_labeled_date_entry(grid, "Действует до", 0, 4, 2).entry;
        m_status_combo = app::_labeled_combo(grid, "Статус", app::PROPOSAL_STATUSES, 0, 6, 2);
        m_employee_combo = app::_labeled_combo(grid, "Сотрудник", {}, 1, 0, 2);
        m_comment_entry = app::_labeled_entry(grid, "Комментарий", 1, 2, 6);
    } else {
        m_number_entry = app::_entry(grid, "Номер", 0, 0);
        m_date_entry = app::_date_entry(grid, "Дата", 0, 2).entry;
        m_due_date_entry = app::_date_entry(grid, "Срок", 0, 4).entry;
        m_status_combo = app::_combo(grid, "Статус", app::ORDER_STATUSES, 0, 6);
        m_employee_combo = app::_combo(grid, "Сотрудник", {}, 1, 0);
        m_prepayment_entry = app::_entry(grid, "Предоплата", 1, 2);
        entry_limits::limit_typing(m_prepayment_entry, database::TEXT_LIMIT_NUMBER);
        m_prepayment_entry->setObjectName("prepayment_entry");
        m_comment_entry = app::_entry(grid, "Комментарий", 1, 4, 4);
    }
    entry_limits::limit_typing(m_number_entry, database::TEXT_LIMIT_CODE);
    m_number_entry->setObjectName("number_entry");
    // A whole document number stays readable however narrow the pane gets.
    m_number_entry->setMinimumWidth(m_number_entry->fontMetrics().horizontalAdvance("UV-2026-0000") + 16);
    m_date_entry->setObjectName("date_entry");
    m_due_date_entry->setObjectName("due_date_entry");
    fit_date_entry(m_date_entry);
    fit_date_entry(m_due_date_entry);
    m_status_combo->setObjectName("status_combo");
    m_employee_combo->setObjectName("employee_combo");
    m_comment_entry->setObjectName("comment_entry");
    return m_document_box;
}

QGroupBox* NewOrderFrame::_build_customer_box(QWidget* parent)
{
    m_customer_box = new QGroupBox("Клиент", parent);
    m_customer_box->setObjectName("customer_box");
    QGridLayout* grid = box_grid(m_customer_box, m_proposal_mode);
    if (m_proposal_mode) {
        equal_columns(grid, 8);
    } else {
        field_columns(grid, 8);
    }
    // Created after the fields it follows on screen: Tab goes in creation order.
    if (m_proposal_mode) {
        m_customer_name_entry = app::_labeled_entry(grid, "Имя", 0, 0, 2);
        m_customer_phone_entry = app::_labeled_entry(grid, "Телефон", 0, 2, 2);
        m_customer_messenger_entry = app::_labeled_entry(grid, "Мессенджер", 0, 4, 2);
        m_customer_organization_entry = app::_labeled_entry(grid, "Организация", 0, 6, 2);
        m_customer_comment_entry = app::_labeled_entry(grid, "Комментарий", 1, 0, 6);
        m_find_customer_button = app::_named_button("Найти клиента", "find_customer_button", m_customer_box);
        grid->addWidget(m_find_customer_button, 1, 6, 1, 2, Qt::AlignBottom);
    } else {
        m_customer_name_entry = app::_entry(grid, "Имя", 0, 0);
        m_customer_phone_entry = app::_entry(grid, "Телефон", 0, 2);
        m_customer_messenger_entry = app::_entry(grid, "Мессенджер", 0, 4);
        m_customer_organization_entry = app::_entry(grid, "Организация", 0, 6);
        m_customer_comment_entry = app::_entry(grid, "Комментарий", 1, 0, 6);
        m_find_customer_button = app::_named_button("Найти клиента", "find_customer_button", m_customer_box);
        grid->addWidget(m_find_customer_button, 1, 6, 1, 2);
    }
    entry_limits::limit_typing(m_customer_name_entry, database::TEXT_LIMIT_NAME);
    entry_limits::limit_typing(m_customer_phone_entry, database::TEXT_LIMIT_PHONE);
    entry_limits::limit_typing(m_customer_messenger_entry, database::TEXT_LIMIT_PHONE);
    entry_limits::limit_typing(m_customer_organization_entry, database::TEXT_LIMIT_NAME);
    m_customer_name_entry->setObjectName("customer_name_entry");
    m_customer_phone_entry->setObjectName("customer_phone_entry");
    m_customer_messenger_entry->setObjectName("customer_messenger_entry");
    m_customer_organization_entry->setObjectName("customer_organization_entry");
    m_customer_comment_entry->setObjectName("customer_comment_entry");

    m_discount_label = new QLabel(m_customer_box);
    m_discount_label->setObjectName("discount_label");
    m_discount_label->setStyleSheet("color: #9a3412;");
    // The rows above stay free for the fields when they break into lines.
    grid->addWidget(m_discount_label, 20, 0, 1, 8);

    auto* history_box = new QGroupBox("История клиента", m_customer_box);
    history_box->setObjectName("history_box");
    auto* history_layout = new QVBoxLayout(history_box);
    history_layout->setContentsMargins(6, 2, 6, 6);
    m_history_tree = new QTreeWidget(history_box);
    m_history_tree->setObjectName("history_tree");
    m_history_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_history_tree->setFocusPolicy(Qt::NoFocus);
    if (m_proposal_mode) {
        configure_tree(m_history_tree, {"Тип", "Номер", "Дата", "Статус", "Сумма"}, {65, 120, 90, 150, 90},
                       2);
        // The narrow left part of the tab: the texts give way, the amount stays whole.
        app::_fit_list_columns(m_history_tree, {65, 120, 90, 150, 90}, {4});
    } else {
        configure_tree(m_history_tree, {"Номер", "Дата", "Статус", "Сумма"}, {120, 90, 150, 90}, 2);
    }
    history_layout->addWidget(m_history_tree);
    grid->addWidget(history_box, 21, 0, 1, 8);
    return m_customer_box;
}

QGroupBox* NewOrderFrame::_build_item_box(QWidget* parent)
{
    using namespace pricing_engine;
    const bool tight = m_proposal_mode;
    m_item_box = new QGroupBox(m_proposal_mode ? "Позиция КП" : "Позиция заказа", parent);
    m_item_box->setObjectName("item_box");
    QGridLayout* grid = box_grid(m_item_box, tight);
    equal_columns(grid, 6);

    // The first row has a grid of its own, so that "Работа" can take a double share while the cost
    // field is hidden and give it back when the cost field shows.
    auto* first_row = new QWidget(m_item_box);
    first_row->setObjectName("item_first_row");
    QGridLayout* row_grid = app::_form_grid(first_row);
    // Four choices with long texts share this row; a little less gap keeps it in the narrow pane.
    row_grid->setHorizontalSpacing(8);
    if (tight) {
        row_grid->setVerticalSpacing(4);
    }
    grid->addWidget(first_row, 0, 0, 1, 6);
    m_print_type_combo = app::_labeled_combo(row_grid, "Тип печати", PRINT_TYPES, 0, 0);
    m_print_type_combo->setObjectName("print_type_combo");
    m_product_source_combo = app::_labeled_combo(row_grid, "Изделие", PRODUCT_SOURCES, 0, 1);
    m_product_source_combo->setObjectName("product_source_combo");
    const app::FieldContainer cost = app::_field_container(row_grid, "Стоимость изделия, руб./шт.", 0, 2);
    m_product_cost_field = cost.frame;
    m_product_cost_field->setObjectName("product_cost_field");
    m_product_cost_entry = new QLineEdit("0", cost.frame);
    entry_limits::limit_typing(m_product_cost_entry, database::TEXT_LIMIT_NUMBER);
    m_product_cost_entry->setObjectName("product_cost_entry");
    cost.grid->addWidget(m_product_cost_entry, 1, 0);

    const app::FieldContainer work = app::_field_container(row_grid, "Работа", 0, 3);
    auto* work_row = new QWidget(work.frame);
    auto* work_layout = new QHBoxLayout(work_row);
    work_layout->setContentsMargins(0, 0, 0, 0);
    work_layout->setSpacing(3);
    m_catalog_combo = new QComboBox(work_row);
    m_catalog_combo->setObjectName("catalog_combo");
    m_catalog_combo->setEditable(false);
    m_catalog_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_catalog_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_catalog_combo->setMinimumContentsLength(18);
    m_catalog_picker_button = app::_named_button("...", "catalog_picker_button", work_row);
    m_catalog_picker_button->setFixedWidth(m_catalog_picker_button->fontMetrics().horizontalAdvance("000") +
                                           14);
    work_layout->addWidget(m_catalog_combo, 1);
    work_layout->addWidget(m_catalog_picker_button);
    work.grid->addWidget(work_row, 1, 0);

    m_surface_combo = app::_labeled_combo(row_grid, "Поверхность", SURFACE_TYPES, 0, 4);
    m_surface_combo->setObjectName("surface_combo");
    equal_columns(row_grid, 5);

    // The size area: one size, or the list of zones, in the same place.
    auto* size_area = new QWidget(m_item_box);
    size_area->setObjectName("size_area");
    auto* size_layout = new QVBoxLayout(size_area);
    size_layout->setContentsMargins(0, 0, 0, 0);
    size_layout->setSpacing(0);

    m_size_box = new QGroupBox("Размер печати", size_area);
    m_size_box->setObjectName("size_box");
    QGridLayout* size_grid = box_grid(m_size_box, tight);
    equal_columns(size_grid, 6);
    m_width_entry = app::_labeled_entry(size_grid, "Ширина, мм", 0, 0);
    entry_limits::limit_typing(m_width_entry, database::TEXT_LIMIT_NUMBER);
    m_width_entry->setObjectName("width_entry");
    m_width_entry->setText(DEFAULT_SIZE);
    m_height_entry = app::_labeled_entry(size_grid, "Высота, мм", 0, 1);
    entry_limits::limit_typing(m_height_entry, database::TEXT_LIMIT_NUMBER);
    m_height_entry->setObjectName("height_entry");
    m_height_entry->setText(DEFAULT_SIZE);
    size_layout->addWidget(m_size_box);

    m_zones_box = new QGroupBox("Зоны нанесения", size_area);
    m_zones_box->setObjectName("zones_box");
    QGridLayout* zones_grid = box_grid(m_zones_box, tight);
    equal_columns(zones_grid, 6);
    m_zones_tree = new QTreeWidget(m_zones_box);
    m_zones_tree->setObjectName("zones_tree");
    configure_tree(m_zones_tree, {"Зона", "Размер"}, {180, 140}, 3);
    m_zones_tree->setFixedHeight(std::max(96, m_zones_tree->height()));
    m_zones_tree->setMinimumWidth(180 + 140 + 24);
    zones_grid->addWidget(m_zones_tree, 0, 0, 1, 6);
    auto* hint = new QLabel("Двойной клик по строке - изменить размер зоны", m_zones_box);
    hint->setObjectName("zones_hint");
    hint->setStyleSheet("color: #52616b;");
    zones_grid->addWidget(hint, 1, 0, 1, 6);
    m_zone_name_entry = app::_labeled_entry(zones_grid, "Название зоны", 2, 0, 2);
    entry_limits::limit_typing(m_zone_name_entry, database::TEXT_LIMIT_NAME);
    m_zone_name_entry->setObjectName("zone_name_entry");
    m_zone_name_entry->setText("Зона 2");
    m_zone_width_entry = app::_labeled_entry(zones_grid, "Ширина, мм", 2, 2);
    entry_limits::limit_typing(m_zone_width_entry, database::TEXT_LIMIT_NUMBER);
    m_zone_width_entry->setObjectName("zone_width_entry");
    m_zone_width_entry->setText(DEFAULT_SIZE);
    m_zone_height_entry = app::_labeled_entry(zones_grid, "Высота, мм", 2, 3);
    entry_limits::limit_typing(m_zone_height_entry, database::TEXT_LIMIT_NUMBER);
    m_zone_height_entry->setObjectName("zone_height_entry");
    m_zone_height_entry->setText(DEFAULT_SIZE);
    m_add_zone_button = app::_named_button("Добавить зону", "add_zone_button", m_zones_box);
    m_remove_zone_button = app::_named_button("Удалить зону", "remove_zone_button", m_zones_box);
    zones_grid->addWidget(m_add_zone_button, 2, 4, Qt::AlignBottom);
    zones_grid->addWidget(m_remove_zone_button, 2, 5, Qt::AlignBottom);
    size_layout->addWidget(m_zones_box);
    grid->addWidget(size_area, 1, 0, 1, 6);

    auto* parameters = new QGroupBox("Параметры печати", m_item_box);
    parameters->setObjectName("parameters_box");
    QGridLayout* parameters_grid = box_grid(parameters, tight);
    equal_columns(parameters_grid, 5);
    m_quantity_entry = app::_labeled_entry(parameters_grid, "Количество", 0, 0);
    entry_limits::limit_typing(m_quantity_entry, database::TEXT_LIMIT_NUMBER);
    m_quantity_entry->setObjectName("quantity_entry");
    m_quantity_entry->setText("1");
    m_layout_count_entry = app::_labeled_entry(parameters_grid, "Макетов", 0, 1);
    entry_limits::limit_typing(m_layout_count_entry, database::TEXT_LIMIT_NUMBER);
    m_layout_count_entry->setObjectName("layout_count_entry");
    m_layout_count_entry->setText("1");
    m_white_combo = app::_labeled_combo(parameters_grid, "Белая подложка", WHITE_TYPES, 0, 2);
    m_white_combo->setObjectName("white_combo");
    m_varnish_combo = app::_labeled_combo(parameters_grid, "Лак", VARNISH_TYPES, 0, 3);
    m_varnish_combo->setObjectName("varnish_combo");
    m_urgency_combo = app::_labeled_combo(parameters_grid, "Срочность", URGENCY_LEVELS, 0, 4);
    m_urgency_combo->setObjectName("urgency_combo");
    auto* checks = new QWidget(parameters);
    auto* checks_layout = new QHBoxLayout(checks);
    checks_layout->setContentsMargins(0, 0, 0, 0);
    checks_layout->setSpacing(18);
    m_artwork_prep_check = new QCheckBox("Подготовка макета", checks);
    m_artwork_prep_check->setObjectName("artwork_prep_check");
    m_test_print_check = new QCheckBox("Тестовое нанесение", checks);
    m_test_print_check->setObjectName("test_print_check");
    checks_layout->addWidget(m_artwork_prep_check);
    checks_layout->addWidget(m_test_print_check);
    checks_layout->addStretch(1);
    // Below the lines the fields may take in a narrow pane.
    parameters_grid->addWidget(checks, 4, 0, 1, 5);
    grid->addWidget(parameters, 2, 0, 1, 6);

    auto* adjustments = new QGroupBox("Скидки и надбавки", m_item_box);
    adjustments->setObjectName("adjustments_box");
    QGridLayout* adjustments_grid = box_grid(adjustments, tight);
    equal_columns(adjustments_grid, 5);
    m_manual_discount_entry = app::_labeled_entry(adjustments_grid, "Скидка, руб.", 0, 0);
    entry_limits::limit_typing(m_manual_discount_entry, database::TEXT_LIMIT_NUMBER);
    m_manual_discount_entry->setObjectName("manual_discount_entry");
    m_manual_discount_entry->setText("0");
    m_manual_markup_entry = app::_labeled_entry(adjustments_grid, "Надбавка, руб.", 0, 1);
    entry_limits::limit_typing(m_manual_markup_entry, database::TEXT_LIMIT_NUMBER);
    m_manual_markup_entry->setObjectName("manual_markup_entry");
    m_manual_markup_entry->setText("0");
    m_adjustment_reason_entry = app::_labeled_entry(adjustments_grid, "Причина корректировки", 0, 2, 3);
    entry_limits::limit_typing(m_adjustment_reason_entry, database::TEXT_LIMIT_NAME);
    m_adjustment_reason_entry->setObjectName("adjustment_reason_entry");
    grid->addWidget(adjustments, 3, 0, 1, 6);

    // The last row has a grid of its own: its buttons must not widen the columns of the rows above.
    auto* last_row = new QWidget(m_item_box);
    last_row->setObjectName("item_last_row");
    QGridLayout* last_grid = app::_form_grid(last_row);
    grid->addWidget(last_row, 4, 0, 1, 6);
    m_material_note_entry = app::_labeled_entry(last_grid, "Уточнение по изделию", 0, 0);
    m_material_note_entry->setObjectName("material_note_entry");
    m_item_comment_entry = app::_labeled_entry(last_grid, "Комментарий к позиции", 0, 1);
    m_item_comment_entry->setObjectName("item_comment_entry");
    last_grid->setColumnStretch(0, 1);
    last_grid->setColumnStretch(1, 2);

    auto* item_buttons = new QWidget(last_row);
    item_buttons->setObjectName("item_buttons");
    auto* buttons = new QHBoxLayout(item_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_mockup_button = app::_named_button("Макет нанесения...", "mockup_button", item_buttons);
    m_add_item_button = app::_named_button("Добавить позицию", "add_item_button", item_buttons);
    m_add_item_button->setMinimumWidth(
        m_add_item_button->fontMetrics().horizontalAdvance("Сохранить позицию") + 24);
    buttons->addWidget(m_mockup_button);
    buttons->addWidget(m_add_item_button);
    // Beside the last fields rather than below them, so that a laptop screen holds the whole form.
    last_grid->addWidget(item_buttons, 0, 2, Qt::AlignBottom);
    grid->setRowStretch(5, 1);
    return m_item_box;
}

QWidget* NewOrderFrame::_build_right_part(QWidget* parent)
{
    auto* right = new QWidget(parent);
    right->setObjectName("right_part");
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(m_proposal_mode ? 4 : 6);

    auto* items_box = new QGroupBox("Позиции", right);
    items_box->setObjectName("items_box");
    auto* items_layout = new QVBoxLayout(items_box);
    items_layout->setContentsMargins(6, m_proposal_mode ? 2 : 4, 6, 6);
    items_layout->setSpacing(m_proposal_mode ? 4 : 6);
    m_items_view = new QTableView(items_box);
    m_items_view->setObjectName("items_view");
    m_items_model = new ItemsTableModel(m_items_view);
    m_items_model->setObjectName("items_model");
    m_items_view->setModel(m_items_model);
    m_items_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_items_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_items_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_items_view->setWordWrap(false);
    m_items_view->setTabKeyNavigation(false);
    m_items_view->setTextElideMode(Qt::ElideRight);
    m_items_view->setShowGrid(false);
    m_items_view->setAlternatingRowColors(true);
    m_items_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_items_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_items_view->verticalHeader()->hide();
    m_items_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_items_view->verticalHeader()->setDefaultSectionSize(row_height(m_items_view));
    m_items_view->horizontalHeader()->setStretchLastSection(false);
    m_items_view->horizontalHeader()->setHighlightSections(false);
    m_items_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QList<int> widths;
    for (int column = 0; column < ItemsTableModel::COLUMN_COUNT; ++column) {
        widths.append(ItemsTableModel::COLUMNS[static_cast<size_t>(column)].second);
    }
    // In the narrow pane the count, mockup mark and price keep their width; the texts give way.
    app::_fit_text_columns_around(m_items_view, widths, {2, 3, 6});
    const int visible_rows = m_proposal_mode ? 6 : 8;
    m_items_view->setMinimumHeight(m_items_view->horizontalHeader()->sizeHint().height() +
                                   visible_rows * row_height(m_items_view) + 2 * m_items_view->frameWidth() +
                                   18);
    m_items_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_items_view->setFixedHeight(m_items_view->minimumHeight());
    app::_bind_tree_mousewheel(m_items_view);
    items_layout->addWidget(m_items_view);

    auto* details_box = new QGroupBox("Расчёт позиции", items_box);
    details_box->setObjectName("details_box");
    auto* details_layout = new QVBoxLayout(details_box);
    details_layout->setContentsMargins(6, 2, 6, 6);
    m_details_text = new QPlainTextEdit(details_box);
    m_details_text->setObjectName("details_text");
    m_details_text->setReadOnly(true);
    // Read-only: the mouse may select from it, Tab passes it by.
    m_details_text->setFocusPolicy(Qt::ClickFocus);
    m_details_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A typical item's explanation has eight lines; the box takes what the table leaves over.
    const int lines = m_proposal_mode ? 3 : 8;
    m_details_text->setMinimumHeight(lines * m_details_text->fontMetrics().lineSpacing() +
                                     2 * static_cast<int>(m_details_text->document()->documentMargin()) +
                                     2 * m_details_text->frameWidth());
    m_details_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    details_layout->addWidget(m_details_text);
    items_layout->addWidget(details_box, 1);
    layout->addWidget(items_box, 1);

    auto* actions = new QWidget(right);
    actions->setObjectName("actions");
    auto* actions_layout = new QGridLayout(actions);
    actions_layout->setContentsMargins(2, 2, 2, 0);
    actions_layout->setHorizontalSpacing(8);
    actions_layout->setVerticalSpacing(m_proposal_mode ? 4 : 6);
    m_mode_label = new QLabel(actions);
    m_mode_label->setObjectName("mode_label");
    QFont mode_font = m_mode_label->font();
    mode_font.setBold(true);
    mode_font.setPointSize(m_proposal_mode ? 10 : 11);
    m_mode_label->setFont(mode_font);
    m_total_label = new QLabel(actions);
    m_total_label->setObjectName("total_label");
    QFont total_font = m_total_label->font();
    total_font.setBold(true);
    total_font.setPointSize(m_proposal_mode ? 12 : 13);
    m_total_label->setFont(total_font);
    m_total_label->setWordWrap(true);
    actions_layout->addWidget(m_mode_label, 0, 0, 1, 2);
    // The note after a save sits under the total; its line stays while empty, so that the buttons
    // below do not jump.
    auto* total_lines = new QVBoxLayout();
    total_lines->setSpacing(0);
    // Notes on a reopened document, above the total and hidden until there is something to say.
    const auto add_note = [actions, total_lines](const char* name, const char* color) {
        auto* note = new QLabel(actions);
        note->setObjectName(name);
        note->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(color)));
        note->setWordWrap(true);
        note->setVisible(false);
        total_lines->addWidget(note);
        return note;
    };
    m_expiry_label = add_note("expiry_label", "#b91c1c");
    m_price_drift_label = add_note("price_drift_label", "#92400e");
    total_lines->addWidget(m_total_label);
    m_saved_label = new QLabel(actions);
    m_saved_label->setObjectName("saved_label");
    m_saved_label->setStyleSheet("color: #047857;");
    m_saved_label->setMinimumHeight(m_saved_label->fontMetrics().height());
    total_lines->addWidget(m_saved_label);
    actions_layout->addLayout(total_lines, 1, 0, 1, 2);

    m_new_document_button =
        app::_named_button(m_proposal_mode ? "Новое КП" : "Новый заказ", "new_document_button", actions);
    m_duplicate_item_button = app::_named_button("Дублировать позицию", "duplicate_item_button", actions);
    m_remove_item_button = app::_named_button("Удалить позицию", "remove_item_button", actions);
    m_clear_items_button = app::_named_button("Очистить позиции", "clear_items_button", actions);
    m_save_button =
        app::_named_button(m_proposal_mode ? "Сохранить КП" : "Сохранить заказ", "save_button", actions);
    QFont save_font = m_save_button->font();
    save_font.setBold(true);
    m_save_button->setFont(save_font);
    m_save_button->setMinimumHeight(m_save_button->sizeHint().height() + 6);
    actions_layout->addWidget(m_new_document_button, 2, 0);
    actions_layout->addWidget(m_duplicate_item_button, 2, 1);
    actions_layout->addWidget(m_remove_item_button, 3, 0);
    actions_layout->addWidget(m_clear_items_button, 3, 1);
    // Below the rows the buttons may take when they go into one column.
    actions_layout->addWidget(m_save_button, 6, 0, 1, 2);
    layout->addWidget(actions);
    return right;
}

void NewOrderFrame::_connect_signals()
{
    m_customer_phone_entry->installEventFilter(this);
    connect(m_customer_phone_entry, &QLineEdit::returnPressed, this, &NewOrderFrame::search_customer);
    connect(m_find_customer_button, &QPushButton::clicked, this, &NewOrderFrame::search_customer);

    connect(m_product_source_combo, &QComboBox::activated, this, &NewOrderFrame::_toggle_product_cost_field);
    connect(m_catalog_combo, &QComboBox::activated, this, &NewOrderFrame::_on_catalog_chosen);
    connect(m_catalog_picker_button, &QPushButton::clicked, this, &NewOrderFrame::open_catalog_picker);

    connect(m_add_zone_button, &QPushButton::clicked, this, &NewOrderFrame::add_or_update_zone);
    connect(m_remove_zone_button, &QPushButton::clicked, this, &NewOrderFrame::remove_zone);
    connect(m_zones_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        m_zones_tree->setCurrentItem(row);
        edit_selected_zone();
    });

    connect(m_mockup_button, &QPushButton::clicked, this, &NewOrderFrame::open_item_mockup);
    connect(m_add_item_button, &QPushButton::clicked, this, &NewOrderFrame::add_item);
    connect(m_items_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        m_items_view->selectRow(index.row());
        edit_selected_item();
    });
    connect(m_items_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &NewOrderFrame::show_selected_item_details);
    connect(m_items_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { _update_mockup_button(_catalog_entry(m_catalog_combo->currentText())); });

    connect(m_new_document_button, &QPushButton::clicked, this, &NewOrderFrame::start_new_order);
    connect(m_duplicate_item_button, &QPushButton::clicked, this, &NewOrderFrame::duplicate_item);
    connect(m_remove_item_button, &QPushButton::clicked, this, &NewOrderFrame::remove_item);
    connect(m_clear_items_button, &QPushButton::clicked, this, &NewOrderFrame::clear_items);
    connect(m_save_button, &QPushButton::clicked, this, &NewOrderFrame::save);
}

void NewOrderFrame::_set_mode_text(const QString& text)
{
    m_mode_label->setText(text);
}

void NewOrderFrame::_set_total_text(const QString& text)
{
    m_total_label->setText(text);
}
