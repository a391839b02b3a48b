#pragma once

#include <QScrollArea>

// The scroll area behind _scrollable_content: a frameless area around one content widget.
class ScrollablePanel : public QScrollArea
{
    Q_OBJECT

public:
    ScrollablePanel(QWidget* parent, bool fit_to_viewport);

    QWidget* content() const { return widget(); }
    bool fits_viewport() const { return m_fit_to_viewport; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _fit_content();

    bool m_fit_to_viewport = false;
};
