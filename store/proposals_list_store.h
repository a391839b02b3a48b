#pragma once

#include "store/sql_values.h"

#include <QList>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <optional>

// The rows of the proposals list and the look-ups its actions need.
namespace database {

// The status filter value that lets every status through.
inline constexpr const char* PROPOSAL_FILTER_ALL = "все";

// Every proposal with id, proposal_number, proposal_date, valid_until, status, total,
// customer_name and phone; newest created first, then highest id first.
QList<Row> list_proposals(SQLite::Database* connection = nullptr);

// The rows (in their order) whose lower-cased "number name phone status" contains the trimmed,
// lower-cased search text, and whose status equals the filter unless it is PROPOSAL_FILTER_ALL.
QList<Row> _filter_proposal_rows(const QList<Row>& rows, const QString& search, const QString& status);

// The full customer record of the proposal's customer; none when either is gone.
std::optional<Row> proposal_customer(qint64 proposal_id, SQLite::Database* connection = nullptr);

} // namespace database
