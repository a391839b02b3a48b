/*
 * Switches the widgets of a grid between two arrangements by comparing the width the labels need
 * beside their fields with the width m_available() reports. The constructor starts with the labels
 * beside; later, resizes of the watched widgets and layout requests or shows of the box go through
 * eventFilter() to update(). It rearranges only when the answer differs from m_above, which keeps
 * the layout request that a rearrangement can cause from starting another one.
 */
#include "app/editor/field_rows.h"

#include <QEvent>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

// The width a layout gives a widget at the least (Qt's own rule: a set minimum width wins).
int least_width(const QWidget* widget)
{
    if (widget->minimumWidth() > 0) {
        return widget->minimumWidth();
    }
    if (widget->sizePolicy().horizontalPolicy() & QSizePolicy::ShrinkFlag) {
        return widget->minimumSizeHint().width();
    }
    return std::max(widget->sizeHint().width(), widget->minimumSizeHint().width());
}

// The row with the most places decides: a row of two single fields and one field of two places has
// 1 + 1 + 2 = 4 pairs, so the grid gets 8 columns.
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

FieldRows::FieldRows(QWidget* box, QGridLayout* grid, QList<QList<FieldPair>> rows, std::function<int()> available,
                     const QList<QWidget*>& watched)
    : QObject(box), m_box(box), m_grid(grid), m_rows(std::move(rows)), m_available(std::move(available))
{
    box->installEventFilter(this);
    for (QWidget* widget : watched) {
        widget->installEventFilter(this);
    }
    arrange(false);
}

// Works from size hints and minimum widths, not from present geometry, so the result does not
// depend on which arrangement is in force. Each column counts its widest entry: labels of 60 and
// 80 over one another with fields of 120 and 100 need 80 + 120 = 200, before spacing and margins.
int FieldRows::width_beside() const
{
    QList<int> columns(column_count(m_rows), 0);
    for (const QList<FieldPair>& row : m_rows) {
        int column = 0;
        for (const FieldPair& pair : row) {
            if (pair.label != nullptr) {
                columns[column] = std::max(columns[column], least_width(pair.label));
            }
            // A field over several pairs is left out, because no single column has to hold its
            // width.
            if (pair.pairs == 1) {
                columns[column + 1] = std::max(columns[column + 1], least_width(pair.field));
            }
            column += 2 * pair.pairs;
        }
    }
    int width = 0;
    for (const int column : std::as_const(columns)) {
        width += column;
    }
    const QMargins grid_margins = m_grid->contentsMargins();
    const QMargins box_margins = m_box->contentsMargins();
    // There is one gap fewer than there are columns: 8 columns with a spacing of 6 add 42. The
    // spacing can be reported as negative when none is set, and then counts as zero.
    return width + std::max(0, m_grid->horizontalSpacing()) * (static_cast<int>(columns.size()) - 1) +
           grid_margins.left() + grid_margins.right() + box_margins.left() + box_margins.right();
}

void FieldRows::update()
{
    // A hidden box is not measured; its Show event brings the check back.
    if (!m_box->isVisible()) {
        return;
    }
    const bool above = width_beside() > m_available();
    if (above != m_above) {
        arrange(above);
    }
}

bool FieldRows::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The box's own Resize is not acted on. It answers to LayoutRequest, which follows a change in
    // a child's size hint, and to Show.
    if ((watched != m_box && type == QEvent::Resize) ||
        (watched == m_box && (type == QEvent::LayoutRequest || type == QEvent::Show))) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

void FieldRows::arrange(bool above)
{
    m_above = above;
    // All widgets leave the grid before the first is placed again, so no cell keeps an item from
    // the former arrangement. removeWidget() takes a widget out of the layout only; its parent
    // stays the same.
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
        // pair's two columns share alike.
        m_grid->setColumnStretch(column, above || column % 2 == 1 ? 1 : 0);
    }
    // With labels above, each row of pairs takes two grid rows: row 1 puts its labels in grid row
    // 2 and its fields in grid row 3. Beside, it takes grid row 1 alone, and a field of two pairs
    // spans 4 - 1 = 3 columns after its label.
    for (int index = 0; index < m_rows.size(); ++index) {
        int column = 0;
        for (const FieldPair& pair : std::as_const(m_rows[index])) {
            const int span = 2 * pair.pairs;
            if (pair.label == nullptr) {
                // A button without a label takes the whole place, level with the fields.
                m_grid->addWidget(pair.field, above ? 2 * index + 1 : index, column, 1, span);
            } else if (above) {
                m_grid->addWidget(pair.label, 2 * index, column, 1, span, Qt::AlignLeft | Qt::AlignBottom);
                m_grid->addWidget(pair.field, 2 * index + 1, column, 1, span);
            } else {
                m_grid->addWidget(pair.label, index, column, Qt::AlignLeft | Qt::AlignVCenter);
                m_grid->addWidget(pair.field, index, column + 1, 1, span - 1);
            }
            column += span;
        }
    }
}

} // namespace app
