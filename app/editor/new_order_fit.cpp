#include "app/editor/new_order_fit.h"

#include "app/editor/new_order_widgets_p.h"
#include "app/editor/proposal_pane_fit.h"
#include "app/widgets/beside_or_below.h"
#include "app/widgets/field_rows.h"
#include "app/widgets/list_columns.h"
#include "app/widgets/vertical_scroll_area.h"
#include "app/widgets/wrap_rows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

// The left part's content stops at this many average letters: on a wide screen the form keeps a
// readable width and the items table takes the rest.
constexpr int LEFT_MOST_CHARS = 170;

double pane_ratio(bool proposal_mode)
{
    return proposal_mode ? 0.7 : 2.0 / 3.0;
}

QWidget* grid_widget(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item != nullptr ? item->widget() : nullptr;
}

app::WrapCell cell(QGridLayout* grid, int row, int column, int span, int weight = 1,
                   Qt::Alignment alignment = {})
{
    return app::WrapCell{grid_widget(grid, row, column), span, weight, alignment};
}

app::FieldPair pair(QGridLayout* grid, int row, int column, int pairs = 1)
{
    return app::FieldPair{grid_widget(grid, row, column), grid_widget(grid, row, column + 1), pairs};
}

int text_width(const QWidget* widget, const char* text)
{
    return widget->fontMetrics().horizontalAdvance(QString::fromUtf8(text)) + app::LIST_CELL_PADDING;
}

// What a list needs beside its columns: its frame and its scrollbar.
int list_extras(const QTreeView* tree)
{
    return 2 * tree->frameWidth() + tree->verticalScrollBar()->sizeHint().width();
}

// The customer's history beside the fields: its number, date and a usual amount whole, and at
// least the status heading; it asks for its longest status and room for a scrollbar. Counted
// from the texts, not from the columns, which follow the arrangement.
int history_width(const QTreeWidget* tree, bool wanted)
{
    const bool proposal_mode = tree->columnCount() == 5;
    const QList<int> whole = new_order::_history_widths(tree, proposal_mode);
    const auto heading = [tree](int column) {
        return tree->header()->fontMetrics().horizontalAdvance(tree->headerItem()->text(column)) +
               app::LIST_CELL_PADDING;
    };
    const int status = static_cast<int>(whole.size()) - 2;
    int width = 0;
    for (int column = 0; column < whole.size(); ++column) {
        if (wanted) {
            width += whole[column];
        } else if (column == status || (proposal_mode && column == 0)) {
            width += heading(column);
        } else if (column == status + 1) {
            width += text_width(tree, "00000.00");
        } else {
            width += whole[column];
        }
    }
    if (wanted) {
        width += tree->verticalScrollBar()->sizeHint().width();
    }
    // The history's box is what stands beside the fields.
    return width + 2 * tree->frameWidth() + app::_margins_up_to(tree->parentWidget(), tree->parentWidget());
}

// The list of zones beside the zone's fields: a short zone name and a whole size; it asks for
// room for a longer name.
int zones_width(const QTreeWidget* tree, bool long_names)
{
    return text_width(tree, long_names ? "Лицевая сторона" : "Зона 10") + text_width(tree, "1000 x 1000 мм") +
           list_extras(tree);
}

} // namespace

QList<int> new_order::_history_widths(const QTreeWidget* tree, bool proposal_mode)
{
    QList<int> widths{text_width(tree, "UV-2026-0000"), text_width(tree, "00-00-0000"),
                      text_width(tree, "ожидает согласования"), text_width(tree, "000000.00")};
    if (proposal_mode) {
        widths.prepend(text_width(tree, "Заказ"));
    }
    return widths;
}

