/*
 * Arranges labels and fields in a grid and rearranges them when the room changes. Events caught by
 * the filter lead to update, which compares the widths the arrangements would need with
 * m_available, settles on labels beside or above and on the pairs per line, and calls arrange only
 * if that differs from m_above and m_per_line. With the labels above, lines_of splits the rows
 * into lines both for measuring in width_above and for placing in arrange, so the width tested is
 * that of the layout then built.
 */
#include "app/widgets/field_rows.h"

#include "app/widgets/wrap_rows.h"

#include <QEvent>
#include <QGridLayout>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

// The widest row sets the count for the whole grid, two columns to a pair: rows of 3 and 2 pairs
// give 6.
int column_count(const QList<QList<FieldPair>>& rows)
{
    int pairs = 0;
    for (const QList<FieldPair>& row : rows) {
        int in_row = 0;
        for (const FieldPair& pair : row) {
            in_row += pair.pairs;
        }
        pairs = std::max(pairs, in_row);
    }
    return 2 * pairs;
}

} // namespace

FieldRows::FieldRows(QWidget* box, QGridLayout* grid, QList<QList<FieldPair>> rows,
                     std::function<int()> available, const QList<QWidget*>& watched)
    : QObject(box), m_box(box), m_grid(grid), m_rows(std::move(rows)), m_available(std::move(available))
{
    box->installEventFilter(this);
    for (QWidget* widget : watched) {
        widget->installEventFilter(this);
    }
    // Fields that stop at their widest leave the rest of a wide row empty at its end.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                  column_count(m_rows));
    // Places the widgets at once with the labels beside; update does nothing until the box is
    // visible, so the first fitting choice comes with its Show event.
    arrange(false, column_count(m_rows) / 2);
}

int FieldRows::outer_margins() const
{
    const QMargins grid_margins = m_grid->contentsMargins();
    const QMargins box_margins = m_box->contentsMargins();
    return grid_margins.left() + grid_margins.right() + box_margins.left() + box_margins.right();
}

// Expects per_line of at least 1, since width_above divides by the places given out here. A row
// without fields still yields one empty line.
QList<QList<FieldRows::Placed>> FieldRows::lines_of(int row, int per_line) const
{
    // Each line as full as per_line allows; a wide field (a comment) gives up places, down to
    // one, rather than leave the field after it (a button) a line of its own.
    QList<QList<Placed>> lines(1);
    int used = 0;
    for (int index = 0; index < m_rows[row].size(); ++index) {
        const int pairs = std::max(1, m_rows[row][index].pairs);
        // The line is full, so the nearest earlier field with more than one place gives up one.
        // With two places a line, a comment of 2 pairs shrinks to 1 and the button after it fits
        // beside it; with one place a line nothing can shrink and a new line starts.
        if (used >= per_line) {
            for (auto placed = lines.back().rbegin(); placed != lines.back().rend(); ++placed) {
                if (placed->places > 1) {
                    --placed->places;
                    --used;
                    break;
                }
            }
        }
        if (used >= per_line) {
            lines.append(QList<Placed>());
            used = 0;
        }
        // A wide field is cut to what is left of the line and never carried over to the next.
        const int places = std::min(pairs, per_line - used);
        lines.back().append({index, places});
        used += places;
    }
    return lines;
}

int FieldRows::width_above(int per_line) const
{
    // A pair above takes two grid columns; a column of pairs needs the most any line asks of it.
    QList<int> places;
    for (int row = 0; row < m_rows.size(); ++row) {
        for (const QList<Placed>& line : lines_of(row, per_line)) {
            int place = 0;
            for (const Placed& placed : line) {
                const FieldPair& pair = m_rows[row][placed.index];
                // Label and field are stacked, so the wider of the two counts.
                const int own = std::max(pair.label != nullptr ? _least_layout_width(pair.label) : 0,
                                         _least_layout_width(pair.field));
                // Rounded up so that the places together are not too narrow: 101 over 2 places
                // asks 51 of each.
                const int share = (own + placed.places - 1) / placed.places;
                for (int spanned = place; spanned < place + placed.places; ++spanned) {
                    if (spanned >= places.size()) {
                        places.append(0);
                    }
                    places[spanned] = std::max(places[spanned], share);
                }
                place += placed.places;
            }
        }
    }
    int width = 0;
    for (const int place : std::as_const(places)) {
        width += place;
    }
    // The grid may report a negative spacing, which counts as 0. Two places are four grid columns
    // with three gaps: 51 + 51 and a spacing of 6 make 120 before the margins.
    const int spacing = std::max(0, m_grid->horizontalSpacing());
    return width + spacing * std::max(0, 2 * static_cast<int>(places.size()) - 1) + outer_margins();
}

int FieldRows::least_width() const
{
    return width_above(1);
}

// Does not look at m_above, so partners can ask at any time, even before this grid has been
// rearranged. An exact fit keeps the labels beside.
bool FieldRows::needs_above() const
{
    return width_beside() > m_available();
}

