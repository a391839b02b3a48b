#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QGridLayout;
class QWidget;

namespace app {

// One label with its field; `pairs` is how many label-and-field places the field takes. A field
// without a label (a button) takes its places whole.
struct FieldPair
{
    QWidget* label = nullptr;
    QWidget* field = nullptr;
    int pairs = 1;
};

// The fields of a grid in rows of label-and-field pairs: labels beside their fields (two grid
// columns per pair) while the room allows it, each label above its field (the pair's two columns
// shared) when it does not, and then as many pairs a line as the room holds. Widgets only move
// within the grid, so Tab order and state stay; each line takes two grid rows.
class FieldRows : public QObject
{
public:
    // `available` gives the width the grid's box may take; `watched` are the widgets whose
    // resizing may change it.
    FieldRows(QWidget* box, QGridLayout* grid, QList<QList<FieldPair>> rows, std::function<int()> available,
              const QList<QWidget*>& watched);

    bool labels_above() const { return m_above; }
    // The narrowest the box can be with the labels beside their fields.
    int width_beside() const;
    // The narrowest the box can be with each label above its field, one pair a line.
    int least_width() const;
    // The narrowest the box can be with each label above its field, `per_line` pairs a line.
    int width_above(int per_line) const;
    // How many pairs a line has (all of a row's while the labels are beside).
    int pairs_per_line() const { return m_per_line; }
    // Chooses the arrangement for the present width.
    void update();
    // Rows of the same box in grids of their own: the labels go above in all of them when one
    // of them needs it, so that the box keeps one look.
    void share_labels_with(const FieldRows* partner) { m_partners.append(partner); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool needs_above() const;
    struct Placed
    {
        int index = 0;  // in its row
        int places = 1; // pair places it takes on its line
    };
    // The lines of a row with the labels above, `per_line` pair places a line.
    QList<QList<Placed>> lines_of(int row, int per_line) const;
    int outer_margins() const;
    void arrange(bool above, int per_line);

    QWidget* m_box;
    QGridLayout* m_grid;
    QList<QList<FieldPair>> m_rows;
    std::function<int()> m_available;
    QList<const FieldRows*> m_partners;
    bool m_above = false;
    int m_per_line = 0;
};

} // namespace app