void new_order::_fit_parts(QWidget* editor, NewOrderWidgets& w, bool proposal_mode, QWidget* content,
                           QWidget* left, VerticalScrollArea* left_scroll, QWidget* right)
{
    auto* panel = qobject_cast<QScrollArea*>(content->parentWidget()->parentWidget());
    auto* fit = new app::ProposalPaneFit(editor, panel, w.pane, left_scroll, right, w.items_view,
                                         pane_ratio(proposal_mode));
    fit->set_left_most(left->fontMetrics().averageCharWidth() * LEFT_MOST_CHARS);
    w.pane_fit = fit;
    const auto left_width = [fit] { return fit->left_width(); };
    // The width inside a box of the left part, between its layout's margins.
    const auto inside = [fit, left](const QWidget* box) {
        return fit->left_width() - app::_margins_up_to(box, left);
    };
    const QList<QWidget*> watched{editor, left_scroll, right};

    QList<app::WrapRows*> wraps;
    QList<std::pair<app::FieldRows*, QWidget*>> field_rows;
    auto* document = static_cast<QGridLayout*>(w.document_box->layout());
    QWidget* customer_fields = w.find_customer_button->parentWidget();
    auto* customer = static_cast<QGridLayout*>(customer_fields->layout());
    auto* customer_box = static_cast<QGridLayout*>(w.customer_box->layout());
    QWidget* history_box = w.history_tree->parentWidget();
    const auto side = std::make_shared<app::BesideOrBelow*>(nullptr);
    // A whole phone number stays readable however the fields are arranged, and in the wider order
    // editor a usual name too.
    w.customer_phone_entry->setMinimumWidth(
        w.customer_phone_entry->fontMetrics().horizontalAdvance(QStringLiteral("+7 (912) 000-00-00")) + 14);
    if (!proposal_mode) {
        w.customer_name_entry->setMinimumWidth(w.customer_name_entry->fontMetrics().averageCharWidth() * 18);
    }
    std::function<int()> fields_least;
    std::function<int()> fields_wanted;
    if (proposal_mode) {
        wraps.append(new app::WrapRows(document, 0,
                                       {{cell(document, 0, 0, 2), cell(document, 0, 2, 2),
                                         cell(document, 0, 4, 2), cell(document, 0, 6, 2)},
                                        {cell(document, 1, 0, 2), cell(document, 1, 2, 6)}},
                                       left, left_width, watched));
        auto* rows = new app::WrapRows(
            customer, 0,
            {{cell(customer, 0, 0, 2), cell(customer, 0, 2, 2), cell(customer, 0, 4, 2),
              cell(customer, 0, 6, 2)},
             {cell(customer, 1, 0, 6), cell(customer, 1, 6, 2, 1, Qt::AlignBottom)}},
            left, [side, left_width] { return left_width() - (*side != nullptr ? (*side)->taken() : 0); },
            watched + QList<QWidget*>{history_box});
        wraps.append(rows);
        fields_least = [rows] { return std::max(rows->line_width(0, 2), rows->line_width(1, 2)); };
    } else {
        // The labels stand beside their fields in the order editor as long as they fit, and go
        // above them, as in the proposal editor, when they do not: each document row with
        // columns of its own, both rows with their labels the same way.
        QList<app::FieldRows*> document_rows;
        for (int row = 0; row < 2; ++row) {
            QWidget* line = grid_widget(document, row, 0);
            auto* line_grid = static_cast<QGridLayout*>(line->layout());
            const QList<app::FieldPair> pairs =
                row == 0 ? QList<app::FieldPair>{pair(line_grid, 0, 0), pair(line_grid, 0, 2),
                                                 pair(line_grid, 0, 4), pair(line_grid, 0, 6)}
                         : QList<app::FieldPair>{pair(line_grid, 0, 0), pair(line_grid, 0, 2),
                                                 pair(line_grid, 0, 4, 2)};
            document_rows.append(new app::FieldRows(
                line, line_grid, {pairs}, [inside, box = w.document_box] { return inside(box); }, watched));
            field_rows.append({document_rows.back(), w.document_box});
        }
        document_rows[0]->share_labels_with(document_rows[1]);
        document_rows[1]->share_labels_with(document_rows[0]);
        auto* rows = new app::FieldRows(
            customer_fields, customer,
            {{pair(customer, 0, 0), pair(customer, 0, 2), pair(customer, 0, 4), pair(customer, 0, 6)},
             {pair(customer, 1, 0, 3), app::FieldPair{nullptr, w.find_customer_button, 1}}},
            [side, inside, box = w.customer_box] {
                return *side != nullptr ? (*side)->flexible_width() : inside(box);
            },
            watched + QList<QWidget*>{history_box});
        field_rows.append({rows, w.customer_box});
        fields_least = [rows] { return rows->width_above(2); };
        fields_wanted = [rows] { return rows->width_beside(); };
    }
    // The history stands beside the customer's fields while they keep two fields a line (and
    // their labels beside them where the box is wide enough for that alone), and then shows as
    // many rows as the fields are high.
    *side = new app::BesideOrBelow(
        customer_box, 0, {customer_fields, fields_least, Qt::AlignTop, fields_wanted},
        {history_box, [tree = w.history_tree] { return history_width(tree, false); }, Qt::Alignment()},
        app::BesideOrBelow::Fixed::Second, [tree = w.history_tree] { return history_width(tree, true); },
        [inside, box = w.customer_box] { return inside(box); }, watched);
    // The discount line goes under the history then, beside the fields rather than below them.
    (*side)->set_on_arranged([tree = w.history_tree, rows_height = w.history_tree->minimumHeight(),
                              label = w.discount_label, customer, customer_box](bool beside) {
        if (beside) {
            tree->setMinimumHeight(rows_height);
            tree->setMaximumHeight(QWIDGETSIZE_MAX);
            tree->setSizePolicy(tree->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
            customer->removeWidget(label);
            customer_box->addWidget(label, 1, 1);
        } else {
            tree->setFixedHeight(rows_height);
            customer_box->removeWidget(label);
            customer->addWidget(label, 20, 0, 1, 8);
        }
    });

    auto* first_row = static_cast<QGridLayout*>(w.product_cost_field->parentWidget()->layout());
    wraps.append(
        new app::WrapRows(first_row, 0,
                          {{cell(first_row, 0, 0, 1), cell(first_row, 0, 1, 1), cell(first_row, 0, 2, 1)},
                           {cell(first_row, 0, 3, 2, 2), cell(first_row, 0, 4, 1)}},
                          left, left_width, watched));

    // The zone's fields beside the list of zones while they keep one line of fields.
    auto* zones = static_cast<QGridLayout*>(w.zones_box->layout());
    QWidget* zone_form = w.add_zone_button->parentWidget();
    auto* form = static_cast<QGridLayout*>(zone_form->layout());
    const auto zone_side = std::make_shared<app::BesideOrBelow*>(nullptr);
    auto* zone_fields = new app::WrapRows(
        form, 0,
        {{cell(form, 0, 0, 2), cell(form, 0, 2, 1), cell(form, 0, 3, 1),
          cell(form, 0, 4, 1, 1, Qt::AlignBottom), cell(form, 0, 5, 1, 1, Qt::AlignBottom),
          cell(form, 0, 6, 2, 1, Qt::AlignVCenter)}},
        left,
        [zone_side, left_width] {
            return left_width() - (*zone_side != nullptr ? (*zone_side)->taken() : 0);
        },
        watched + QList<QWidget*>{w.zones_tree});
    wraps.append(zone_fields);
    *zone_side = new app::BesideOrBelow(
        zones, 0, {w.zones_tree, [tree = w.zones_tree] { return zones_width(tree, false); }},
        // The list gives way for the fields and buttons to stand on one line, if they can.
        {zone_form,
         [zone_fields, tree = w.zones_tree, zone_side] {
             const int one_line = zone_fields->line_width(0, 6);
             const int room = *zone_side != nullptr ? (*zone_side)->room() : 0;
             return room >= zones_width(tree, false) + one_line ? one_line : zone_fields->line_width(0, 3);
         }},
        app::BesideOrBelow::Fixed::First, [tree = w.zones_tree] { return zones_width(tree, true); },
        [inside, box = w.zones_box] { return inside(box); }, watched);

    auto* parameters = static_cast<QGridLayout*>(w.quantity_entry->parentWidget()->parentWidget()->layout());
    wraps.append(
        new app::WrapRows(parameters, 0,
                          {{cell(parameters, 0, 0, 1), cell(parameters, 0, 1, 1), cell(parameters, 0, 2, 1),
                            cell(parameters, 0, 3, 1), cell(parameters, 0, 4, 1),
                            cell(parameters, 0, 5, 1, 0, Qt::AlignBottom)}},
                          left, left_width, watched));
    auto* adjustments = static_cast<QGridLayout*>(w.manual_discount_entry->parentWidget()->layout());
    QWidget* adjustments_box = w.manual_discount_entry->parentWidget();
    field_rows.append({new app::FieldRows(
                           adjustments_box, adjustments,
                           {{pair(adjustments, 0, 0), pair(adjustments, 0, 2), pair(adjustments, 0, 4, 2)}},
                           [inside, box = w.item_box] { return inside(box); }, watched),
                       w.item_box});

    auto* last_row = static_cast<QGridLayout*>(w.add_item_button->parentWidget()->layout());
    wraps.append(new app::WrapRows(last_row, 0,
                                   {{cell(last_row, 0, 0, 1), cell(last_row, 0, 1, 1, 2),
                                     cell(last_row, 0, 2, 1, 0, Qt::AlignRight | Qt::AlignBottom),
                                     cell(last_row, 0, 3, 1, 0, Qt::AlignRight | Qt::AlignBottom)}},
                                   left, left_width, watched));

    // What no row can give: the customer's history, the zones table.
    const QList<QWidget*> fixed{w.history_tree, w.zones_tree};
    fit->set_left_least([wraps, field_rows, fixed, left] {
        int width = 0;
        for (const app::WrapRows* wrap : wraps) {
            width = std::max(width, wrap->least_width());
        }
        for (const auto& [rows, parent] : field_rows) {
            width = std::max(width, rows->least_width() + app::_margins_up_to(parent, left));
        }
        for (const QWidget* widget : fixed) {
            if (widget->isVisibleTo(left)) {
                width = std::max(width, widget->minimumSizeHint().width() +
                                            app::_margins_up_to(widget->parentWidget(), left));
            }
        }
        return width;
    });

    if (!proposal_mode) {
        return;
    }
    auto* actions = static_cast<QGridLayout*>(w.save_button->parentWidget()->layout());
    new app::WrapRows(
        actions, 2,
        {{cell(actions, 2, 0, 1), cell(actions, 2, 1, 1)}, {cell(actions, 3, 0, 1), cell(actions, 3, 1, 1)}},
        right, [fit] { return fit->right_width(); }, watched);
}
