#include "app/widgets/wrap_rows.h"

#include <QEvent>
#include <QGridLayout>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

int horizontal(const QMargins& margins)
{
    return margins.left() + margins.right();
}

} // namespace

int _margins_up_to(const QWidget* widget, const QWidget* ancestor)
{
    int margins = 0;
    for (const QWidget* level = widget; level != nullptr; level = level->parentWidget()) {
        margins += horizontal(level->contentsMargins());
        if (level->layout() != nullptr) {
            margins += horizontal(level->layout()->contentsMargins());
        }
        if (level == ancestor) {
            break;
        }
    }
    return margins;
}

int _least_layout_width(const QWidget* widget)
{
    if (widget->minimumWidth() > 0) {
        return widget->minimumWidth();
    }
    if (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ShrinkFlag) {
        return widget->minimumSizeHint().width();
    }
    return std::max(widget->sizeHint().width(), widget->minimumSizeHint().width());
}

WrapRows::WrapRows(QGridLayout* grid, int first_row, QList<QList<WrapCell>> rows, QWidget* root,
                   std::function<int()> available, const QList<QWidget*>& watched)
    : QObject(grid->parentWidget()), m_grid(grid), m_box(grid->parentWidget()), m_root(root),
      m_first_row(first_row), m_rows(std::move(rows)), m_available(std::move(available))
{
    m_box->installEventFilter(this);
    for (QWidget* widget : watched) {
        widget->installEventFilter(this);
    }
    int columns = 0;
    for (const QList<WrapCell>& row : std::as_const(m_rows)) {
        for (const WrapCell& cell : row) {
            if (cell.widget->sizePolicy().retainSizeWhenHidden()) {
                m_keeps_place.insert(cell.widget);
            }
        }
        m_per_line.append(static_cast<int>(row.size()));
        int spans = 0;
        for (const WrapCell& cell : row) {
            spans += cell.span;
        }
        columns = std::max(columns, spans);
    }
    // Fields that stop at their widest leave the rest of a wide row empty at its end.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), first_row, columns);
    arrange();
}

QList<WrapCell> WrapRows::shown(int row) const
{
    // A hidden field that keeps its space holds its place, so that the fields after it stay put.
    QList<WrapCell> cells;
    for (const WrapCell& cell : m_rows[row]) {
        if (!cell.widget->isHidden() || m_keeps_place.contains(cell.widget)) {
            cells.append(cell);
        }
    }
    return cells;
}

QList<WrapCell> WrapRows::placed(int row, int per_line) const
{
    // A hidden field keeps its place on a line beside others, not a line of its own.
    QList<WrapCell> cells = shown(row);
    const int step = std::max(1, per_line);
    while (!cells.isEmpty()) {
        const qsizetype last_line = (cells.size() - 1) / step * step;
        bool all_hidden = true;
        for (qsizetype index = last_line; index < cells.size(); ++index) {
            all_hidden = all_hidden && cells[index].widget->isHidden();
        }
        if (!all_hidden) {
            break;
        }
        cells.resize(last_line);
    }
    return cells;
}

int WrapRows::needed_width(const QList<WrapCell>& cells, int per_line) const
{
    // The grid gives a spanning field's least width to its columns alike; a column needs the
    // most any of its lines asks of it.
    QList<int> columns;
    for (int start = 0; start < cells.size(); start += per_line) {
        int column = 0;
        for (int index = start; index < std::min<int>(start + per_line, cells.size()); ++index) {
            const WrapCell& cell = cells[index];
            const int share = (_least_layout_width(cell.widget) + cell.span - 1) / cell.span;
            for (int spanned = column; spanned < column + cell.span; ++spanned) {
                if (spanned >= columns.size()) {
                    columns.append(0);
                }
                columns[spanned] = std::max(columns[spanned], share);
            }
            column += cell.span;
        }
    }
    int width = 0;
    for (const int column : std::as_const(columns)) {
        width += column;
    }
    return width +
           std::max(0, m_grid->horizontalSpacing()) * std::max(0, static_cast<int>(columns.size()) - 1);
}

int WrapRows::inset() const
{
    return _margins_up_to(m_box, m_root);
}

int WrapRows::least_width() const
{
    int width = 0;
    for (int row = 0; row < m_rows.size(); ++row) {
        width = std::max(width, needed_width(shown(row), 1));
    }
    return width + inset();
}

int WrapRows::line_width(int row, int per_line) const
{
    return needed_width(shown(row), std::max(1, per_line));
}

