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
    // The style's margins on both sides and a little air: a heading is drawn whole with that.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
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

int _sample_width(const QTableView* view, const QString& sample)
{
    const int cell_margin =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    return view->fontMetrics().horizontalAdvance(sample) + cell_margin;
}

class TextColumnsFitter : public QObject
{
public:
    TextColumnsFitter(QTableView* view, QList<int> preferred, QList<int> kept, QHash<int, QString> samples)
        : QObject(view), m_view(view), m_viewport(view->viewport()), m_preferred(std::move(preferred)),
          m_kept(std::move(kept)), m_samples(std::move(samples))
    {
        setObjectName(QStringLiteral("text_columns_fitter"));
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

    // The table's width when the kept columns show their texts whole and the others their
    // headings, or also their samples.
    int width_for(bool samples) const
    {
        int width = 0;
        for (int column = 0; column < column_count(); ++column) {
            if (m_kept.contains(column)) {
                width += samples ? std::max(kept_width(column), sample_width(column)) : kept_width(column);
            } else {
                width += samples ? std::max(floor_width(column), sample_width(column)) : floor_width(column);
            }
        }
        const QScrollBar* bar = m_view->verticalScrollBar();
        const bool bar_shown =
            m_view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
            (m_view->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && bar->maximum() > 0);
        return width + (bar_shown ? bar->sizeHint().width() : 0) + 2 * m_view->frameWidth();
    }

private:
    int column_count() const { return std::min<int>(m_preferred.size(), m_view->model()->columnCount()); }
    int kept_width(int column) const { return _cell_width(m_view, column); }
    int floor_width(int column) const
    {
        return std::min(_heading_width(m_view, column), m_preferred.value(column));
    }
    int sample_width(int column) const
    {
        return m_samples.contains(column) ? _sample_width(m_view, m_samples.value(column)) : 0;
    }

    // Raises the listed columns towards their targets with what the room has left, in proportion
    // to what each lacks; returns the room left.
    static int raise(QList<int>& widths, const QList<int>& targets, const QList<int>& columns, int room)
    {
        int lacking = 0;
        for (const int column : columns) {
            lacking += std::max(0, targets[column] - widths[column]);
        }
        if (lacking <= 0 || room <= 0) {
            return room;
        }
        const double share = std::min(1.0, double(room) / lacking);
        for (const int column : columns) {
            const int added = static_cast<int>(std::max(0, targets[column] - widths[column]) * share);
            widths[column] += added;
            room -= added;
        }
        return room;
    }

    void fit()
    {
        QHeaderView* header = m_view->horizontalHeader();
        const int count = std::min(column_count(), header->count());
        int available = m_view->viewport()->width();
        QList<int> widths(count, 0);
        QList<int> texts;
        for (int column = 0; column < count; ++column) {
            if (m_kept.contains(column)) {
                widths[column] = kept_width(column);
                available -= widths[column];
            } else {
                texts.append(column);
            }
        }
        // Each text column keeps its heading readable while the room allows; then the columns
        // with a sample (a work's name) get room for it; then every text column for its rows.
        int floors = 0;
        for (const int column : std::as_const(texts)) {
            floors += floor_width(column);
        }
        const double floor_scale =
            floors > available ? std::max(0.0, double(available) / std::max(1, floors)) : 1.0;
        int room = available;
        QList<int> samples(count, 0);
        QList<int> contents(count, 0);
        QList<int> sampled;
        for (const int column : std::as_const(texts)) {
            widths[column] = std::max(MIN_TEXT_COLUMN, static_cast<int>(floor_width(column) * floor_scale));
            room -= widths[column];
            samples[column] = sample_width(column);
            if (samples[column] > 0) {
                sampled.append(column);
            }
        }
        for (const int column : std::as_const(texts)) {
            contents[column] = std::max(_cell_width(m_view, column), samples[column]);
        }
        room = raise(widths, samples, sampled, room);
        room = raise(widths, contents, texts, room);
        if (room > 0 && !sampled.isEmpty()) {
            // The room beyond every text goes to the name, not to a gap after the last column.
            widths[sampled.first()] += room;
        }
        // The floors may still overrun the view: the widest text columns give the rest.
        int total = m_view->viewport()->width() - available;
        for (const int column : std::as_const(texts)) {
            total += widths[column];
        }
        for (int overrun = total - m_view->viewport()->width(); overrun > 0;) {
            int widest = -1;
            for (const int column : std::as_const(texts)) {
                if (widest < 0 || widths[column] > widths[widest]) {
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
        for (int column = 0; column < count; ++column) {
            if (header->sectionSize(column) != widths[column]) {
                header->resizeSection(column, widths[column]);
            }
        }
    }

    QTableView* m_view;
    QObject* m_viewport; // compared only, never dereferenced after construction
    QList<int> m_preferred;
    QList<int> m_kept;
    QHash<int, QString> m_samples;
};

const TextColumnsFitter* fitter_of(const QTableView* view)
{
    return static_cast<const TextColumnsFitter*>(
        view->findChild<QObject*>(QStringLiteral("text_columns_fitter"), Qt::FindDirectChildrenOnly));
}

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

void _fit_text_columns_around(QTableView* view, const QList<int>& preferred, const QList<int>& kept,
                              const QHash<int, QString>& samples)
{
    new TextColumnsFitter(view, preferred, kept, samples);
}

int _table_width_for_headings(const QTableView* view)
{
    const TextColumnsFitter* fitter = fitter_of(view);
    return fitter != nullptr ? fitter->width_for(false) : view->sizeHint().width();
}

int _table_width_for_samples(const QTableView* view)
{
    const TextColumnsFitter* fitter = fitter_of(view);
    return fitter != nullptr ? fitter->width_for(true) : view->sizeHint().width();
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
