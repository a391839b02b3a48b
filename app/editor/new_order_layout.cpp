// The editor's layout: its boxes and the wiring of its buttons; how they fit the width is in
// new_order_fit.cpp.
#include "app/documents/document_kinds.h"
#include "app/editor/items_table_model.h"
#include "app/editor/new_order_fit.h"
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/widgets/entry_limits.h"
#include "app/widgets/entry_start.h"
#include "app/widgets/fit_widths.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/vertical_scroll_area.h"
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
// Between the fields of a row and between the lines of the item form: denser than other forms,
// so that a laptop screen holds a whole typical order.
constexpr int FIELD_COLUMN_SPACING = 8;
constexpr int FIELD_ROW_SPACING = 3;
// Beyond its longest choice a combo box grows no further.
constexpr int COMBO_SLACK = 24;
// Choices filled in later (employees) or long ones (statuses) stop at this many letters.
constexpr int COMBO_MOST_CHARS = 24;
// "Работа" always has room for a usual work's name, and grows up to a long one's.
constexpr int WORK_NAME_CHARS = 18;
constexpr int WORK_NAME_MOST_CHARS = 40;
// The items table's name column shows a work's name of this many letters whole on a laptop.
constexpr int WORK_NAME_ITEMS_CHARS = 30;

QGridLayout* box_grid(QGroupBox* box, bool tight)
{
    QGridLayout* grid = app::_form_grid(box);
    grid->setHorizontalSpacing(FIELD_COLUMN_SPACING);
    grid->setContentsMargins(8, 2, 8, tight ? 4 : 5);
    grid->setVerticalSpacing(tight ? 3 : 4);
    return grid;
}

// A part of a box with a grid of its own, spaced as the item form.
QGridLayout* part_grid(QWidget* box, const QString& name)
{
    auto* part = new QWidget(box);
    part->setObjectName(name);
    QGridLayout* grid = app::_form_grid(part);
    grid->setHorizontalSpacing(FIELD_COLUMN_SPACING);
    grid->setVerticalSpacing(FIELD_ROW_SPACING);
    return grid;
}

// For grids whose labels stand above their fields: each column is a field column, so each gets the
// same stretch. Columns from count onwards keep Qt's default stretch of 0.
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
        // Even columns hold labels and odd ones fields. With a count of 8, columns 0, 2, 4 and 6
        // get stretch 0 and columns 1, 3, 5 and 7 share the spare width equally.
        grid->setColumnStretch(column, column % 2 == 0 ? 0 : 1);
    }
}

// Combo boxes prefer the width of their longest choice but give way down to their current text
// when the pane is narrow, so that the pane divider can be placed at its ratio.
void relax_combo_widths(QWidget* root)
{
    // The search is recursive but finds only the combo boxes that exist at this moment, so it has
    // to run after both parts of the editor have been built.
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        app::_fit_combo_to_items(combo);
    }
}

void fit_date_entry(QLineEdit* entry)
{
    entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 10);
}

// A number field with its objectName and first text, its label above it or beside it.
QLineEdit* number_field(QGridLayout* grid, const QString& label, int row, int column, const char* name,
                        const QString& text, bool label_above = true)
{
    QLineEdit* entry =
        label_above ? app::_labeled_entry(grid, label, row, column) : app::_entry(grid, label, row, column);
    entry_limits::limit_typing(entry, database::TEXT_LIMIT_NUMBER);
    entry->setObjectName(name);
    entry->setText(text);
    return entry;
}

// The widest a number field (a size, a count, an amount) or a line of text gets on a wide screen.
int number_entry_most(const QLineEdit* entry)
{
    return entry->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16;
}

int text_entry_most(const QLineEdit* entry)
{
    return entry->fontMetrics().averageCharWidth() * 44;
}

int comment_entry_most(const QLineEdit* entry)
{
    return entry->fontMetrics().averageCharWidth() * 90;
}

// A field stops at `most`; a field under its label stops with its label's frame, so that it
// stays under the label rather than in the middle of the frame.
void stop_at(QWidget* field, int most)
{
    QWidget* frame = field->parentWidget();
    auto* grid = frame != nullptr ? qobject_cast<QGridLayout*>(frame->layout()) : nullptr;
    QLayoutItem* caption = grid != nullptr ? grid->itemAtPosition(0, 0) : nullptr;
    auto* label = caption != nullptr ? qobject_cast<QLabel*>(caption->widget()) : nullptr;
    QLayoutItem* below = grid != nullptr ? grid->itemAtPosition(1, 0) : nullptr;
    if (label != nullptr && below != nullptr && below->widget() == field) {
        frame->setMaximumWidth(std::max(label->sizeHint().width(), most));
    } else {
        field->setMaximumWidth(most);
    }
}