void WrapRows::update()
{
    if (!m_root->isVisible()) {
        return;
    }
    const int room = m_available() - inset();
    QList<int> per_line;
    for (int row = 0; row < m_rows.size(); ++row) {
        const QList<WrapCell> cells = shown(row);
        // The fewest lines that hold the row; one field a line when even that is too wide.
        int count = std::max(1, static_cast<int>(cells.size()));
        for (int lines = 1; lines <= cells.size(); ++lines) {
            const int candidate = (static_cast<int>(cells.size()) + lines - 1) / lines;
            if (needed_width(cells, candidate) <= room) {
                count = candidate;
                break;
            }
            count = candidate;
        }
        per_line.append(count);
    }
    QList<int> placed_counts;
    for (int row = 0; row < m_rows.size(); ++row) {
        placed_counts.append(static_cast<int>(placed(row, per_line[row]).size()));
    }
    // Unchanged room and fields keep the arrangement, checked below, as it is.
    if (room == m_room && per_line == m_estimated && placed_counts == m_estimated_placed) {
        return;
    }
    m_room = room;
    m_estimated = per_line;
    m_estimated_placed = placed_counts;
    if (per_line != m_per_line || placed_counts != m_placed) {
        m_per_line = per_line;
        arrange();
    }
    // Qt's own least width of the arrangement has the last word: the estimate above shares a
    // spanning field's width alike among its columns, Qt does not always.
    const int margins = horizontal(m_grid->contentsMargins());
    while (m_grid->minimumSize().width() - margins > room) {
        int widest = -1;
        for (int row = 0; row < m_rows.size(); ++row) {
            if (m_per_line[row] > 1 &&
                (widest < 0 || line_width(row, m_per_line[row]) > line_width(widest, m_per_line[widest]))) {
                widest = row;
            }
        }
        if (widest < 0) {
            break;
        }
        --m_per_line[widest];
        arrange();
    }
}

bool WrapRows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched != m_box && type == QEvent::Resize) ||
        (watched == m_box && (type == QEvent::LayoutRequest || type == QEvent::Show))) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

void WrapRows::arrange()
{
    m_placed.clear();
    for (const QList<WrapCell>& row : std::as_const(m_rows)) {
        for (const WrapCell& cell : row) {
            m_grid->removeWidget(cell.widget);
        }
    }
    QList<int> weights;
    int line = m_first_row;
    for (int row = 0; row < m_rows.size(); ++row) {
        const int per_line = std::max(1, m_per_line[row]);
        const QList<WrapCell> cells = placed(row, per_line);
        m_placed.append(static_cast<int>(cells.size()));
        for (int start = 0; start < cells.size(); start += per_line, ++line) {
            int column = 0;
            for (int index = start; index < std::min<int>(start + per_line, cells.size()); ++index) {
                const WrapCell& cell = cells[index];
                m_grid->addWidget(cell.widget, line, column, 1, cell.span, cell.alignment);
                for (int spanned = column; spanned < column + cell.span; ++spanned) {
                    if (spanned >= weights.size()) {
                        weights.append(0);
                    }
                    weights[spanned] = std::max(weights[spanned], cell.weight);
                }
                column += cell.span;
            }
        }
        // Hidden fields stay in the grid, out of the way, so that they show where they belong
        // once the arrangement follows.
        for (const WrapCell& cell : m_rows[row]) {
            const bool in_place = std::any_of(cells.cbegin(), cells.cend(), [&cell](const WrapCell& other) {
                return other.widget == cell.widget;
            });
            if (m_keeps_place.contains(cell.widget) &&
                cell.widget->sizePolicy().retainSizeWhenHidden() != in_place) {
                QSizePolicy policy = cell.widget->sizePolicy();
                policy.setRetainSizeWhenHidden(in_place);
                cell.widget->setSizePolicy(policy);
            }
            if (!in_place) {
                m_grid->addWidget(cell.widget, line, 0, 1, cell.span);
            }
        }
        if (cells.isEmpty()) {
            ++line;
        }
    }
    // Columns no shown field takes give no room; setting an unchanged stretch would ask for
    // another layout pass.
    for (int column = 0; column < std::max<int>(weights.size(), m_grid->columnCount()); ++column) {
        const int weight = weights.value(column, 0);
        if (m_grid->columnStretch(column) != weight) {
            m_grid->setColumnStretch(column, weight);
        }
    }
}

} // namespace app
