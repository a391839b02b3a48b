/*
 * Maps a view's row and column numbers to a stored row and a key, then leaves the value for each
 * role to the subclass's cell(). Keys fix the column count; headings only label the columns and
 * can be replaced without touching the rows.
 */
#include "app/rows_table_model.h"

namespace app {

RowsTableModel::RowsTableModel(QStringList keys, QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), m_keys(std::move(keys)), m_headings(std::move(headings))
{
}

void RowsTableModel::set_rows(const QList<database::Row>& rows)
{
    // The reset makes views drop their indexes, and with them selection and current row, so
    // callers must restore those themselves.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void RowsTableModel::set_headings(const QStringList& headings)
{
    m_headings = headings;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int RowsTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children; a non-zero count under a valid parent would make this a tree.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
}

QVariant RowsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_keys.size()) {
        return {};
    }
    return cell(m_rows.at(index.row()), m_keys.at(index.column()), index.row(), role);
}

QVariant RowsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // value() yields an empty heading when there are fewer headings than keys.
        return m_headings.value(section);
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString _row_text(const database::Row& row, const QString& key)
{
    const QVariant value = row.value(key);
    return value.isNull() ? QString() : value.toString();
}

} // namespace app
