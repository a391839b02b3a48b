#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <QList>
#include <QString>

#include <optional>

// The rows of the proposals list and the look-ups its actions need.
namespace database {

// The status filter value that lets every status through.
inline constexpr const char* PROPOSAL_FILTER_ALL = "все";

// One proposal as the list shows it; a missing value as empty text or 0.
struct ProposalListRow
{
    qint64 id = 0;
    qint64 customer_id = 0;
    QString proposal_number;
    QString proposal_date;
    QString valid_until;
    QString status;
    QString customer_name;
    QString phone;
    double total = 0.0;
    // Lower-cased "number name phone status", what the search looks in.
    QString search_text;
};

// Every proposal with its customer's name and phone; newest created first, then highest id first.
QList<ProposalListRow> list_proposal_rows(sql::Connection* connection = nullptr);

// Positions (in order) of the rows whose search text contains the trimmed, lower-cased search
// text, or whose customer's phone key holds the key of a search written as a phone, and whose
// status equals the filter unless it is PROPOSAL_FILTER_ALL.
QList<int> _filter_proposal_rows(const QList<ProposalListRow>& rows, const QString& search,
                                 const QString& status);

// The full customer record of the proposal's customer; none when either is gone.
std::optional<Row> proposal_customer(qint64 proposal_id, sql::Connection* connection = nullptr);

} // namespace database
