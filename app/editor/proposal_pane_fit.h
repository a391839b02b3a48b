#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QScrollArea;
class QSplitter;
class QTableView;
class QWidget;
class VerticalScrollArea;

namespace app {

// Where the editor's divider stands. It stands at the ratio unless the items table then cannot
// show its headings whole: the right part then takes what they need, as long as the left part
// keeps its least width. Where the left part keeps half the pane anyway, the table also gets the
// room its sample texts (a long work name) ask for; and the left part's content never grows
// beyond its widest, the table takes the rest. The proposal editor shares its tab with the list,
// so its two parts have less room than the order editor's.
class ProposalPaneFit : public QObject
{
public:
    ProposalPaneFit(QWidget* editor, QScrollArea* panel, QSplitter* pane, VerticalScrollArea* left,
                    QWidget* right, QTableView* items, double ratio);

    // The left part's content width with every row broken into one field a line.
    void set_left_least(std::function<int()> least) { m_left_least = std::move(least); }
    // The widest the left part's content becomes.
    void set_left_most(int most) { m_left_most = most; }

    // The widths the parts get from the present width of the editor (the left part's content,
    // the right part whole).
    int left_width() const;
    int right_width() const;
    // Puts the divider where the widths above say.
    void place();
    // The narrowest the editor can be: the left part with one field a line beside the items
    // table with its headings whole.
    int editor_least_width() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int pane_width() const;
    int right_wanted(bool samples) const;
    int right_planned() const;

    QWidget* m_editor;
    QScrollArea* m_panel;
    const QObject* m_content = nullptr;
    QSplitter* m_pane;
    VerticalScrollArea* m_left;
    QWidget* m_right;
    QTableView* m_items;
    double m_ratio;
    std::function<int()> m_left_least;
    int m_left_most = 0;
    bool m_moved_by_hand = false;
    bool m_placing = false;
    bool m_place_pending = false;
};

} // namespace app