// Text height plus 8 px of air: a font 16 px high gives rows of 24 px. The heights of the lists
// and of the items table are computed from this value, so changing it moves all of them together.
int row_height(const QWidget* view)
{
    return view->fontMetrics().height() + 8;
}

// The height of a row as the list draws it.
int tree_row_height(QTreeWidget* tree)
{
    auto* probe = new QTreeWidgetItem(tree, QStringList{QStringLiteral("0")});
    const int height = std::max(tree->sizeHintForRow(0), tree->fontMetrics().height());
    delete probe;
    return height;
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
        tree->header()->sizeHint().height() + visible_rows * tree_row_height(tree) + 2 * tree->frameWidth();
    tree->setFixedHeight(height);
    app::_bind_tree_mousewheel(tree);
}

QGroupBox* build_document_box(NewOrderWidgets& w, bool proposal_mode, QWidget* parent)
{
    w.document_box = new QGroupBox(proposal_mode ? "КП" : "Заказ", parent);
    w.document_box->setObjectName("document_box");
    QGridLayout* grid = box_grid(w.document_box, proposal_mode);
    if (proposal_mode) {
        equal_columns(grid, 8);
    }
    // Labels beside their fields, each row with columns of its own: the long labels of the second
    // row would otherwise widen the first row's columns past a laptop's pane.
    const auto row_grid = [&w, grid](int row) {
        QGridLayout* line_grid = part_grid(w.document_box, QStringLiteral("document_row_%1").arg(row));
        field_columns(line_grid, 8);
        grid->addWidget(line_grid->parentWidget(), row, 0);
        return line_grid;
    };
    if (proposal_mode) {
        w.number_entry = app::_labeled_entry(grid, "Номер КП", 0, 0, 2);
        w.date_entry = app::_labeled_date_entry(grid, "Дата", 0, 2, 2).entry;
        w.due_date_entry = app::_labeled_date_entry(grid, "Действует до", 0, 4, 2).entry;
        w.status_combo = app::_labeled_combo(grid, "Статус", app::PROPOSAL_STATUSES, 0, 6, 2);
        w.employee_combo = app::_labeled_combo(grid, "Сотрудник", {}, 1, 0, 2);
        w.comment_entry = app::_labeled_entry(grid, "Комментарий", 1, 2, 6);
    } else {
        QGridLayout* first = row_grid(0);
        w.number_entry = app::_entry(first, "Номер", 0, 0);
        w.date_entry = app::_date_entry(first, "Дата", 0, 2).entry;
        w.due_date_entry = app::_date_entry(first, "Срок", 0, 4).entry;
        w.status_combo = app::_combo(first, "Статус", app::ORDER_STATUSES, 0, 6);
        QGridLayout* second = row_grid(1);
        w.employee_combo = app::_combo(second, "Сотрудник", {}, 0, 0);
        w.prepayment_entry = app::_entry(second, "Предоплата", 0, 2);
        entry_limits::limit_typing(w.prepayment_entry, database::TEXT_LIMIT_NUMBER);
        w.prepayment_entry->setObjectName("prepayment_entry");
        w.comment_entry = app::_entry(second, "Комментарий", 0, 4, 4);
    }
    entry_limits::limit_typing(w.number_entry, database::TEXT_LIMIT_CODE);
    w.number_entry->setObjectName("number_entry");
    // A whole document number stays readable however narrow the pane gets.
    w.number_entry->setMinimumWidth(w.number_entry->fontMetrics().horizontalAdvance("UV-2026-0000") + 10);
    w.date_entry->setObjectName("date_entry");
    w.due_date_entry->setObjectName("due_date_entry");
    fit_date_entry(w.date_entry);
    fit_date_entry(w.due_date_entry);
    w.status_combo->setObjectName("status_combo");
    w.employee_combo->setObjectName("employee_combo");
    w.comment_entry->setObjectName("comment_entry");
    stop_at(w.number_entry, text_entry_most(w.number_entry) / 2);
    stop_at(w.comment_entry, comment_entry_most(w.comment_entry));
    for (QComboBox* combo : {w.status_combo, w.employee_combo}) {
        stop_at(combo, app::_combo_width_for_text(combo, QString(COMBO_MOST_CHARS, QChar(0x043E))));
    }
    for (QLineEdit* entry : {w.date_entry, w.due_date_entry}) {
        stop_at(entry->parentWidget(), entry->minimumWidth() + 72);
    }
    if (w.prepayment_entry != nullptr) {
        stop_at(w.prepayment_entry, number_entry_most(w.prepayment_entry));
    }
    return w.document_box;
}

