#pragma once

#include "store/sql_values.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace app {

// A read-only table over store rows: one row per record, one column per key. Subclasses say
// what a cell shows; the model keeps its own copy of the rows (implicitly shared), since a view
// may still ask for them while the screen that filled it is being destroyed.
class RowsTableModel : public QAbstractTableModel
{
public:
    RowsTableModel(QStringList keys, QStringList headings, QObject* parent = nullptr);

    void set_rows(const QList<database::Row>& rows);
    void set_headings(const QStringList& headings);
    const QList<database::Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    // The value of one cell for one role; `row_index` is the row's position in the view.
    virtual QVariant cell(const database::Row& row, const QString& key, int row_index, int role) const = 0;

private:
    QStringList m_keys;
    QStringList m_headings;
    QList<database::Row> m_rows;
};

// Text of a row's value; an absent or NULL value is empty text.
QString _row_text(const database::Row& row, const QString& key);

} // namespace app
