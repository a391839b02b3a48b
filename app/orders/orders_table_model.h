#pragma once

#include "store/sql_values.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The rows of the orders list as shown: one order per row, the columns of ORDER_LIST_COLUMNS,
// the row colour from its tag.
class OrdersTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The row's colour tag ("overdue", "ready", ...; empty for none).
    static constexpr int TAG_ROLE = Qt::UserRole + 1;

    explicit OrdersTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void set_rows(QList<database::Row> rows);
    void clear();
    const database::Row& row_at(int row) const { return m_rows.at(row); }
    void set_headings(const QStringList& headings);
    const QStringList& headings() const { return m_headings; }

private:
    QList<database::Row> m_rows;
    QStringList m_tags;
    QStringList m_headings;
};