QGroupBox* build_customer_box(NewOrderWidgets& w, bool proposal_mode, QWidget* parent)
{
    w.customer_box = new QGroupBox("Клиент", parent);
    w.customer_box->setObjectName("customer_box");
    QGridLayout* box = box_grid(w.customer_box, proposal_mode);
    // The fields have a grid of their own, so that the history can stand beside them.
    QGridLayout* grid = part_grid(w.customer_box, "customer_fields");
    QWidget* fields = grid->parentWidget();
    box->addWidget(fields, 0, 0);
    if (proposal_mode) {
        equal_columns(grid, 8);
    } else {
        field_columns(grid, 8);
    }
    // Created after the fields it follows on screen: Tab goes in creation order.
    if (proposal_mode) {
        w.customer_name_entry = app::_labeled_entry(grid, "Имя", 0, 0, 2);
        w.customer_phone_entry = app::_labeled_entry(grid, "Телефон", 0, 2, 2);
        w.customer_messenger_entry = app::_labeled_entry(grid, "Мессенджер", 0, 4, 2);
        w.customer_organization_entry = app::_labeled_entry(grid, "Организация", 0, 6, 2);
        w.customer_comment_entry = app::_labeled_entry(grid, "Комментарий", 1, 0, 6);
        w.find_customer_button = app::_named_button("Найти клиента", "find_customer_button", fields);
        grid->addWidget(w.find_customer_button, 1, 6, 1, 2, Qt::AlignBottom);
    } else {
        w.customer_name_entry = app::_entry(grid, "Имя", 0, 0);
        w.customer_phone_entry = app::_entry(grid, "Телефон", 0, 2);
        w.customer_messenger_entry = app::_entry(grid, "Мессенджер", 0, 4);
        w.customer_organization_entry = app::_entry(grid, "Организация", 0, 6);
        w.customer_comment_entry = app::_entry(grid, "Комментарий", 1, 0, 6);
        w.find_customer_button = app::_named_button("Найти клиента", "find_customer_button", fields);
        grid->addWidget(w.find_customer_button, 1, 6, 1, 2);
    }
    entry_limits::limit_typing(w.customer_name_entry, database::TEXT_LIMIT_NAME);
    entry_limits::limit_typing(w.customer_phone_entry, database::TEXT_LIMIT_PHONE);
    entry_limits::limit_typing(w.customer_messenger_entry, database::TEXT_LIMIT_PHONE);
    entry_limits::limit_typing(w.customer_organization_entry, database::TEXT_LIMIT_NAME);
    w.customer_name_entry->setObjectName("customer_name_entry");
    w.customer_phone_entry->setObjectName("customer_phone_entry");
    w.customer_messenger_entry->setObjectName("customer_messenger_entry");
    w.customer_organization_entry->setObjectName("customer_organization_entry");
    w.customer_comment_entry->setObjectName("customer_comment_entry");
    for (QLineEdit* entry : {w.customer_name_entry, w.customer_phone_entry, w.customer_messenger_entry,
                             w.customer_organization_entry}) {
        stop_at(entry, text_entry_most(entry));
    }
    stop_at(w.customer_comment_entry, comment_entry_most(w.customer_comment_entry));

    w.discount_label = new QLabel(fields);
    w.discount_label->setObjectName("discount_label");
    w.discount_label->setStyleSheet("color: #9a3412;");
    // The rows above stay free for the fields when they break into lines.
    grid->addWidget(w.discount_label, 20, 0, 1, 8);

    auto* history_box = new QGroupBox("История клиента", w.customer_box);
    history_box->setObjectName("history_box");
    auto* history_layout = new QVBoxLayout(history_box);
    history_layout->setContentsMargins(6, 2, 6, 6);
    w.history_tree = new QTreeWidget(history_box);
    w.history_tree->setObjectName("history_tree");
    w.history_tree->setSelectionMode(QAbstractItemView::NoSelection);
    w.history_tree->setFocusPolicy(Qt::NoFocus);
    const QList<int> widths = new_order::_history_widths(w.history_tree, proposal_mode);
    if (proposal_mode) {
        configure_tree(w.history_tree, {"Тип", "Номер", "Дата", "Статус", "Сумма"}, widths, 2);
    } else {
        configure_tree(w.history_tree, {"Номер", "Дата", "Статус", "Сумма"}, widths, 2);
    }
    // The number, the date and the amount stay whole; the status gives way in a narrow box.
    const int amount = static_cast<int>(widths.size()) - 1;
    app::_fit_list_columns(w.history_tree, widths, {amount}, amount - 1, {}, {amount - 3, amount - 2});
    history_layout->addWidget(w.history_tree);
    box->addWidget(history_box, 1, 0);
    return w.customer_box;
}

