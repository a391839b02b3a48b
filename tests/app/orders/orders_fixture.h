#pragma once

#include "app/orders/orders_frame.h"
#include "store/sql_values.h"
#include "support/usage_telemetry.h"
#include "tests/test_support/gui_fixture.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

namespace orders_gui {

struct TrackedEvent
{
    QString name;
    usage_telemetry::Payload payload;
};

struct OrderSpec
{
    QString number;
    QString order_date;
    QString due_date; // empty: NULL
    QString status;
    qint64 customer_id;
    double total = 0.0;
    double prepayment = 0.0;
};

// The totals line with its no-break spaces as plain ones.
QString plain_totals(const OrdersFrame* frame);

// A fresh default database, today fixed at 20-12-2026, the real main window (for the editor tab)
// and an orders tab whose message boxes, browser and usage events are recorded.
class OrdersGuiTest : public test_support::GuiFixture
{
protected:
    OrdersGuiTest() : GuiFixture({.main_window = true}) {}
    void TearDown() override;

    qint64 insert_customer(const QString& name, const QString& phone);
    // created_at grows with every call, so later inserts come first in the list's query order.
    qint64 insert_order(const OrderSpec& order);
    // Builds the tab (which fills itself) after the test data is in place.
    OrdersFrame* make_frame();

    void click(const char* button_name);
    void select_row(int row);
    void set_filter(const QString& search, const QString& status, const QString& from, const QString& to);
    // Order numbers in table order.
    QStringList shown_numbers() const;
    // plain_totals of the tab.
    QString totals_text() const;
    QList<database::Row> rows(const QString& sql, const QVariantList& values = {}) const;

    std::unique_ptr<OrdersFrame> m_frame;
    std::vector<TrackedEvent> m_events;
    int m_created_seconds = 0;
};

} // namespace orders_gui
