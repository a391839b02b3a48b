// The lines the editor adds to its built layout: the item's live price under the item form, the
// zones resized by a mockup under the items table, the remainder after a prepayment under the total;
// and Enter in the zone form.
#include "app/editor/new_order_frame.h"
#include "app/editor/new_order_widgets_p.h"
#include "app/widgets/number_input.h"
#include "pricing/pricing_engine.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using namespace pricing_engine;

namespace {

// The box layout holding the widget, searched through the nested layouts; its place in index.
QBoxLayout* box_holding(QLayout* layout, const QWidget* widget, int& index)
{
    for (int position = 0; position < layout->count(); ++position) {
        QLayoutItem* item = layout->itemAt(position);
        if (item->widget() == widget) {
            index = position;
            return qobject_cast<QBoxLayout*>(layout);
        }
        if (QLayout* inner = item->layout()) {
            if (QBoxLayout* found = box_holding(inner, widget, index)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The line goes right under its neighbour, whatever layout the neighbour sits in.
QLabel* add_line_under(QWidget* neighbour, const char* name, const QString& style)
{
    QWidget* parent = neighbour->parentWidget();
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setStyleSheet(style);
    line->setWordWrap(true);
    // A long line wraps in the width it gets; it never widens its part of the editor.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    int index = -1;
    QBoxLayout* box = parent->layout() != nullptr ? box_holding(parent->layout(), neighbour, index) : nullptr;
    if (box != nullptr) {
        box->insertWidget(index + 1, line);
    } else if (parent->layout() != nullptr) {
        parent->layout()->addWidget(line);
    }
    return line;
}

} // namespace

void new_order::_add_form_lines(NewOrderWidgets& w, bool proposal_mode)
{
    w.item_price_label = add_line_under(w.item_box, "item_price_label", "font-weight: bold;");
    w.zone_resize_label =
        add_line_under(w.items_view, "zone_resize_label", "color: #92400e; font-weight: bold;");
    w.zone_resize_label->setVisible(false);
    if (!proposal_mode) {
        w.remainder_label = add_line_under(w.total_label, "remainder_label", "font-weight: bold;");
        w.remainder_label->setVisible(false);
    }
    w.item_price_timer = new QTimer(w.item_box);
    w.item_price_timer->setSingleShot(true);
    w.item_price_timer->setInterval(0);
}

void new_order::_show_item_price(const NewOrderWidgets& w, const NewOrderState& s,
                                 const std::optional<ItemRecord>& item, const QString& error)
{
    w.item_price_label->setText(
        item ? QStringLiteral("Цена позиции: %1 руб.").arg(_money_text(calculate_item(*item, s.prices).total))
             : error);
}

void new_order::_show_remainder(const NewOrderWidgets& w, const NewOrderState& s)
{
    if (w.remainder_label == nullptr) {
        return;
    }
    const std::optional<double> prepayment = app::_parse_number_input(w.prepayment_entry->text());
    const bool shown = prepayment && *prepayment > 0;
    // As every amount: an overpaid order owes 0.00, not a negative sum.
    w.remainder_label->setText(
        shown ? QStringLiteral("Остаток: %1 руб.").arg(_money_text(_money(s.shown_total - *prepayment)))
              : QString());
    w.remainder_label->setVisible(shown);
}

void new_order::_clear_previous_document_notes(const NewOrderWidgets& w)
{
    // They describe the last customer's product; the other fields are the shop's usual choices.
    w.material_note_entry->clear();
    w.item_comment_entry->clear();
    w.zone_resize_label->clear();
    w.zone_resize_label->setVisible(false);
}

void NewOrderFrame::_connect_item_form_lines()
{
    new_order::_add_form_lines(*m_ui, m_state->proposal_mode);
    // Pricing waits until a change and whatever it sets off (a work's print type, its zones) are done.
    QTimer* timer = m_ui->item_price_timer;
    const auto schedule = [timer] { timer->start(); };
    for (QLineEdit* entry : m_ui->item_box->findChildren<QLineEdit*>()) {
        connect(entry, &QLineEdit::textChanged, timer, schedule);
    }
    for (QComboBox* combo : m_ui->item_box->findChildren<QComboBox*>()) {
        connect(combo, &QComboBox::currentTextChanged, timer, schedule);
    }
    for (QCheckBox* check : m_ui->item_box->findChildren<QCheckBox*>()) {
        connect(check, &QCheckBox::toggled, timer, schedule);
    }
    const QAbstractItemModel* zones = m_ui->zones_tree->model();
    connect(zones, &QAbstractItemModel::rowsInserted, timer, schedule);
    connect(zones, &QAbstractItemModel::rowsRemoved, timer, schedule);
    connect(zones, &QAbstractItemModel::modelReset, timer, schedule);
    connect(timer, &QTimer::timeout, this, [this] {
        QString error;
        const std::optional<ItemRecord> item = _collect_item(&error);
        new_order::_show_item_price(*m_ui, *m_state, item, error);
    });
    timer->start();

    if (m_ui->prepayment_entry != nullptr) {
        connect(m_ui->prepayment_entry, &QLineEdit::textChanged, this,
                [this] { new_order::_show_remainder(*m_ui, *m_state); });
    }
    for (QLineEdit* entry : {m_ui->zone_name_entry, m_ui->zone_width_entry, m_ui->zone_height_entry}) {
        connect(entry, &QLineEdit::returnPressed, this, &NewOrderFrame::add_or_update_zone);
    }
}