// A field in the item form's first row whose width does not follow its current text, so that
// choosing a work moves none of the fields beside it.
void steady_width(QWidget* frame, const QLabel* label, int field_width, int most)
{
    frame->setMinimumWidth(std::max(label->sizeHint().width(), field_width));
    frame->setMaximumWidth(std::max(frame->minimumWidth(), most));
}

QComboBox* steady_combo(QGridLayout* grid, const QString& label, const QStringList& values, int column)
{
    QComboBox* combo = app::_labeled_combo(grid, label, values, 0, column);
    const int width = app::_combo_width_for_items(combo);
    QWidget* frame = combo->parentWidget();
    steady_width(frame, frame->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly), width,
                 width + COMBO_SLACK);
    return combo;
}

QGroupBox* build_zones_box(NewOrderWidgets& w, bool tight, QWidget* parent)
{
    w.zones_box = new QGroupBox("Зоны нанесения", parent);
    w.zones_box->setObjectName("zones_box");
    QGridLayout* zones_grid = box_grid(w.zones_box, tight);
    w.zones_tree = new QTreeWidget(w.zones_box);
    w.zones_tree->setObjectName("zones_tree");
    configure_tree(w.zones_tree, {"Зона", "Размер"}, {180, 140}, 3);
    // The size stays whole; a long zone name gives way when the list stands beside the fields.
    app::_fit_list_columns(w.zones_tree, {180, 140}, {}, 0, {}, {1});
    zones_grid->addWidget(w.zones_tree, 0, 0);

    // The zone's fields and buttons, beside the list or below it.
    QGridLayout* form_grid = part_grid(w.zones_box, "zone_form");
    QWidget* form = form_grid->parentWidget();
    zones_grid->addWidget(form, 1, 0);
    w.zone_name_entry = app::_labeled_entry(form_grid, "Название зоны", 0, 0, 2);
    entry_limits::limit_typing(w.zone_name_entry, database::TEXT_LIMIT_NAME);
    w.zone_name_entry->setObjectName("zone_name_entry");
    w.zone_name_entry->setText("Зона 2");
    w.zone_width_entry = number_field(form_grid, "Ширина, мм", 0, 2, "zone_width_entry", DEFAULT_SIZE);
    w.zone_height_entry = number_field(form_grid, "Высота, мм", 0, 3, "zone_height_entry", DEFAULT_SIZE);
    w.add_zone_button = app::_named_button("Добавить зону", "add_zone_button", form);
    w.remove_zone_button = app::_named_button("Удалить зону", "remove_zone_button", form);
    form_grid->addWidget(w.add_zone_button, 0, 4, Qt::AlignBottom);
    form_grid->addWidget(w.remove_zone_button, 0, 5, Qt::AlignBottom);
    auto* hint = new QLabel("Двойной клик по строке - изменить размер зоны", form);
    hint->setObjectName("zones_hint");
    hint->setStyleSheet("color: #52616b;");
    hint->setWordWrap(true);
    // After the buttons, on their line when the fields break into two.
    form_grid->addWidget(hint, 0, 6, Qt::AlignVCenter);
    return w.zones_box;
}

