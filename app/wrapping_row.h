#pragma once

#include <QObject>

class QGridLayout;
class QWidget;

namespace app {

// Two parts of one row of a box: side by side while the box has room for both at their least
// widths, the second part under the first when it has not. The room is measured from the scroll
// area around the box, so a box held wide by its own row still wraps in a narrow window. Widgets
// only move within the grid, so Tab order and state stay.
class WrappingRow : public QObject
{
public:
    // `grid` is the box's layout; the parts are placed into it here.
    WrappingRow(QWidget* box, QGridLayout* grid, QWidget* first, QWidget* second);

    bool wrapped() const { return m_wrapped; }
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int available_width() const;
    void arrange(bool wrapped);

    QWidget* m_box;
    QGridLayout* m_grid;
    QWidget* m_first;
    QWidget* m_second;
    QWidget* m_viewport = nullptr;
    bool m_wrapped = false;
};

} // namespace app
