#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"

namespace database {

// Every order that has its customer row, newest first by creation time (then by id): order_number,
// order_date, due_date, status, customer_name, phone, organization, employee_name (null without an
// employee), total, prepayment and comment.
QList<Row> list_orders_for_export(sql::Connection* connection = nullptr);

} // namespace database