QGroupBox* build_item_box(NewOrderWidgets& w, bool proposal_mode, QWidget* parent)
{
    using namespace pricing_engine;
    const bool tight = proposal_mode;
    w.item_box = new QGroupBox(proposal_mode ? "Позиция КП" : "Позиция заказа", parent);
    w.item_box->setObjectName("item_box");
    QGridLayout* grid = box_grid(w.item_box, tight);
    equal_columns(grid, 6);

    // The first row has a grid of its own; its fields keep their widths whatever they show, and
    // "Работа" begins a line of its own, so that choosing a work moves nothing sideways.
    QGridLayout* row_grid = part_grid(w.item_box, "item_first_row");
    grid->addWidget(row_grid->parentWidget(), 0, 0, 1, 6);
    w.print_type_combo = steady_combo(row_grid, "Тип печати", PRINT_TYPES, 0);
    w.print_type_combo->setObjectName("print_type_combo");
    w.product_source_combo = steady_combo(row_grid, "Изделие", PRODUCT_SOURCES, 1);
    w.product_source_combo->setObjectName("product_source_combo");
    const app::FieldContainer cost = app::_field_container(row_grid, "Стоимость изделия, руб./шт.", 0, 2);
    w.product_cost_field = cost.frame;
    w.product_cost_field->setObjectName("product_cost_field");
    // Hidden, the cost keeps its place: the fields after it stay where they are.
    QSizePolicy kept = w.product_cost_field->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    w.product_cost_field->setSizePolicy(kept);
    w.product_cost_entry = new QLineEdit("0", cost.frame);
    entry_limits::limit_typing(w.product_cost_entry, database::TEXT_LIMIT_NUMBER);
    w.product_cost_entry->setObjectName("product_cost_entry");
    cost.grid->addWidget(w.product_cost_entry, 1, 0);
    steady_width(cost.frame, cost.label, number_entry_most(w.product_cost_entry),
                 number_entry_most(w.product_cost_entry));

    const app::FieldContainer work = app::_field_container(row_grid, "Работа", 0, 3);
    auto* work_row = new QWidget(work.frame);
    auto* work_layout = new QHBoxLayout(work_row);
    work_layout->setContentsMargins(0, 0, 0, 0);
    work_layout->setSpacing(3);
    w.catalog_combo = new QComboBox(work_row);
    w.catalog_combo->setObjectName("catalog_combo");
    w.catalog_combo->setEditable(false);
    w.catalog_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    w.catalog_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    w.catalog_combo->setMinimumContentsLength(18);
    w.catalog_picker_button = app::_named_button("...", "catalog_picker_button", work_row);
    w.catalog_picker_button->setFixedWidth(w.catalog_picker_button->fontMetrics().horizontalAdvance("000") +
                                           14);
    work_layout->addWidget(w.catalog_combo, 1);
    work_layout->addWidget(w.catalog_picker_button);
    work.grid->addWidget(work_row, 1, 0);
    // Room for a usual work's name whatever the chosen one is; the widest stays readable.
    const int picker = w.catalog_picker_button->width() + work_layout->spacing();
    steady_width(
        work.frame, work.label,
        app::_combo_width_for_text(w.catalog_combo, QString(WORK_NAME_CHARS, QChar(0x043E))) + picker,
        app::_combo_width_for_text(w.catalog_combo, QString(WORK_NAME_MOST_CHARS, QChar(0x043E))) + picker);

    w.surface_combo = steady_combo(row_grid, "Поверхность", SURFACE_TYPES, 4);
    w.surface_combo->setObjectName("surface_combo");

    // The size area: one size, or the list of zones, in the same place.
    auto* size_area = new QWidget(w.item_box);
    size_area->setObjectName("size_area");
    auto* size_layout = new QVBoxLayout(size_area);
    size_layout->setContentsMargins(0, 0, 0, 0);
    size_layout->setSpacing(0);

    w.size_box = new QGroupBox("Размер печати", size_area);
    w.size_box->setObjectName("size_box");
    QGridLayout* size_grid = box_grid(w.size_box, tight);
    equal_columns(size_grid, 6);
    w.width_entry = number_field(size_grid, "Ширина, мм", 0, 0, "width_entry", DEFAULT_SIZE);
    w.height_entry = number_field(size_grid, "Высота, мм", 0, 1, "height_entry", DEFAULT_SIZE);
    size_layout->addWidget(w.size_box);
    size_layout->addWidget(build_zones_box(w, tight, size_area));
    grid->addWidget(size_area, 1, 0, 1, 6);

    auto* parameters = new QGroupBox("Параметры печати", w.item_box);
    parameters->setObjectName("parameters_box");
    QGridLayout* parameters_grid = box_grid(parameters, tight);
    equal_columns(parameters_grid, 6);
    w.quantity_entry = number_field(parameters_grid, "Количество", 0, 0, "quantity_entry", "1");
    w.layout_count_entry = number_field(parameters_grid, "Макетов", 0, 1, "layout_count_entry", "1");
    w.white_combo = app::_labeled_combo(parameters_grid, "Белая подложка", WHITE_TYPES, 0, 2);
    w.white_combo->setObjectName("white_combo");
    w.varnish_combo = app::_labeled_combo(parameters_grid, "Лак", VARNISH_TYPES, 0, 3);
    w.varnish_combo->setObjectName("varnish_combo");
    w.urgency_combo = app::_labeled_combo(parameters_grid, "Срочность", URGENCY_LEVELS, 0, 4);
    w.urgency_combo->setObjectName("urgency_combo");
    // The two checks one above the other, as high as a field with its label, beside the fields.
    auto* checks = new QWidget(parameters);
    checks->setObjectName("item_checks");
    auto* checks_layout = new QVBoxLayout(checks);
    checks_layout->setContentsMargins(0, 0, 0, 0);
    checks_layout->setSpacing(2);
    w.artwork_prep_check = new QCheckBox("Подготовка макета", checks);
    w.artwork_prep_check->setObjectName("artwork_prep_check");
    w.test_print_check = new QCheckBox("Тестовое нанесение", checks);
    w.test_print_check->setObjectName("test_print_check");
    checks_layout->addWidget(w.artwork_prep_check);
    checks_layout->addWidget(w.test_print_check);
    parameters_grid->addWidget(checks, 0, 5, Qt::AlignBottom);
    grid->addWidget(parameters, 2, 0, 1, 6);

    // Labels beside their fields: one short line.
    auto* adjustments = new QGroupBox("Скидки и надбавки", w.item_box);
    adjustments->setObjectName("adjustments_box");
    QGridLayout* adjustments_grid = box_grid(adjustments, tight);
    field_columns(adjustments_grid, 8);
    w.manual_discount_entry =
        number_field(adjustments_grid, "Скидка, руб.", 0, 0, "manual_discount_entry", "0", false);
    w.manual_markup_entry =
        number_field(adjustments_grid, "Надбавка, руб.", 0, 2, "manual_markup_entry", "0", false);
    w.adjustment_reason_entry = app::_entry(adjustments_grid, "Причина корректировки", 0, 4, 4);
    entry_limits::limit_typing(w.adjustment_reason_entry, database::TEXT_LIMIT_NAME);
    w.adjustment_reason_entry->setObjectName("adjustment_reason_entry");
    grid->addWidget(adjustments, 3, 0, 1, 6);

    // The last row has a grid of its own: its buttons must not widen the columns of the rows above.
    QGridLayout* last_grid = part_grid(w.item_box, "item_last_row");
    QWidget* last_row = last_grid->parentWidget();
    grid->addWidget(last_row, 4, 0, 1, 6);
    w.material_note_entry = app::_labeled_entry(last_grid, "Уточнение по изделию", 0, 0);
    w.material_note_entry->setObjectName("material_note_entry");
    w.item_comment_entry = app::_labeled_entry(last_grid, "Комментарий к позиции", 0, 1);
    w.item_comment_entry->setObjectName("item_comment_entry");
    last_grid->setColumnStretch(0, 1);
    last_grid->setColumnStretch(1, 2);

    w.mockup_button = app::_named_button("Макет нанесения...", "mockup_button", last_row);
    w.add_item_button = app::_named_button("Добавить позицию", "add_item_button", last_row);
    w.add_item_button->setMinimumWidth(
        w.add_item_button->fontMetrics().horizontalAdvance("Сохранить позицию") + 24);
    // Beside the last fields rather than below them, so that a laptop screen holds the whole form.
    last_grid->addWidget(w.mockup_button, 0, 2, Qt::AlignBottom);
    last_grid->addWidget(w.add_item_button, 0, 3, Qt::AlignBottom);
    grid->setRowStretch(5, 1);

    // Numbers stop at a number's width, texts at a line's, on a wide screen.
    for (QLineEdit* entry :
         {w.width_entry, w.height_entry, w.zone_width_entry, w.zone_height_entry, w.quantity_entry,
          w.layout_count_entry, w.manual_discount_entry, w.manual_markup_entry}) {
        stop_at(entry, number_entry_most(entry));
    }
    for (QLineEdit* entry : {w.zone_name_entry, w.material_note_entry}) {
        stop_at(entry, text_entry_most(entry));
    }
    for (QLineEdit* entry : {w.adjustment_reason_entry, w.item_comment_entry}) {
        stop_at(entry, comment_entry_most(entry));
    }
    for (QComboBox* combo : {w.white_combo, w.varnish_combo, w.urgency_combo}) {
        stop_at(combo, app::_combo_width_for_items(combo) + COMBO_SLACK);
    }
    return w.item_box;
}

