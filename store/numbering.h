#pragma once

#include "store/sql/connection.h"

#include <QString>

namespace database {

// The number to propose for a new order: "UV-{year}-" and a sequence of at least four digits,
// one above the greatest number of the year by text; never a number already taken.
QString generate_order_number(sql::Connection* connection = nullptr);
// The same for proposals with the prefix "KP-".
QString generate_proposal_number(sql::Connection* connection = nullptr);

// Makes the caller's transaction the only one drawing and writing numbers of that kind (`kind`:
// "order" or "proposal") until it ends: an advisory lock on PostgreSQL; on SQLite the caller's
// BEGIN IMMEDIATE already holds the file's one write lock.
void _lock_document_numbers(sql::Connection& connection, const QString& kind);

} // namespace database
