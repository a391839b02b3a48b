#pragma once

#include <QColor>
#include <QString>

// The colours the orders list marks its rows with, for every screen that shows orders by status.
namespace app {

// The row tag an order's status decides on its own: "cancelled", "issued", "ready" or "approval";
// empty for the other statuses, whose rows the due date colours.
QString _order_status_tag(const QString& status);
// A tagged row's background and text colour; invalid where the row keeps the list's own.
QColor _order_tag_background(const QString& tag);
QColor _order_tag_foreground(const QString& tag);

} // namespace app
