#include "app/widgets/list_columns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace app {

namespace {

constexpr int SAMPLED_ROWS = 300;
// A text column squeezed to make room for the amounts shows at least its first letters.
constexpr int LEAST_TEXT_COLUMN = 24;

class ListColumnFitter : public QObject
{
public:
    ListColumnFitter(QTreeView* view, QList<int> widths, QList<int> amount_columns, int stretch_column,
                     QHash<int, QStringList> whole_texts, QList<int> whole_rows)
        : QObject(view), m_view(view), m_viewport(view->viewport()), m_widths(std::move(widths)),
          m_amounts(std::move(amount_columns)), m_stretch(stretch_column),
          m_whole_texts(std::move(whole_texts)), m_whole_rows(std::move(whole_rows))
    {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setMinimumSectionSize(std::min(header->minimumSectionSize(), LEAST_TEXT_COLUMN));
        view->setTextElideMode(Qt::ElideRight);
        m_viewport->installEventFilter(this);
        view->installEventFilter(this);
        // Queued: while the model signals, the header has not caught up with the new rows yet.
        if (QAbstractItemModel* model = view->model(); model != nullptr) {
            connect(model, &QAbstractItemModel::modelReset, this, &ListColumnFitter::schedule);
            connect(model, &QAbstractItemModel::layoutChanged, this, &ListColumnFitter::schedule);
            connect(model, &QAbstractItemModel::rowsInserted, this, &ListColumnFitter::schedule);
            connect(model, &QAbstractItemModel::dataChanged, this, &ListColumnFitter::schedule);
            connect(model, &QAbstractItemModel::headerDataChanged, this, &ListColumnFitter::schedule);
        }
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport is compared as a stored pointer: while the view is being destroyed its
        // children still send events, and the view can no longer be asked for its viewport.
        if ((event->type() == QEvent::Resize && watched == m_viewport) ||
            (event->type() == QEvent::FontChange && watched == m_view)) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void schedule()
    {
        if (!m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                fit();
            });
        }
    }

    int heading_width(int column) const
    {
        const QString title = m_view->model()->headerData(column, Qt::Horizontal).toString();
        return m_view->header()->fontMetrics().horizontalAdvance(title) + LIST_CELL_PADDING;
    }

    // The given width, widened to show the column's whole texts in the view's current font.
    int wanted_width(int column) const
    {
        int wanted = m_widths[column];
        if (m_whole_rows.contains(column)) {
            wanted = std::max(wanted, _list_column_content_width(m_view, column));
        }
        for (const QString& text : m_whole_texts.value(column)) {
            wanted = std::max(wanted, m_view->fontMetrics().horizontalAdvance(text) + LIST_CELL_PADDING);
        }
        return wanted;
    }

    void fit()
    {
        QHeaderView* header = m_view->header();
        const int count = std::min(static_cast<int>(m_widths.size()), header->count());
        if (m_view->model() == nullptr || header->count() != m_view->model()->columnCount()) {
            return;
        }
        QList<int> sizes(count);
        QList<int> floors(count);
        QList<int> shown(count);
        int fixed = 0;
        for (int column = 0; column < count; ++column) {
            if (m_amounts.contains(column)) {
                floors[column] = _list_column_content_width(m_view, column);
                sizes[column] = std::max(m_widths[column], floors[column]);
                fixed += floors[column];
            } else {
                floors[column] = std::min(heading_width(column), m_widths[column]);
                sizes[column] = wanted_width(column);
                shown[column] = std::clamp(sampled_content_width(column), floors[column], sizes[column]);
            }
        }
        int wanted = 0;
        for (const int size : std::as_const(sizes)) {
            wanted += size;
        }
        const int available = m_view->viewport()->width();
        if (available > 1 && wanted > available) {
            give_way(sizes, floors, shown, available - fixed);
            // Even the headings may be more than a narrow pane holds: the widest text columns then
            // give the rest, so that the amounts stay in sight.
            int overrun = -available;
            for (const int size : std::as_const(sizes)) {
                overrun += size;
            }
            while (overrun > 0) {
                int widest = -1;
                for (int column = 0; column < count; ++column) {
                    if (!m_amounts.contains(column) && (widest < 0 || sizes[column] > sizes[widest])) {
                        widest = column;
                    }
                }
                if (widest < 0 || sizes[widest] <= LEAST_TEXT_COLUMN) {
                    break;
                }
                const int taken = std::min(overrun, sizes[widest] - LEAST_TEXT_COLUMN);
                sizes[widest] -= taken;
                overrun -= taken;
            }
        } else if (available > wanted && m_stretch >= 0 && m_stretch < count) {
            sizes[m_stretch] += available - wanted;
        }
        for (int column = 0; column < count; ++column) {
            if (header->sectionSize(column) != sizes[column]) {
                header->resizeSection(column, sizes[column]);
            }
        }
    }

