/*
 * Reads the proposals with their customers for the list, narrows rows already read by search text
 * and status, and fetches the customer behind one proposal. The filter returns positions in the
 * given rows rather than copies, so its result is valid only while that list keeps its order and
 * content.
 */
#include "store/proposals_list_store.h"

#include "store/customers_store.h"
#include "store/list_reads.h"
#include "store/sql/statement.h"
#include "store/store_helpers.h"

namespace database {

QList<ProposalListRow> list_proposal_rows(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        _count_list_read();
        // LEFT JOIN keeps a proposal visible even if its customer row were ever missing.
        sql::Statement query(db, "SELECT p.id, p.proposal_number, p.proposal_date, p.valid_until, p.status, "
                                 "p.total, c.name, c.phone, p.customer_id "
                                 "FROM proposals p LEFT JOIN customers c ON c.id = p.customer_id "
                                 "ORDER BY p.created_at DESC, p.id DESC");
        QList<ProposalListRow> rows;
        while (query.execute_step()) {
            ProposalListRow& row = rows.emplace_back();
            row.id = query.column_int64(0);
            row.proposal_number = _cell_text(query, 1);
            row.proposal_date = _cell_text(query, 2);
            row.valid_until = _cell_text(query, 3);
            row.status = _cell_text(query, 4);
            row.total = _cell_amount(query, 5);
            row.customer_name = _cell_text(query, 6);
            row.phone = _cell_text(query, 7);
            row.customer_id = query.column_int64(8);
            // The search looks in the joined line as a whole, so it can also match across two
            // neighbouring fields, such as the end of a number and the start of a name.
            row.search_text = QStringList{row.proposal_number, row.customer_name, row.phone, row.status}
                                  .join(' ')
                                  .toLower();
        }
        return rows;
    });
}

QList<int> _filter_proposal_rows(const QList<ProposalListRow>& rows, const QString& search,
                                 const QString& status)
{
    const QString needle = search.trimmed().toLower();
    // Looked up once per call, so that the loop only tests membership. It finds a customer whose
    // phone is stored with other marks than the ones typed, which the plain text match would miss.
    const QSet<qint64> by_phone = customers_with_searched_phone(search);
    const bool all_statuses = status == QString::fromUtf8(PROPOSAL_FILTER_ALL);
    QList<int> kept;
    for (int position = 0; position < rows.size(); ++position) {
        const ProposalListRow& row = rows[position];
        if (!all_statuses && row.status != status) {
            continue;
        }
        if (!needle.isEmpty() && !row.search_text.contains(needle) && !by_phone.contains(row.customer_id)) {
            continue;
        }
        kept.append(position);
    }
    return kept;
}

std::optional<Row> proposal_customer(qint64 proposal_id, sql::Connection* connection)
{
    return _with_connection(connection, [proposal_id](sql::Connection& db) -> std::optional<Row> {
        // The inner join gives no row both when the proposal is gone and when its customer is.
        const QList<Row> found = query_rows(
            db, "SELECT c.* FROM proposals p JOIN customers c ON c.id = p.customer_id WHERE p.id = ?",
            {proposal_id});
        if (found.isEmpty()) {
            return std::nullopt;
        }
        return found.first();
    });
}

} // namespace database
