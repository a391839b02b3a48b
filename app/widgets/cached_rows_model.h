#pragma once

#include "app/widgets/list_columns.h"
#include "app/widgets/list_headings.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace app {

// The shape of a cell's text: the text with its digits 1-9 as 0 (see CachedRowsModel).
inline quint64 _text_shape(const QString& text)
{
    quint64 shape = 14695981039346656037ULL;
    for (const QChar character : text) {
        const char16_t code = character >= u'1' && character <= u'9' ? u'0' : character.unicode();
        shape = (shape ^ code) * 1099511628211ULL;
    }
    return shape;
}

// The text shape of every read row, by column.
using RowShapes = QHash<int, std::vector<quint64>>;

// A cell's or heading's alignment: vertically centred, on the right (amounts) or the left.
inline QVariant _cell_alignment(bool right)
{
    return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter) | (right ? Qt::AlignRight : Qt::AlignLeft));
}

// The background of a row without a colour of its own: white and a light grey-blue by turns.
inline QVariant _striped_background(int position)
{
    static const QBrush even(QColor("#ffffff"));
    static const QBrush odd(QColor("#f7f9fb"));
    return position % 2 == 0 ? even : odd;
}

// A read-only table over a list screen's cached rows. The rows are shared with the screen's cache
// (a view may still ask for them while the screen that filled it is being destroyed), and a list of
// positions in them says which rows show, in which order, so filtering and sorting copy no row.
template <typename Entry> class CachedRowsModel : public QAbstractTableModel
{
public:
    using Rows = std::shared_ptr<const QList<Entry>>;

    // The columns' headings, as given, until set_headings.
    explicit CachedRowsModel(ListColumns columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_columns(static_cast<int>(columns.size())),
          m_headings(_list_headings(columns))
    {
    }

    // `shapes`, when given, are those of the new rows made elsewhere (each column's text shapes,
    // as the cells' texts give them).
    void set_rows(Rows rows, QList<int> shown, RowShapes shapes = {})
    {
        beginResetModel();
        // The shapes belong to the rows read: a new filter or order keeps them, a new read not.
        if (rows != m_rows) {
            m_shapes = std::move(shapes);
        }
        m_rows = std::move(rows);
        m_shown = m_rows ? std::move(shown) : QList<int>();
        m_samples.clear();
        _rows_changed();
        endResetModel();
    }
    void clear() { set_rows({}, {}); }
    // The screen changed the read row at index in place (the rows are shared): its shapes are made
    // again; set_rows follows as usual.
    void row_changed(qsizetype index)
    {
        for (auto column = m_shapes.begin(); column != m_shapes.end(); ++column) {
            if (index >= 0 && size_t(index) < column.value().size()) {
                column.value()[size_t(index)] = shape_of(index, column.key());
            }
        }
    }
    void set_headings(const QStringList& headings)
    {
        m_headings = headings;
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    }
    const QStringList& headings() const { return m_headings; }
    // The entry shown in the view's row.
    const Entry& entry_at(int row) const { return (*m_rows)[m_shown.at(row)]; }
    const QList<int>& shown() const { return m_shown; }
    // Copies of the shown entries, in the view's order.
    QList<Entry> shown_entries() const
    {
        QList<Entry> entries;
        entries.reserve(m_shown.size());
        for (const int index : m_shown) {
            entries.append((*m_rows)[index]);
        }
        return entries;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= m_shown.size() || index.column() >= m_columns) {
            return {};
        }
        return cell(entry_at(index.row()), index.column(), index.row(), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_columns) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        if (role == Qt::DisplayRole) {
            return m_headings.value(section);
        }
        if (role == Qt::TextAlignmentRole) {
            return _cell_alignment(heading_right_aligned(section));
        }
        if (role == COLUMN_TEXT_SAMPLES_ROLE) {
            return text_samples(section);
        }
        return {};
    }

protected:
    // The value of one cell for one role; `position` is the row's place in the view (-1 when the
    // text alone is wanted).
    virtual QVariant cell(const Entry& entry, int column, int position, int role) const = 0;
    // Whether the column's heading stands on the right, as an amount column's may.
    virtual bool heading_right_aligned(int column) const
    {
        Q_UNUSED(column);
        return false;
    }
    // Called inside the reset, after new rows arrived.
    virtual void _rows_changed() {}

private:
    // One text of each shape (the text with its digits as 0): digits are equally wide in the
    // fonts of a desktop, so texts of one shape are, and the widest text is among these. Kept
    // until the rows change, since the column fitter asks on every heading change.
    QStringList text_samples(int column) const
    {
        auto found = m_samples.constFind(column);
        if (found != m_samples.cend()) {
            return found.value();
        }
        const std::vector<quint64>& shapes = row_shapes(column);
        // Walked in the order the rows were read, not as sorted: a sorted walk jumps across the
        // whole cache and costs more than the measuring.
        std::vector<bool> is_shown(shapes.size());
        for (const int index : m_shown) {
            is_shown[static_cast<size_t>(index)] = true;
        }
        QHash<quint64, QString> by_shape;
        for (size_t index = 0; index < shapes.size(); ++index) {
            if (is_shown[index] && !by_shape.contains(shapes[index])) {
                by_shape.insert(shapes[index],
                                cell((*m_rows)[qsizetype(index)], column, -1, Qt::DisplayRole).toString());
            }
        }
        return m_samples.insert(column, by_shape.values()).value();
    }

    // The shape of every read row's text in the column, made once per read: filtering and sorting
    // ask again with other rows shown, and making the texts is what costs.
    const std::vector<quint64>& row_shapes(int column) const
    {
        auto found = m_shapes.find(column);
        if (found != m_shapes.end()) {
            return found.value();
        }
        std::vector<quint64> shapes(static_cast<size_t>(m_rows ? m_rows->size() : 0));
        for (size_t index = 0; index < shapes.size(); ++index) {
            shapes[index] = shape_of(qsizetype(index), column);
        }
        return m_shapes.insert(column, std::move(shapes)).value();
    }

    quint64 shape_of(qsizetype index, int column) const
    {
        return _text_shape(cell((*m_rows)[index], column, -1, Qt::DisplayRole).toString());
    }

    int m_columns = 0;
    mutable QHash<int, QStringList> m_samples;
    mutable RowShapes m_shapes;
    QStringList m_headings;
    Rows m_rows;
    QList<int> m_shown;
};

} // namespace app
