#pragma once

#include "store/sql/connection.h"

#include <QString>

namespace database {

// Appends one row to the order's journal on the caller's connection; the database stamps it.
// Actions: "save", "status", "create_from_proposal".
void log_order_history(sql::Connection& connection, qint64 order_id, const QString& action,
                       const QString& details = QString());

} // namespace database
