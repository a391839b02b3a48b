#include "app/app.h"

#include <QMetaObject>
#include <QTabWidget>
#include <QVBoxLayout>

App::App(QWidget* window) : QWidget(window), m_window(window)
{
    setObjectName("app");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName("notebook");
    layout->addWidget(m_notebook);

    new_order = new QWidget(m_notebook);
    orders = new QWidget(m_notebook);
    proposals = new QWidget(m_notebook);
    customers = new QWidget(m_notebook);
    prices = new QWidget(m_notebook);
    settings = new QWidget(m_notebook);
    export_ = new QWidget(m_notebook);

    m_notebook->addTab(new_order, "Новый заказ");
    m_notebook->addTab(orders, "Список заказов");
    m_notebook->addTab(proposals, "КП");
    m_notebook->addTab(customers, "Клиенты");
    m_notebook->addTab(prices, "Прайс-лист");
    m_notebook->addTab(settings, "Настройки");
    m_notebook->addTab(export_, "Экспорт");
    m_notebook->setCurrentIndex(0);
    QObject::connect(m_notebook, &QTabWidget::currentChanged, this, &App::_refresh_active_tab);
}

void App::select_tab(QWidget* screen)
{
    m_notebook->setCurrentWidget(screen);
}

void App::_refresh_active_tab(int index)
{
    QWidget* screen = m_notebook->widget(index);
    if (screen == nullptr) {
        return;
    }
    // Screens that reread the database on selection expose a "refresh" slot.
    if (screen->metaObject()->indexOfMethod("refresh()") >= 0) {
        QMetaObject::invokeMethod(screen, "refresh");
    }
}