QWidget* build_right_part(NewOrderWidgets& w, bool proposal_mode, QWidget* parent)
{
    auto* right = new QWidget(parent);
    right->setObjectName("right_part");
    auto* layout = new QVBoxLayout(right);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(proposal_mode ? 4 : 6);

    auto* items_box = new QGroupBox("Позиции", right);
    items_box->setObjectName("items_box");
    auto* items_layout = new QVBoxLayout(items_box);
    items_layout->setContentsMargins(6, proposal_mode ? 2 : 4, 6, 6);
    items_layout->setSpacing(proposal_mode ? 4 : 6);
    w.items_view = new QTableView(items_box);
    w.items_view->setObjectName("items_view");
    w.items_model = new ItemsTableModel(w.items_view);
    w.items_model->setObjectName("items_model");
    w.items_view->setModel(w.items_model);
    w.items_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.items_view->setSelectionMode(QAbstractItemView::SingleSelection);
    w.items_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.items_view->setWordWrap(false);
    w.items_view->setTabKeyNavigation(false);
    w.items_view->setTextElideMode(Qt::ElideRight);
    w.items_view->setShowGrid(false);
    w.items_view->setAlternatingRowColors(true);
    // A scrollbar only for a long document: its width goes to the work's name meanwhile.
    w.items_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    w.items_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    w.items_view->verticalHeader()->hide();
    w.items_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    w.items_view->verticalHeader()->setDefaultSectionSize(row_height(w.items_view));
    w.items_view->horizontalHeader()->setStretchLastSection(false);
    w.items_view->horizontalHeader()->setHighlightSections(false);
    w.items_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QList<int> widths;
    for (int column = 0; column < ItemsTableModel::COLUMN_COUNT; ++column) {
        widths.append(ItemsTableModel::COLUMNS[static_cast<size_t>(column)].second);
    }
    // The count, mockup mark, white, varnish and price show their values whole; the work's name
    // has room for a long one (30 letters) where the pane allows; the zones give way first.
    // Where the names get their room, the pane keeps room for a usual white and price from the
    // start too, so that the first item moves no field of the form.
    app::_fit_text_columns_around(w.items_view, widths, {2, 3, 4, 5, 6},
                                  {{0, QString(WORK_NAME_ITEMS_CHARS, QChar(0x043E))},
                                   {4, QStringLiteral("сплошная")},
                                   {ItemsTableModel::PRICE_COLUMN, QStringLiteral("00000.00")}});
    const int visible_rows = proposal_mode ? 6 : 8;
    w.items_view->setMinimumHeight(w.items_view->horizontalHeader()->sizeHint().height() +
                                   visible_rows * row_height(w.items_view) + 2 * w.items_view->frameWidth() +
                                   18);
    w.items_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    w.items_view->setFixedHeight(w.items_view->minimumHeight());
    app::_bind_tree_mousewheel(w.items_view);
    items_layout->addWidget(w.items_view);

    auto* details_box = new QGroupBox("Расчёт позиции", items_box);
    details_box->setObjectName("details_box");
    auto* details_layout = new QVBoxLayout(details_box);
    details_layout->setContentsMargins(6, 2, 6, 6);
    w.details_text = new QPlainTextEdit(details_box);
    w.details_text->setObjectName("details_text");
    w.details_text->setReadOnly(true);
    // Read-only: the mouse may select from it, Tab passes it by.
    w.details_text->setFocusPolicy(Qt::ClickFocus);
    w.details_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A typical item's explanation has eight lines; the box takes what the table leaves over.
    const int lines = proposal_mode ? 3 : 8;
    w.details_text->setMinimumHeight(lines * w.details_text->fontMetrics().lineSpacing() +
                                     2 * static_cast<int>(w.details_text->document()->documentMargin()) +
                                     2 * w.details_text->frameWidth());
    w.details_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    details_layout->addWidget(w.details_text);
    items_layout->addWidget(details_box, 1);
    layout->addWidget(items_box, 1);

    auto* actions = new QWidget(right);
    actions->setObjectName("actions");
    auto* actions_layout = new QGridLayout(actions);
    actions_layout->setContentsMargins(2, 2, 2, 0);
    actions_layout->setHorizontalSpacing(8);
    actions_layout->setVerticalSpacing(proposal_mode ? 4 : 6);
    w.mode_label = new QLabel(actions);
    w.mode_label->setObjectName("mode_label");
    QFont mode_font = w.mode_label->font();
    mode_font.setBold(true);
    mode_font.setPointSize(proposal_mode ? 10 : 11);
    w.mode_label->setFont(mode_font);
    w.total_label = new QLabel(actions);
    w.total_label->setObjectName("total_label");
    QFont total_font = w.total_label->font();
    total_font.setBold(true);
    total_font.setPointSize(proposal_mode ? 12 : 13);
    w.total_label->setFont(total_font);
    w.total_label->setWordWrap(true);
    actions_layout->addWidget(w.mode_label, 0, 0, 1, 2);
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
    w.expiry_label = add_note("expiry_label", "#b91c1c");
    w.price_drift_label = add_note("price_drift_label", "#92400e");
    total_lines->addWidget(w.total_label);
    w.saved_label = new QLabel(actions);
    w.saved_label->setObjectName("saved_label");
    w.saved_label->setStyleSheet("color: #047857;");
    w.saved_label->setMinimumHeight(w.saved_label->fontMetrics().height());
    total_lines->addWidget(w.saved_label);
    actions_layout->addLayout(total_lines, 1, 0, 1, 2);

    w.new_document_button =
        app::_named_button(proposal_mode ? "Новое КП" : "Новый заказ", "new_document_button", actions);
    w.duplicate_item_button = app::_named_button("Дублировать позицию", "duplicate_item_button", actions);
    w.remove_item_button = app::_named_button("Удалить позицию", "remove_item_button", actions);
    w.clear_items_button = app::_named_button("Очистить позиции", "clear_items_button", actions);
    w.save_button =
        app::_named_button(proposal_mode ? "Сохранить КП" : "Сохранить заказ", "save_button", actions);
    QFont save_font = w.save_button->font();
    save_font.setBold(true);
    w.save_button->setFont(save_font);
    w.save_button->setMinimumHeight(w.save_button->sizeHint().height() + 6);
    actions_layout->addWidget(w.new_document_button, 2, 0);
    actions_layout->addWidget(w.duplicate_item_button, 2, 1);
    actions_layout->addWidget(w.remove_item_button, 3, 0);
    actions_layout->addWidget(w.clear_items_button, 3, 1);
    // Below the rows the buttons may take when they go into one column.
    actions_layout->addWidget(w.save_button, 6, 0, 1, 2);
    layout->addWidget(actions);
    return right;
}

} // namespace

