#include "app/widgets/fit_widths.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

#include <algorithm>

namespace app {

namespace {

constexpr int MIN_TEXT_COLUMN = 16;

int _heading_width(const QTableView* view, int column)
{
    const QHeaderView* header = view->horizontalHeader();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    return header->fontMetrics().horizontalAdvance(
               view->model()->headerData(column, Qt::Horizontal).toString()) +
           margin;
}

// The width that shows the column's heading and every row's text whole.
int _cell_width(const QTableView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    int width = _heading_width(view, column);
    const QFontMetrics cells = view->fontMetrics();
    // The cell's own margins on both sides, plus the focus frame.
    const int cell_margin =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    for (int row = 0; row < model->rowCount(); ++row) {
        width = std::max(width,
                         cells.horizontalAdvance(model->index(row, column).data().toString()) + cell_margin);
    }
    return width;
}

class TextColumnsFitter : public QObject
{
public:
    TextColumnsFitter(QTableView* view, QList<int> preferred, QList<int> kept)
        : QObject(view), m_view(view), m_viewport(view->viewport()), m_preferred(std::move(preferred)),
          m_kept(std::move(kept))
    {
        m_viewport->installEventFilter(this);
        view->installEventFilter(this);
        // The style's least section width is wider than a text column squeezed to make room.
        view->horizontalHeader()->setMinimumSectionSize(MIN_TEXT_COLUMN);
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, &TextColumnsFitter::fit);
        connect(model, &QAbstractItemModel::dataChanged, this, &TextColumnsFitter::fit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TextColumnsFitter::fit);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A stored viewport: while the view is being destroyed it can no longer be asked for one.
        if ((event->type() == QEvent::Resize && watched == m_viewport) ||
            (event->type() == QEvent::FontChange && watched == m_view)) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int heading_width(int column) const { return _heading_width(m_view, column); }
    int needed_width(int column) const { return _cell_width(m_view, column); }

    void fit()
    {
        QHeaderView* header = m_view->horizontalHeader();
        int available = m_view->viewport()->width();
        for (const int column : std::as_const(m_kept)) {
            const int width = std::max(needed_width(column), m_preferred.value(column) / 2);
            header->resizeSection(column, width);
            available -= width;
        }
        // Each text column keeps its heading readable while the room allows; what is left is shared
        // in proportion to the preferred widths beyond that.
        QList<int> widths(std::min(static_cast<int>(m_preferred.size()), header->count()), 0);
        int floors = 0;
        int beyond = 0;
        for (int column = 0; column < widths.size(); ++column) {
            if (!m_kept.contains(column)) {
                widths[column] = std::min(heading_width(column), m_preferred[column]);
                floors += widths[column];
                beyond += std::max(0, m_preferred[column] - widths[column]);
            }
        }
        const double floor_scale =
            floors > available ? std::max(0.0, double(available) / std::max(1, floors)) : 1.0;
        const int spare = std::max(0, available - floors);
        const double beyond_scale = beyond > 0 ? std::min(1.0, double(spare) / beyond) : 0.0;
        int total = m_view->viewport()->width() - available;
        for (int column = 0; column < widths.size(); ++column) {
            if (!m_kept.contains(column)) {
                const int extra =
                    static_cast<int>(std::max(0, m_preferred[column] - widths[column]) * beyond_scale);
                widths[column] =
                    std::max(MIN_TEXT_COLUMN, static_cast<int>(widths[column] * floor_scale) + extra);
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
            if (widest < 0 || widths[widest] <= MIN_TEXT_COLUMN) {
                break;
            }
            const int taken = std::min(overrun, widths[widest] - MIN_TEXT_COLUMN);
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
    QObject* m_viewport; // compared only, never dereferenced after construction
    QList<int> m_preferred;
    QList<int> m_kept;
};

// Keeps a combo box at least as wide as its current text, through changes of text and font.
class CurrentTextWidth : public QObject
{
public:
    explicit CurrentTextWidth(QComboBox* combo) : QObject(combo), m_combo(combo)
    {
        setObjectName(QStringLiteral("current_text_width"));
        combo->installEventFilter(this);
        connect(combo, &QComboBox::currentTextChanged, this, &CurrentTextWidth::fit);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A change of text comes through currentTextChanged; fonts and styles change the measure.
        const QEvent::Type type = event->type();
        if (watched == m_combo && (type == QEvent::FontChange || type == QEvent::StyleChange)) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

    void fit()
    {
        const int width = _combo_width_for_text(m_combo, m_combo->currentText());
        if (width != m_combo->minimumWidth()) {
            m_combo->setMinimumWidth(width);
        }
    }

private:
    QComboBox* m_combo;
};

} // namespace

void _fit_text_columns_around(QTableView* view, const QList<int>& preferred, const QList<int>& kept)
{
    new TextColumnsFitter(view, preferred, kept);
}

int _width_for_whole_headings(const QTableView* view, const QList<int>& preferred, const QList<int>& kept)
{
    int width = 0;
    for (int column = 0; column < std::min<int>(preferred.size(), view->model()->columnCount()); ++column) {
        width += kept.contains(column) ? std::max(_cell_width(view, column), preferred[column] / 2)
                                       : std::min(_heading_width(view, column), preferred[column]);
    }
    return width + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth();
}

int _combo_width_for_text(const QComboBox* combo, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const int text_width = combo->fontMetrics().horizontalAdvance(text);
    // The style adds the frame, the arrow and the field's own margins around the text; some styles
    // add less than their text field then takes away, so the field is measured too.
    const QSize size(text_width + 4, combo->fontMetrics().height());
    int width = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, size, combo).width();
    option.rect = QRect(0, 0, width, std::max(combo->height(), size.height() + 8));
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return width + std::max(0, text_width - field.width());
}

int _combo_width_for_items(const QComboBox* combo)
{
    int width = 0;
    for (int index = 0; index < combo->count(); ++index) {
        width = std::max(width, _combo_width_for_text(combo, combo->itemText(index)));
    }
    return width;
}

void _fit_combo_to_items(QComboBox* combo)
{
    // Qt's own measure of the longest item becomes the preferred width; the least width is
    // the current text's, kept up to date here.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumContentsLength(0);
    if (combo->findChild<QObject*>(QStringLiteral("current_text_width"), Qt::FindDirectChildrenOnly) ==
        nullptr) {
        new CurrentTextWidth(combo);
    } else {
        combo->setMinimumWidth(_combo_width_for_text(combo, combo->currentText()));
    }
}

} // namespace app