    // Amounts drop to what they need and the text columns share the rest: first the room their
    // rows do not use (an empty note column), then, when even the texts do not fit, the texts
    // themselves down to the headings. Giving way in proportion alone would elide a phone while
    // an empty column beside it keeps hundreds of pixels.
    void give_way(QList<int>& sizes, const QList<int>& floors, const QList<int>& shown, int room) const
    {
        int wanted_total = 0;
        int shown_total = 0;
        int floor_total = 0;
        for (int column = 0; column < sizes.size(); ++column) {
            if (!m_amounts.contains(column)) {
                wanted_total += sizes[column];
                shown_total += shown[column];
                floor_total += floors[column];
            }
        }
        for (int column = 0; column < sizes.size(); ++column) {
            if (m_amounts.contains(column)) {
                sizes[column] = floors[column];
            } else if (room >= shown_total) {
                const double share = wanted_total > shown_total
                                         ? double(room - shown_total) / (wanted_total - shown_total)
                                         : 0.0;
                sizes[column] = shown[column] + static_cast<int>((sizes[column] - shown[column]) * share);
            } else {
                const double share =
                    shown_total > floor_total
                        ? std::max(0.0, double(room - floor_total) / (shown_total - floor_total))
                        : 0.0;
                sizes[column] = floors[column] + static_cast<int>((shown[column] - floors[column]) * share);
            }
        }
    }

    // The width the column's texts need, measured on the first rows only: enough to tell a full
    // column from an empty one without walking a list of thousands on every resize.
    int sampled_content_width(int column) const
    {
        int rows = SAMPLED_ROWS;
        return sampled_rows_width(QModelIndex(), column, m_view->rootIsDecorated() ? 1 : 0, rows) +
               LIST_CELL_PADDING;
    }

    int sampled_rows_width(const QModelIndex& parent, int column, int depth, int& rows) const
    {
        const QAbstractItemModel* model = m_view->model();
        const int indent = column == 0 ? depth * m_view->indentation() : 0;
        int widest = 0;
        for (int row = 0; row < model->rowCount(parent) && rows > 0; ++row, --rows) {
            const QModelIndex index = model->index(row, column, parent);
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics =
                font.isValid() ? QFontMetrics(font.value<QFont>()) : m_view->fontMetrics();
            widest =
                std::max(widest, indent + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()));
            const QModelIndex first = model->index(row, 0, parent);
            if (model->hasChildren(first)) {
                widest = std::max(widest, sampled_rows_width(first, column, depth + 1, rows));
            }
        }
        return widest;
    }

    QTreeView* m_view;
    QObject* m_viewport; // compared only, never dereferenced after construction
    QList<int> m_widths;
    QList<int> m_amounts;
    int m_stretch;
    QHash<int, QStringList> m_whole_texts;
    QList<int> m_whole_rows;
    bool m_pending = false;
};

int rows_content_width(const QTreeView* view, const QModelIndex& parent, int column,
                       const QFontMetrics& metrics)
{
    const QAbstractItemModel* model = view->model();
    int widest = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, column, parent);
        widest = std::max(widest, metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()));
        const QModelIndex first = model->index(row, 0, parent);
        if (model->hasChildren(first)) {
            widest = std::max(widest, rows_content_width(view, first, column, metrics));
        }
    }
    return widest;
}

} // namespace

void _fit_list_columns(QTreeView* view, const QList<int>& widths, const QList<int>& amount_columns,
                       int stretch_column, const QHash<int, QStringList>& whole_texts,
                       const QList<int>& whole_rows)
{
    new ListColumnFitter(view, widths, amount_columns, stretch_column, whole_texts, whole_rows);
}

void _fit_list_columns(QTreeView* view, ListColumns columns, int stretch_column,
                       const QHash<int, QStringList>& whole_texts, const QList<int>& whole_rows)
{
    QList<int> widths;
    QList<int> amounts;
    for (size_t index = 0; index < columns.size(); ++index) {
        widths.append(columns[index].width);
        if (columns[index].amount) {
            amounts.append(static_cast<int>(index));
        }
    }
    _fit_list_columns(view, widths, amounts, stretch_column, whole_texts, whole_rows);
}

int _list_column_content_width(const QTreeView* view, int column)
{
    if (view->model() == nullptr) {
        return 0;
    }
    const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
    const int heading = view->header()->fontMetrics().horizontalAdvance(title);
    // Bold rows (folders) are wider than the view's own font measures.
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QVariant samples = view->model()->headerData(column, Qt::Horizontal, COLUMN_TEXT_SAMPLES_ROLE);
    int rows = 0;
    if (samples.isValid()) {
        for (const QString& text : samples.toStringList()) {
            rows = std::max(rows, metrics.horizontalAdvance(text));
        }
    } else {
        rows = rows_content_width(view, QModelIndex(), column, metrics);
    }
    return std::max(heading, rows) + LIST_CELL_PADDING;
}

} // namespace app
