#pragma once

#include <QWidget>

class QTabWidget;

// The main window's content: the tabbed panel with the seven screens.
class App : public QWidget
{
    Q_OBJECT

public:
    explicit App(QWidget* window);

    QTabWidget* notebook() const { return m_notebook; }
    void select_tab(QWidget* screen);

private:
    void _refresh_active_tab(int index);

    QWidget* m_window = nullptr;
    QTabWidget* m_notebook = nullptr;

public:
    // The seven screens, in tab order (plain pages until their screens exist).
    QWidget* new_order = nullptr;
    QWidget* orders = nullptr;
    QWidget* proposals = nullptr;
    QWidget* customers = nullptr;
    QWidget* prices = nullptr;
    QWidget* settings = nullptr;
    QWidget* export_ = nullptr;
};
