#include "store/proposals_list_store.h"

#include "store/store_helpers.h"

namespace database {

QList<Row> list_proposals(SQLite::Database* connection)
{
    return _with_connection(connection, [](SQLite::Database& db) {
        // LEFT JOIN keeps a proposal visible even if its customer row were ever missing.
        return query_rows(db, "SELECT p.id, p.proposal_number, p.proposal_date, p.valid_until, p.status, "
                              "p.total, c.name AS customer_name, c.phone AS phone "
                              "FROM proposals p LEFT JOIN customers c ON c.id = p.customer_id "
                              "ORDER BY p.created_at DESC, p.id DESC");
    });
}

QList<Row> _filter_proposal_rows(const QList<Row>& rows, const QString& search, const QString& status)
{
    const QString needle = search.trimmed().toLower();
    const bool all_statuses = status == QString::fromUtf8(PROPOSAL_FILTER_ALL);
    QList<Row> kept;
    for (const Row& row : rows) {
        const QString row_status = row.value("status").toString();
        if (!all_statuses && row_status != status) {
            continue;
        }
        if (!needle.isEmpty()) {
            const QString haystack =
                QStringList{row.value("proposal_number").toString(), row.value("customer_name").toString(),
                            row.value("phone").toString(), row_status}
                    .join(' ')
                    .toLower();
            if (!haystack.contains(needle)) {
                continue;
            }
        }
        kept.append(row);
    }
    return kept;
}

std::optional<Row> proposal_customer(qint64 proposal_id, SQLite::Database* connection)
{
    return _with_connection(connection, [proposal_id](SQLite::Database& db) -> std::optional<Row> {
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
