#pragma once

#include "store/sql/driver.h"
#include "store/sql/error.h"
#include "store/sql/postgres_result.h"
#include "store/sql/postgres_values.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace database::sql {

class PostgresConnection;

// A named prepared statement. Its rows come one at a time (single-row mode), so a long list is
// never held whole in libpq and again in the caller. While it reads, the connection is busy with
// it; a command on the same connection first reads the remaining rows into this statement as
// values (keep_remaining_rows), so reading one statement while running others works as on SQLite.
class PostgresStatement final : public StatementDriver
{
public:
    PostgresStatement(PostgresConnection& connection, const std::string& sql);
    ~PostgresStatement() override;
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    int parameter_count() const override { return static_cast<int>(m_parameters.size()); }
    void bind(int index, const QVariant& value) override;
    bool step() override;
    bool has_row() const override { return m_rows != nullptr || m_kept_row.has_value(); }
    QVariant column(int index) const override;
    bool column_is_null(int index) const override;
    QString column_text(int index) const override;
    qint64 column_int64(int index) const override;
    double column_double(int index) const override;
    int column_count() override;
    QString column_name(int index) override;
    void reset() override;
    void clear_bindings() override;

    // Called by the connection before it runs another command.
    void keep_remaining_rows();

private:
    enum class State
    {
        Ready,
        Reading,
        Kept,
        Done,
    };

    void start();
    // The next result from the connection, or null at the end of this run.
    PostgresResult next_result();
    bool next_kept_row();
    void discard_remaining_results();
    const PGresult* shape();

    PostgresConnection& m_connection;
    std::string m_name;
    std::vector<PostgresParameter> m_parameters;
    State m_state = State::Ready;
    // The current row: one of libpq's results (one row in single-row mode), or a kept row.
    PostgresResult m_rows;
    int m_row = 0;
    std::optional<QVariantList> m_kept_row;
    // Values rather than libpq's results, which take some 2 KB a row in single-row mode.
    std::deque<QVariantList> m_kept;
    std::optional<Error> m_kept_failure;
    // Column names and types for when no row is there.
    PostgresResult m_description;
};

} // namespace database::sql
