#pragma once

#include <QList>
#include <QObject>
#include <QSet>

#include <functional>

class QGridLayout;
class QWidget;

namespace app {

// The width a layout gives a widget at the least (Qt's own rule: a set minimum width wins).
int _least_layout_width(const QWidget* widget);
// The side margins of the widget, of its ancestors up to `ancestor` and of their layouts: what
// lies between the ancestor's edges and the widget's layout.
int _margins_up_to(const QWidget* widget, const QWidget* ancestor);

// One field (a label above its entry, a button) of a row; `span` is how many grid columns it
// takes, `weight` its share of the room beyond the least widths.
struct WrapCell
{
    QWidget* widget = nullptr;
    int span = 1;
    int weight = 1;
    Qt::Alignment alignment = {};
};

// Rows of fields in a grid that break into two or more lines, each as full as the room allows,
// when a row's least width is more than the room. Widgets only move within the grid, so Tab
// order and state stay; hidden fields take no place unless their size policy keeps their space
// (then they keep it on a line beside other fields, not on a line of their own).
class WrapRows : public QObject
{
public:
    // The rows start at grid row `first_row`. `available` gives the width of `root` (an ancestor
    // of the grid's widget) to fit in; the margins between the two are taken off here.
    // `watched` are the widgets whose resizing may change that width.
    WrapRows(QGridLayout* grid, int first_row, QList<QList<WrapCell>> rows, QWidget* root,
             std::function<int()> available, const QList<QWidget*>& watched);

    // How many fields each row has on one line.
    QList<int> per_line() const { return m_per_line; }
    // The width of `root` that holds the rows with one field a line.
    int least_width() const;
    // The width the grid's fields need (without margins) with the row's fields `per_line` a line.
    int line_width(int row, int per_line) const;
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<WrapCell> shown(int row) const;
    // The shown fields of the row that take a place with `per_line` fields a line.
    QList<WrapCell> placed(int row, int per_line) const;
    int needed_width(const QList<WrapCell>& cells, int per_line) const;
    int inset() const;
    void arrange();

    QGridLayout* m_grid;
    QWidget* m_box;
    QWidget* m_root;
    int m_first_row;
    QList<QList<WrapCell>> m_rows;
    std::function<int()> m_available;
    QList<int> m_per_line;
    QList<int> m_placed;
    // The room and the estimated fields a line the arrangement was last checked for.
    int m_room = -1;
    QList<int> m_estimated;
    QList<int> m_estimated_placed;
    // The fields whose space stays while they are hidden, where they have a place.
    QSet<const QWidget*> m_keeps_place;
};

} // namespace app
