#pragma once

#include "store/sql_values.h"
#include "support/usage_telemetry.h"

#include <QString>
#include <QtGlobal>

class NewOrderFrame;
class QMainWindow;
namespace usage_telemetry {
class FeedbackSender;
}

// What the screens ask of the main window. The window implements it and hands itself to every
// screen it builds, so that a screen knows neither the window nor another screen.
class MainWindowInterface
{
public:
    virtual ~MainWindowInterface() = default;

    // Where usage events go; the tracker records nothing without a reporter.
    virtual usage_telemetry::Tracker tracker() = 0;
    // Null without one (some tests).
    virtual usage_telemetry::FeedbackSender* feedback_sender() const = 0;
    // The top-level window; dialogs centre themselves on it.
    virtual QMainWindow* top_level() const = 0;

    // Before a screen replaces the editor's document: the question the window's close asks about
    // unsaved work ("Сохранить изменения в заказе?" / "...в КП?"). True when the document may go:
    // nothing unsaved, saved (Да), or dropped (Нет); false after Отмена or a failed save.
    virtual bool may_replace_document(NewOrderFrame* editor) = 0;

    // Loads the order into the "Новый заказ" editor and shows that tab, once may_replace_document
    // allows it. Without note_price_drift the editor says nothing of prices changed since the
    // order was priced.
    virtual void edit_order(qint64 order_id, bool note_price_drift) = 0;
    // A new order in the "Новый заказ" editor with the customer filled in, and that tab shown;
    // nothing when may_replace_document refuses or the editor does not start anew (see
    // NewOrderFrame::start_new_order).
    virtual void start_order_for_customer(const database::Row& customer) = 0;
    // The same for a new proposal in the editor of the "КП" tab.
    virtual void start_proposal_for_customer(const database::Row& customer) = 0;
    // The "Список заказов" tab, shown with only the customer's orders listed.
    virtual void show_customer_orders(qint64 customer_id, const QString& customer_name) = 0;
    // A screen of this counter moved the order's row from one version to the next (a status
    // button): an editor holding that same version takes the next, so its save is not taken for
    // another counter's change.
    virtual void order_changed_here(qint64 order_id, qint64 from_version, qint64 to_version) = 0;
};
