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
// shared) when it does not. Widgets only move within the grid, so Tab order and state stay.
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
    // Chooses the arrangement for the present width.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange(bool above);

    QWidget* m_box;
    QGridLayout* m_grid;
    QList<QList<FieldPair>> m_rows;
    std::function<int()> m_available;
    bool m_above = false;
};

} // namespace app