void new_order::_build_layout(QWidget* editor, NewOrderWidgets& w, bool proposal_mode)
{
    QWidget* content = app::_scrollable_content(editor, true);
    auto* content_layout = new QVBoxLayout(content);
    const int vertical = proposal_mode ? 3 : 4;
    content_layout->setContentsMargins(6, vertical, 6, vertical);

    w.pane = new QSplitter(Qt::Horizontal, content);
    w.pane->setObjectName("pane");
    w.pane->setChildrenCollapsible(false);
    content_layout->addWidget(w.pane);

    // The left part scrolls on its own, so that the items, the total and the save button on the
    // right stay in sight however tall the item form gets.
    auto* left = new QWidget();
    left->setObjectName("left_part");
    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 4, 0);
    left_layout->setSpacing(proposal_mode ? 4 : 5);
    left_layout->addWidget(build_document_box(w, proposal_mode, left));
    left_layout->addWidget(build_customer_box(w, proposal_mode, left));
    left_layout->addWidget(build_item_box(w, proposal_mode, left));
    // Spare height goes below, so the item's price (added under the form) stays right under it.
    left_layout->addStretch(1);

    auto* left_scroll = new VerticalScrollArea(left, w.pane);
    left_scroll->setObjectName("left_scroll");
    QWidget* right = build_right_part(w, proposal_mode, w.pane);
    w.pane->addWidget(left_scroll);
    w.pane->addWidget(right);
    w.pane->setStretchFactor(0, 2);
    w.pane->setStretchFactor(1, 1);
    relax_combo_widths(editor);
    for (QLineEdit* entry : editor->findChildren<QLineEdit*>()) {
        app::_show_start_when_left(entry);
    }
    new_order::_fit_parts(editor, w, proposal_mode, content, left, left_scroll, right);
}

