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

// The proposal editor shares its tab with the list, so its two parts have less room than the
// order editor's. The divider stands at the ratio unless the items table then cannot show its
// headings whole: the right part then takes what they need, as long as the left part keeps its
// least width.
class ProposalPaneFit : public QObject
{
public:
    ProposalPaneFit(QWidget* editor, QScrollArea* panel, QSplitter* pane, VerticalScrollArea* left, QWidget* right,
                    QTableView* items, QList<int> preferred, QList<int> kept, double ratio);

    // The left part's content width with every row broken into one field a line.
    void set_left_least(std::function<int()> least) { m_left_least = std::move(least); }

    // The widths the parts get from the present width of the editor (the left part's content,
    // the right part whole).
    int left_width() const;
    int right_width() const;
    // Puts the divider where the widths above say.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int pane_width() const;
    int right_wanted() const;
    int right_planned() const;

    QWidget* m_editor;
    QScrollArea* m_panel;
    const QObject* m_content = nullptr;
    QSplitter* m_pane;
    VerticalScrollArea* m_left;
    QWidget* m_right;
    QTableView* m_items;
    QList<int> m_preferred;
    QList<int> m_kept;
    double m_ratio;
    std::function<int()> m_left_least;
    bool m_moved_by_hand = false;
    bool m_placing = false;
    bool m_place_pending = false;
};

} // namespace app
