#pragma once

#include <QList>
#include <QObject>
#include <QSize>

#include <functional>

class QGridLayout;
class QWidget;

namespace app {

// Two parts of a box: the second stands beside the first while the room holds both, and below it
// otherwise (a customer's history beside the customer's fields, a zone's fields beside the list of
// zones). Beside, one part keeps a set width and the other takes the rest; below, both take the
// whole width. The parts only move within the grid, so Tab order and state stay.
class BesideOrBelow : public QObject
{
public:
    enum class Fixed
    {
        First,
        Second
    };

    struct Part
    {
        QWidget* widget = nullptr;
        // The narrowest the part may be beside the other.
        std::function<int()> least;
        // Beside the other part: none to take the row's whole height.
        Qt::Alignment alignment = Qt::AlignTop;
        // For the part that is not fixed: the width it would rather have alone (fields with their
        // labels beside them) than stand narrower beside the other part. None: its least.
        std::function<int()> wanted = {};
    };

    // The parts take grid rows `row` and `row + 1`; beside, the first spans both and the second
    // leaves the place below it free. `room` gives the width the grid has; `fixed_wanted` the
    // width the fixed part takes beside the other when the room allows. `watched` are the
    // widgets whose resizing may change the room.
    BesideOrBelow(QGridLayout* grid, int row, Part first, Part second, Fixed fixed,
                  std::function<int()> fixed_wanted, std::function<int()> room,
                  const QList<QWidget*>& watched);

    // Follows the present room, not the last arrangement, so that the parts' own rows may ask
    // while the arrangement is still to follow.
    bool beside() const;
    // The width the part that is not fixed has.
    int flexible_width() const;
    int room() const { return m_room(); }
    // What the fixed part and the gap take from the room while beside, else 0.
    int taken() const { return m_room() - flexible_width(); }
    void update();
    // Called after each new arrangement, with whether the parts stand beside each other.
    void set_on_arranged(std::function<void(bool beside)> on_arranged)
    {
        m_on_arranged = std::move(on_arranged);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Part& fixed_part() const { return m_fixed == Fixed::First ? m_first : m_second; }
    const Part& flexible_part() const { return m_fixed == Fixed::First ? m_second : m_first; }
    int flexible_wanted() const;
    int fixed_width() const;
    void arrange(bool beside, int fixed);

    QGridLayout* m_grid;
    int m_row;
    Part m_first;
    Part m_second;
    Fixed m_fixed;
    std::function<int()> m_fixed_wanted;
    std::function<int()> m_room;
    std::function<void(bool)> m_on_arranged;
    QSize m_fixed_minimum;
    QSize m_fixed_maximum;
    bool m_beside = false;
    int m_placed_width = -1;
};

} // namespace app