void NewOrderFrame::_connect_signals()
{
    m_ui->customer_phone_entry->installEventFilter(this);
    connect(m_ui->customer_phone_entry, &QLineEdit::returnPressed, this, &NewOrderFrame::search_customer);
    connect(m_ui->find_customer_button, &QPushButton::clicked, this, &NewOrderFrame::search_customer);

    connect(m_ui->product_source_combo, &QComboBox::activated, this,
            [this] { new_order::_toggle_product_cost_field(*m_ui); });
    connect(m_ui->catalog_combo, &QComboBox::activated, this, &NewOrderFrame::_on_catalog_chosen);
    connect(m_ui->catalog_picker_button, &QPushButton::clicked, this, &NewOrderFrame::open_catalog_picker);

    connect(m_ui->add_zone_button, &QPushButton::clicked, this, &NewOrderFrame::add_or_update_zone);
    connect(m_ui->remove_zone_button, &QPushButton::clicked, this, &NewOrderFrame::remove_zone);
    connect(m_ui->zones_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        m_ui->zones_tree->setCurrentItem(row);
        edit_selected_zone();
    });

    connect(m_ui->mockup_button, &QPushButton::clicked, this, &NewOrderFrame::open_item_mockup);
    connect(m_ui->add_item_button, &QPushButton::clicked, this, &NewOrderFrame::add_item);
    connect(m_ui->items_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        m_ui->items_view->selectRow(index.row());
        edit_selected_item();
    });
    connect(m_ui->items_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { new_order::show_selected_item_details(*m_ui, *m_state); });
    connect(m_ui->items_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        new_order::_update_mockup_button(
            *m_ui, *m_state, new_order::_catalog_entry(*m_state, m_ui->catalog_combo->currentText()));
    });

    connect(m_ui->duplicate_item_button, &QPushButton::clicked, this, &NewOrderFrame::duplicate_item);
    connect(m_ui->remove_item_button, &QPushButton::clicked, this, &NewOrderFrame::remove_item);
    connect(m_ui->clear_items_button, &QPushButton::clicked, this, &NewOrderFrame::clear_items);
    connect(m_ui->save_button, &QPushButton::clicked, this, &NewOrderFrame::save);
}
