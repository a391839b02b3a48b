/*
 * Builds the tabbed main panel and passes requests between its screens. The constructor takes over
 * the window's central widget, creates the pages, gives both editors and the catalog their
 * window-opening functions, and only then starts reacting to tab changes. Screens call back
 * through MainWindowInterface: a request for an order, proposal or customer list goes to the
 * target screen first, and its tab is selected afterwards. A tab change ends in
 * _refresh_active_tab, which checks for outside commits before the shown page rereads.
 */
#include "app/app.h"

#include "app/adaptive_fonts.h"
#include "app/clipboard_bindings.h"
#include "app/customers/customers_frame.h"
#include "app/editor/new_order_frame.h"
#include "app/export/export_frame.h"
#include "app/mockup_windows/mockup_editor_window.h"
#include "app/mockup_windows/template_editor.h"
#include "app/orders/orders_frame.h"
#include "app/prices/price_list_frame.h"
#include "app/proposals/proposals_frame.h"
#include "app/reports/reports_frame.h"
#include "app/settings/catalog_editor.h"
#include "app/settings/settings_frame.h"
#include "app/widgets/tab_leave_guard.h"
#include "app/widgets/wheel_guard.h"
#include "app/window_setup.h"
#include "base/log.h"
#include "store/change_watcher.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QTabWidget>
#include <QVBoxLayout>

App::App(QMainWindow* window, std::unique_ptr<usage_telemetry::UsageTelemetry> telemetry,
         std::unique_ptr<usage_telemetry::FeedbackSender> feedback)
    : QWidget(window), m_telemetry(std::move(telemetry)), m_feedback(std::move(feedback)), m_window(window)
{
    setObjectName("app");
    window->setCentralWidget(this);
    // Made before the tab guard is set up, because _refresh_active_tab uses it without a null
    // check.
    m_change_watcher = std::make_unique<database::ChangeWatcher>();

    app::_apply_native_theme();
    app::_configure_scrollbar_style();
    app::_install_text_edit_bindings(window);
    app::install_wheel_guard();
    _setup_adaptive_fonts();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName("notebook");
    layout->addWidget(m_notebook);

    // Gets a callable rather than the reporter itself, so the screen works the same with telemetry
    // or without.
    new_order = new NewOrderFrame(m_notebook, "order", {}, tracker());
    new_order->setObjectName("new_order");
    orders = new OrdersFrame(m_notebook, this);
    orders->setObjectName("orders");
    proposals = new ProposalsFrame(m_notebook, this);
    proposals->setObjectName("proposals");
    customers = new CustomersFrame(m_notebook, this);
    customers->setObjectName("customers");
    prices = new PriceListFrame(m_notebook);
    prices->setObjectName("prices");
    settings = new SettingsFrame(m_notebook, this);
    settings->setObjectName("settings");
    export_ = new ExportFrame(m_notebook, tracker());
    export_->setObjectName("export");
    reports = new ReportsFrame(m_notebook, this);
    reports->setObjectName("reports");

    // QTabWidget makes the first page added current by itself. The guard is connected further
    // down, so filling the notebook refreshes no screen through it.
    m_notebook->addTab(new_order, "Новый заказ");
    m_notebook->addTab(orders, "Список заказов");
    m_notebook->addTab(proposals, "КП");
    m_notebook->addTab(customers, "Клиенты");
    m_notebook->addTab(prices, "Прайс-лист");
    m_notebook->addTab(settings, "Настройки");
    m_notebook->addTab(export_, "Экспорт");
    m_notebook->addTab(reports, "Отчёты");
    // Both editors open the per-item mockup window over the main window.
    const NewOrderFrame::MockupEditorHook mockup_window = [window](qlonglong catalog_id, QVariantList zones,
                                                                   QVariantList mockups,
                                                                   NewOrderFrame::MockupHandBack hand_back) {
        mockup_editor::open_mockup_editor(window, catalog_id, std::move(zones), std::move(mockups),
                                          std::move(hand_back));
    };
    new_order->set_mockup_editor_hook(mockup_window);
    // Set on the class, not on an object, so it is shared by the whole process. The lambda
    // captures nothing and therefore does not depend on this window's lifetime, unlike
    // mockup_window above.
    CatalogEditor::set_template_editor_function(
        [](QWidget* parent, qint64 item_id, const QString& name, std::function<void()> changed) {
            mockup_editor::open_template_editor(parent, item_id, name, std::move(changed));
        });
    proposals->editor->set_mockup_editor_hook(mockup_window);
    m_notebook->setCurrentIndex(0);
    _guard_tab_changes();
    // Routes the window's events through App::eventFilter, where a close request can be held back
    // by unsaved work.
    window->installEventFilter(this);
}