int FieldRows::width_beside() const
{
    QList<int> columns(column_count(m_rows), 0);
    for (const QList<FieldPair>& row : m_rows) {
        int column = 0;
        for (const FieldPair& pair : row) {
            if (pair.label != nullptr) {
                columns[column] = std::max(columns[column], _least_layout_width(pair.label));
            }
            // A field of several pairs spreads over several columns and is left out of the sum;
            // its label still counts.
            if (pair.pairs == 1) {
                columns[column + 1] = std::max(columns[column + 1], _least_layout_width(pair.field));
            }
            column += 2 * pair.pairs;
        }
    }
    int width = 0;
    for (const int column : std::as_const(columns)) {
        width += column;
    }
    return width + std::max(0, m_grid->horizontalSpacing()) * (static_cast<int>(columns.size()) - 1) +
           outer_margins();
}

void FieldRows::update()
{
    if (!m_box->isVisible()) {
        return;
    }
    const int room = m_available();
    const int all = column_count(m_rows) / 2;
    // A partner's need moves this grid's labels too. The link works one way, so for both grids to
    // follow each other each must be given the other.
    const bool above =
        needs_above() || std::any_of(m_partners.cbegin(), m_partners.cend(),
                                     [](const FieldRows* partner) { return partner->needs_above(); });
    int per_line = all;
    // Takes the most pairs that fit and stops at one even if that is still too wide.
    while (above && per_line > 1 && width_above(per_line) > room) {
        --per_line;
    }
    // As many lines as that takes, as evenly filled as they can be.
    int most = 0;
    for (const QList<FieldPair>& row : std::as_const(m_rows)) {
        most = std::max(most, static_cast<int>(row.size()));
    }
    // Counts fields, not places: 5 fields at up to 4 a line need 2 lines, so per_line becomes 3
    // and they stand 3 and 2 instead of 4 and 1. The result is never above the per_line that
    // fitted.
    if (above && most > per_line) {
        const int lines = (most + per_line - 1) / per_line;
        per_line = (most + lines - 1) / lines;
    }
    // Moving widgets makes the layout post a LayoutRequest, which comes back here through the
    // filter; without this test the two could keep setting each other off.
    if (above != m_above || per_line != m_per_line) {
        arrange(above, per_line);
    }
}

bool FieldRows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The box's own Resize is ignored, as the room is measured from outside it. Its LayoutRequest
    // tells that the contents may need another width, and Show makes up for updates skipped while
    // hidden.
    if ((watched != m_box && type == QEvent::Resize) ||
        (watched == m_box && (type == QEvent::LayoutRequest || type == QEvent::Show))) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

void FieldRows::arrange(bool above, int per_line)
{
    m_above = above;
    m_per_line = per_line;
    // All labels and fields leave the grid before the first is placed again; the constructor's
    // spacer stays in the column after the pairs.
    for (const QList<FieldPair>& row : std::as_const(m_rows)) {
        for (const FieldPair& pair : row) {
            if (pair.label != nullptr) {
                m_grid->removeWidget(pair.label);
            }
            m_grid->removeWidget(pair.field);
        }
    }
    const int columns = column_count(m_rows);
    for (int column = 0; column < columns; ++column) {
        // Beside: the labels keep their text's width and the fields share the rest; above: each
        // pair's two columns share alike, and the columns no line uses take nothing.
        const bool used = !above || column < 2 * per_line;
        // For three pairs, beside gives the stretches 0 1 0 1 0 1, and above with two a line gives
        // 1 1 1 1 0 0.
        m_grid->setColumnStretch(column, used && (above || column % 2 == 1) ? 1 : 0);
    }
    int line = 0;
    for (int index = 0; index < m_rows.size(); ++index) {
        if (!above) {
            int column = 0;
            for (const FieldPair& pair : std::as_const(m_rows[index])) {
                const int span = 2 * pair.pairs;
                if (pair.label == nullptr) {
                    // A button without a label takes the whole place, level with the fields.
                    m_grid->addWidget(pair.field, index, column, 1, span);
                } else {
                    m_grid->addWidget(pair.label, index, column, Qt::AlignLeft | Qt::AlignVCenter);
                    // The label takes one column and the field the rest: a field of 2 pairs spans
                    // 3.
                    m_grid->addWidget(pair.field, index, column + 1, 1, span - 1);
                }
                column += span;
            }
            continue;
        }
        for (const QList<Placed>& placed_line : lines_of(index, per_line)) {
            int column = 0;
            for (const Placed& placed : placed_line) {
                const FieldPair& pair = m_rows[index][placed.index];
                const int span = 2 * placed.places;
                if (pair.label != nullptr) {
                    m_grid->addWidget(pair.label, 2 * line, column, 1, span, Qt::AlignLeft | Qt::AlignBottom);
                }
                // The field keeps to the lower grid row even without a label, so a button stands
                // level with the fields of its line.
                m_grid->addWidget(pair.field, 2 * line + 1, column, 1, span);
                column += span;
            }
            ++line;
        }
    }
}

} // namespace app
