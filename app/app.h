#pragma once

#include "app/main_window_interface.h"
#include "support/feedback_sender.h"
#include "support/usage_telemetry.h"

#include <QWidget>

#include <memory>

class NewOrderFrame;
class OrdersFrame;
class ProposalsFrame;
class SettingsFrame;
class CustomersFrame;
class PriceListFrame;
class ReportsFrame;
class QMainWindow;
class QTabWidget;

namespace app {
class AdaptiveFonts;
}
namespace database {
class ChangeWatcher;
}

// The content of the main window: the tabbed panel with the eight screens. The screens reach it
// through MainWindowInterface.
class App : public QWidget, public MainWindowInterface
{
    Q_OBJECT

public:
    // Builds itself into the window as its central widget: theme, scrollbar look, clipboard
    // keys, adaptive fonts, then the tabs.
    // It keeps the usage reporter and the feedback sender made at start-up (none in some tests).
    explicit App(QMainWindow* window, std::unique_ptr<usage_telemetry::UsageTelemetry> telemetry = {},
                 std::unique_ptr<usage_telemetry::FeedbackSender> feedback = {});
    ~App() override;

    // Records a usage event; does nothing without a reporter.
    void track(const QString& event_name, const usage_telemetry::Payload& payload = {});
    usage_telemetry::Tracker tracker() override;
    usage_telemetry::FeedbackSender* feedback_sender() const override { return m_feedback.get(); }
    QMainWindow* top_level() const override { return m_window; }
    QTabWidget* notebook() const { return m_notebook; }
    app::AdaptiveFonts* adaptive_fonts() const { return m_fonts; }

    // Shows the screen's tab (which refreshes it).
    void select_tab(QWidget* screen);

    bool may_replace_document(NewOrderFrame* editor) override;
    void edit_order(qint64 order_id, bool note_price_drift) override;
    void start_order_for_customer(const database::Row& customer) override;
    void start_proposal_for_customer(const database::Row& customer) override;
    void show_customer_orders(qint64 customer_id, const QString& customer_name) override;
    void order_changed_here(qint64 order_id, qint64 from_version, qint64 to_version) override;
    // Reads the orders list ahead on a thread of its own (see OrdersFrame::read_ahead).
    void read_orders_ahead();

    // The eight screens in tab order (plain pages until their screens exist).
    NewOrderFrame* new_order = nullptr;
    OrdersFrame* orders = nullptr;
    ProposalsFrame* proposals = nullptr;
    CustomersFrame* customers = nullptr;
    PriceListFrame* prices = nullptr;
    SettingsFrame* settings = nullptr;
    QWidget* export_ = nullptr;
    ReportsFrame* reports = nullptr;

protected:
    // The window's close request asks first about unsaved work in the two editors.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks about the settings and each editor holding unsaved work; false when the window must stay.
    bool _confirm_close();
    // The save question about the editor's unsaved work, in the words for closing or for replacing
    // its document; true when it may go.
    bool _settle_editor(NewOrderFrame* editor, bool closing);
    // Leaving the settings tab asks about its unsaved fields first.
    void _guard_tab_changes();
    void _setup_adaptive_fonts();
    void _start_for_customer(NewOrderFrame* editor, QWidget* tab, const database::Row& customer);
    // Calls the `refresh` slot of the screen now shown, if it has one; the export tab never.
    void _refresh_active_tab(int index);

    std::unique_ptr<usage_telemetry::UsageTelemetry> m_telemetry;
    std::unique_ptr<usage_telemetry::FeedbackSender> m_feedback;
    // Other counters' commits, for the lists' next showing.
    std::unique_ptr<database::ChangeWatcher> m_change_watcher;
    QMainWindow* m_window = nullptr;
    QTabWidget* m_notebook = nullptr;
    app::AdaptiveFonts* m_fonts = nullptr;
    bool m_asking_close = false;
};