App::~App()
{
    // The log's error reporter points at the reporter this window owns.
    if (m_telemetry) {
        // Must happen in the destructor body: m_telemetry is destroyed after it, and an error
        // logged in between would reach a dead reporter.
        app_logging::set_error_reporter({});
    }
}

void App::track(const QString& event_name, const usage_telemetry::Payload& payload)
{
    if (m_telemetry) {
        m_telemetry->track(event_name, payload);
    }
}

usage_telemetry::Tracker App::tracker()
{
    // Captures this, so the callable must not be used after the App is gone. Going through track()
    // makes it do nothing when there is no reporter.
    return [this](const QString& event_name, const usage_telemetry::Payload& payload) {
        track(event_name, payload);
    };
}

void App::_setup_adaptive_fonts()
{
    m_fonts = new app::AdaptiveFonts(m_window);
}

void App::select_tab(QWidget* screen)
{
    m_notebook->setCurrentWidget(screen);
}

void App::edit_order(qint64 order_id, bool note_price_drift)
{
    // The null test has to come first: may_replace_document answers true for a null editor, having
    // nothing to ask about.
    if (new_order == nullptr || !may_replace_document(new_order)) {
        return;
    }
    new_order->load_order_for_edit(order_id, note_price_drift);
    select_tab(new_order);
}

void App::start_order_for_customer(const database::Row& customer)
{
    _start_for_customer(new_order, new_order, customer);
}

void App::start_proposal_for_customer(const database::Row& customer)
{
    if (proposals != nullptr) {
        _start_for_customer(proposals->editor, proposals, customer);
    }
}

void App::show_customer_orders(qint64 customer_id, const QString& customer_name)
{
    if (orders == nullptr) {
        return;
    }
    orders->show_customer_orders(customer_id, customer_name);
    select_tab(orders);
}

// The editor and the tab are separate because they differ for proposals: the editor sits inside
// the proposals page, while the new order page is both.
void App::_start_for_customer(NewOrderFrame* editor, QWidget* tab, const database::Row& customer)
{
    // The order matters: the user settles unsaved work before start_new_order replaces the
    // document, and a refusal at either step leaves the customer unapplied and the current tab in
    // front.
    if (editor == nullptr || !may_replace_document(editor) || !editor->start_new_order()) {
        return;
    }
    editor->apply_customer(customer);
    select_tab(tab);
}

void App::read_orders_ahead()
{
    orders->read_ahead();
}

void App::_guard_tab_changes()
{
    // Settings is recognised by comparing page pointers, not by a fixed index, so reordering the
    // tabs does not break the question.
    new app::TabLeaveGuard(
        m_notebook,
        [this](int left) {
            return settings != nullptr && m_notebook->widget(left) == settings &&
                   settings->has_unsaved_changes();
        },
        [this](int) { return settings->settle_unsaved_changes(); },
        [this](int index) { _refresh_active_tab(index); });
}

void App::_refresh_active_tab(int index)
{
    // widget() gives null for an index outside the notebook, such as the -1 Qt reports when no tab
    // is current.
    QWidget* screen = m_notebook->widget(index);
    if (screen == nullptr || screen == export_) {
        return;
    }
    // Asked now rather than at the next tick: a commit just made at another counter shows at once.
    m_change_watcher->check();
    // Screens that reread the database when shown expose a `refresh` slot.
    if (screen->metaObject()->indexOfMethod("refresh()") >= 0) {
        // Called by name because the pages share no common base with a refresh method. The lookup
        // above keeps Qt from being asked for a slot the page lacks.
        QMetaObject::invokeMethod(screen, "refresh");
    }
}

void App::order_changed_here(qint64 order_id, qint64 from_version, qint64 to_version)
{
    if (new_order != nullptr) {
        // The order editor alone is told; the editor on the proposals page is not passed the
        // change.
        new_order->take_row_version(order_id, from_version, to_version);
    }
}
