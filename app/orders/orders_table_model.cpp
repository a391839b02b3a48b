/*
 * Gives the orders list its cell texts, alignment and tag colours. text_of is the common source of
 * the texts: cell() shows what it returns and shapes_of takes shapes from the same strings, so
 * shapes made ahead on another thread fit what is shown. _rows_changed fixes the day by which
 * cell() then works out the tag of a row.
 */
#include "app/orders/orders_table_model.h"

#include "app/documents/order_status_colours.h"
#include "base/clock.h"

#include <QBrush>
#include <QColor>

#include <iterator>

namespace {

QVariant background_of(const QString& tag)
{
    // An invalid colour becomes an empty variant, which leaves the view its own background; a
    // brush made of it would count as a colour to paint.
    const QColor colour = app::_order_tag_background(tag);
    return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
}

QVariant foreground_of(const QString& tag)
{
    const QColor colour = app::_order_tag_foreground(tag);
    return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
}

// PREPAYMENT is the last enumerator, 7, so the table must hold 8 columns; a column added on one
// side alone stops the build.
static_assert(std::size(OrdersTableModel::COLUMNS) == OrdersTableModel::PREPAYMENT + 1);

bool is_amount_column(int column)
{
    return column == OrdersTableModel::TOTAL || column == OrdersTableModel::PREPAYMENT;
}

} // namespace

QString OrdersTableModel::text_of(const app::OrderListEntry& entry, int column)
{
    const database::OrderListRow& row = entry.row;
    switch (column) {
    case NUMBER:
        return row.order_number;
    case DATE:
        return row.order_date;
    case DUE:
        return row.due_date;
    case STATUS:
        return row.status;
    case CUSTOMER:
        return row.customer_name;
    case PHONE:
        return row.phone;
    case TOTAL:
        return entry.total_shown;
    case PREPAYMENT:
        return entry.prepayment_shown;
    default:
        return {};
    }
}

app::RowShapes OrdersTableModel::shapes_of(const QList<app::OrderListEntry>& entries)
{
    app::RowShapes shapes;
    // Columns outside, entries inside: each vector holds one shape per entry in list order, so
    // index 3 is the fourth order.
    for (int column = 0; column < static_cast<int>(app::ORDER_LIST_COLUMNS.size()); ++column) {
        std::vector<quint64> column_shapes;
        column_shapes.reserve(static_cast<size_t>(entries.size()));
        for (const app::OrderListEntry& entry : entries) {
            column_shapes.push_back(app::_text_shape(text_of(entry, column)));
        }
        shapes.insert(column, std::move(column_shapes));
    }
    return shapes;
}

OrdersTableModel::OrdersTableModel(QObject* parent) : CachedRowsModel(COLUMNS, parent) {}

void OrdersTableModel::_rows_changed()
{
    m_today = app_clock::today();
}

bool OrdersTableModel::heading_right_aligned(int column) const
{
    return is_amount_column(column);
}

QVariant OrdersTableModel::cell(const app::OrderListEntry& entry, int column, int position, int role) const
{
    Q_UNUSED(position);
    switch (role) {
    case Qt::DisplayRole:
        return text_of(entry, column);
    case Qt::TextAlignmentRole:
        return app::_cell_alignment(is_amount_column(column));
    case Qt::BackgroundRole:
        return background_of(app::_order_entry_tag(entry, m_today));
    case Qt::ForegroundRole:
        return foreground_of(app::_order_entry_tag(entry, m_today));
    case TAG_ROLE:
        return app::_order_entry_tag(entry, m_today);
    default:
        return {};
    }
}
