/*
 * Keeps a table's column widths in step with its viewport and its data, and derives a combo box's
 * minimum width from its items. The table part is a helper object on the view that refits on
 * viewport resizes, model resets, data changes and inserted rows. Each fit gives the kept columns
 * their text width first, scales the others into what remains, then trims any overrun. The helper
 * connects to the model while it is being built, so the view must already have one.
 */
#include "app/editor/fit_widths.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace app {

namespace {

class TextColumnsFitter : public QObject
{
public:
    TextColumnsFitter(QTableView* view, QList<int> preferred, QList<int> kept)
        : QObject(view), m_view(view), m_preferred(std::move(preferred)), m_kept(std::move(kept))
    {
        view->viewport()->installEventFilter(this);
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, &TextColumnsFitter::fit);
        connect(model, &QAbstractItemModel::dataChanged, this, &TextColumnsFitter::fit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TextColumnsFitter::fit);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Measures the heading and every row of the column, so the cost of a fit grows with the number
    // of rows times the number of kept columns.
    int needed_width(int column) const
    {
        const QHeaderView* header = m_view->horizontalHeader();
        const QAbstractItemModel* model = m_view->model();
        const int header_margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
        int width = header->fontMetrics().horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()) +
                    header_margin;
        const QFontMetrics cells = m_view->fontMetrics();
        // The cell's own margins on both sides, plus the focus frame.
        const int cell_margin = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 8;
        for (int row = 0; row < model->rowCount(); ++row) {
            width = std::max(width, cells.horizontalAdvance(model->index(row, column).data().toString()) + cell_margin);
        }
        return width;
    }

    void fit()
    {
        QHeaderView* header = m_view->horizontalHeader();
        int available = m_view->viewport()->width();
        for (const int column : std::as_const(m_kept)) {
            // A kept column never gets less than half its preferred width: with 90 preferred and
            // short texts it still takes 45. A column beyond the preferred list counts as 0 there,
            // so its text alone decides.
            const int width = std::max(needed_width(column), m_preferred.value(column) / 2);
            header->resizeSection(column, width);
            available -= width;
        }
        int preferred_total = 0;
        for (int column = 0; column < m_preferred.size(); ++column) {
            if (!m_kept.contains(column)) {
                preferred_total += m_preferred[column];
            }
        }
        // Columns are only ever shrunk, never stretched. With 400 pixels left for a preferred
        // total of 500 the scale is 0.8 and a column of 220 gets 176; with 800 left it stays at
        // 1.0. If the kept columns alone exceed the viewport, the negative rest becomes a scale of
        // 0.
        const double scale =
            preferred_total > 0 && available < preferred_total ? std::max(0.0, double(available) / preferred_total) : 1.0;
        QList<int> widths(std::min(static_cast<int>(m_preferred.size()), header->count()), 0);
        // What the kept columns have already taken; the loop adds the others to it.
        int total = m_view->viewport()->width() - available;
        for (int column = 0; column < widths.size(); ++column) {
            if (!m_kept.contains(column)) {
                widths[column] = std::max(16, static_cast<int>(m_preferred[column] * scale));
                total += widths[column];
            }
        }
        // The floors may still overrun the view: the widest text columns give the rest.
        for (int overrun = total - m_view->viewport()->width(); overrun > 0;) {
            int widest = -1;
            for (int column = 0; column < widths.size(); ++column) {
                if (!m_kept.contains(column) && (widest < 0 || widths[column] > widths[widest])) {
                    widest = column;
                }
            }
            // The loop ends here when no column can give any more, and the table then stays wider
            // than its view. Otherwise each pass either removes the whole overrun or brings one
            // more column down to 16.
            if (widest < 0 || widths[widest] <= 16) {
                break;
            }
            // Preferred widths of 200 and 20 with 110 pixels left scale to 100 and 10; the floor
            // lifts the 10 to 16, the sum is 116, and the wide column gives up 6 to end at 94.
            const int taken = std::min(overrun, widths[widest] - 16);
            widths[widest] -= taken;
            overrun -= taken;
        }
        for (int column = 0; column < widths.size(); ++column) {
            if (!m_kept.contains(column)) {
                header->resizeSection(column, widths[column]);
            }
        }
    }

    QTableView* m_view;
    QList<int> m_preferred;
    QList<int> m_kept;
};

} // namespace

void _fit_text_columns_around(QTableView* view, const QList<int>& preferred, const QList<int>& kept)
{
    // The view owns the helper as its QObject parent and deletes it with itself. Each call adds
    // another helper, so one call per view is enough.
    new TextColumnsFitter(view, preferred, kept);
}

int _combo_width_for_items(const QComboBox* combo)
{
    int text = 0;
    for (int index = 0; index < combo->count(); ++index) {
        text = std::max(text, combo->fontMetrics().horizontalAdvance(combo->itemText(index)));
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    // The style adds the frame, the arrow and the field's own margins around the text.
    const QSize size(text + 4, combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, size, combo).width();
}

void _fit_combo_to_items(QComboBox* combo)
{
    if (combo->count() > 0) {
        // This replaces the earlier minimum instead of only raising it, so refilling the box with
        // shorter items lets it become narrower. An empty box keeps the minimum it had.
        combo->setMinimumWidth(_combo_width_for_items(combo));
    }
}

} // namespace app
