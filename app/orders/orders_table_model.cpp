#include "app/orders/orders_table_model.h"

#include "app/form_values.h"
#include "app/orders/orders_list_rules.h"

#include <QBrush>
#include <QColor>

#include <utility>

namespace {

QVariant background_of(const QString& tag)
{
    if (tag == "cancelled") {
        return QBrush(QColor("#eeeeee"));
    }
    if (tag == "ready") {
        return QBrush(QColor("#dff3df"));
    }
    if (tag == "approval") {
        return QBrush(QColor("#e5efff"));
    }
    if (tag == "overdue") {
        return QBrush(QColor("#ffe1e1"));
    }
    if (tag == "today") {
        return QBrush(QColor("#fff3c4"));
    }
    return {};
}

QVariant foreground_of(const QString& tag)
{
    if (tag == "cancelled") {
        return QBrush(QColor("#777777"));
    }
    if (tag == "issued") {
        return QBrush(QColor("#6b7280"));
    }
    return {};
}

bool is_amount_column(const QString& key)
{
    return key == "total" || key == "prepayment";
}

QString cell_text(const database::Row& row, const QString& key)
{
    if (key == "number") {
        return row.value("order_number").toString();
    }
    if (key == "date") {
        return app::_format_date_for_display(row.value("order_date"));
    }
    if (key == "due") {
        return app::_format_date_for_display(row.value("due_date"));
    }
    if (key == "customer") {
        return row.value("customer_name").toString();
    }
    if (is_amount_column(key)) {
        return QString::number(row.value(key).toDouble(), 'f', 2);
    }
    return row.value(key).toString();
}

} // namespace

OrdersTableModel::OrdersTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int OrdersTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int OrdersTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(app::ORDER_LIST_COLUMNS.size());
}

QVariant OrdersTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() ||
        index.column() >= app::ORDER_LIST_COLUMNS.size()) {
        return {};
    }
    const QString& key = app::ORDER_LIST_COLUMNS.at(index.column());
    const QString& tag = m_tags.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cell_text(m_rows.at(index.row()), key);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) |
                                   (is_amount_column(key) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        return background_of(tag);
    case Qt::ForegroundRole:
        return foreground_of(tag);
    case TAG_ROLE:
        return tag;
    default:
        return {};
    }
}

QVariant OrdersTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        return m_headings.at(section);
    }
    if (role == Qt::TextAlignmentRole) {
        const bool amount = is_amount_column(app::ORDER_LIST_COLUMNS.value(section));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) |
                                   (amount ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

void OrdersTableModel::set_rows(QList<database::Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_tags.clear();
    m_tags.reserve(m_rows.size());
    for (const database::Row& row : m_rows) {
        m_tags.append(app::_order_row_tag(row));
    }
    endResetModel();
}

void OrdersTableModel::clear()
{
    set_rows({});
}

void OrdersTableModel::set_headings(const QStringList& headings)
{
    m_headings = headings;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_headings.size()) - 1);
}
