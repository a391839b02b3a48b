/*
 * Runs one server-side prepared statement and hands out its rows singly, from live libpq results
 * or from memory. step() sends the query when the state is Ready, pulls results while Reading,
 * serves copied rows when Kept, and yields nothing once Done until reset(). While Reading, the
 * statement holds the connection; next_result() gives it back when libpq reports the end. If
 * another command needs the connection first, keep_remaining_rows() empties it into m_kept. The
 * column methods read m_rows when it is set and m_kept_row otherwise.
 */
#include "store/sql/postgres_statement.h"

#include "store/sql/placeholders.h"
#include "store/sql/postgres_connection.h"

namespace database::sql {

namespace {

// A status outside these four counts as a failure, a COPY among them.
bool is_failure(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK &&
           status != PGRES_EMPTY_QUERY;
}

} // namespace

PostgresStatement::PostgresStatement(PostgresConnection& connection, const std::string& sql)
    : m_connection(connection), m_name(connection.next_statement_name())
{
    const PostgresSql translated = _postgres_placeholders(sql);
    // PQprepare discards results that are still unread, so a statement in the middle of its rows
    // must first move them to memory.
    connection.prepare_for_command();
    // Parameter types are left to the server, which takes them from where each one is used.
    const PostgresResult result(PQprepare(connection.handle(), m_name.c_str(), translated.text.c_str(),
                                          translated.parameter_count, nullptr));
    // A null result means libpq itself failed; failure() then takes the connection's message. The
    // destructor does not run after this throw, so the name is not queued for DEALLOCATE.
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        throw connection.failure(result.get());
    }
    // The size is the highest parameter number, not the number of placeholders: "?1 ... ?1" has
    // one slot.
    m_parameters.resize(static_cast<std::size_t>(translated.parameter_count));
}

// The results must be drained first: that ends the reading, so the connection keeps no pointer to
// this object, and deallocate() sends nothing while a statement reads.
PostgresStatement::~PostgresStatement()
{
    discard_remaining_results();
    m_connection.deallocate(m_name);
}

// `index` counts from 1 and must not exceed the parameter count; it is not checked here. The value
// is used from the next start() on.
void PostgresStatement::bind(int index, const QVariant& value)
{
    m_parameters[static_cast<std::size_t>(index - 1)] = _postgres_parameter(value);
}

void PostgresStatement::start()
{
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const PostgresParameter& parameter : m_parameters) {
        // A null pointer is how libpq is told of SQL NULL; an empty text has a valid pointer. The
        // pointers lead into m_parameters, which must stay unchanged until the query is sent.
        values.push_back(parameter.is_null ? nullptr : parameter.data.constData());
        lengths.push_back(static_cast<int>(parameter.data.size()));
        formats.push_back(parameter.binary ? 1 : 0);
    }
    // Has to precede start_reading(), which overwrites the connection's single m_reading pointer;
    // an earlier reader would then never be told to keep its rows.
    m_connection.prepare_for_command();
    PGconn* handle = m_connection.handle();
    // Before sending: from then on libpq tells the transaction's state only as "active".
    m_connection.start_reading(this);
    if (PQsendQueryPrepared(handle, m_name.c_str(), static_cast<int>(values.size()), values.data(),
                            lengths.data(), formats.data(), 0) == 0) {
        // Nothing was sent, so no final null result will come to release the connection; it is
        // released here instead.
        m_connection.stop_reading(this);
        m_state = State::Done;
        throw m_connection.failure(nullptr);
    }
    m_state = State::Reading;
    // Straight after sending, as libpq requires; should it refuse, the rows come in one result,
    // which step() reads through just the same.
    PQsetSingleRowMode(handle);
}

PostgresResult PostgresStatement::next_result()
{
    PostgresResult result(PQgetResult(m_connection.handle()));
    if (result) {
        // The command's tag comes with its last result, whoever reads it.
        m_connection.note_command(result.get());
    } else {
        // Set before stop_reading(), which may call the commit hook, so the statement is already
        // finished when the hook runs.
        m_state = State::Done;
        m_connection.stop_reading(this);
    }
    return result;
}

bool PostgresStatement::next_kept_row()
{
    if (!m_kept.empty()) {
        m_kept_row = std::move(m_kept.front());
        m_kept.pop_front();
        return true;
    }
    m_state = State::Done;
    if (m_kept_failure) {
        // Copied out and cleared before the throw, so the failure is raised once and the next
        // step() returns false.
        const Error failure = *m_kept_failure;
        m_kept_failure.reset();
        throw failure;
    }
    return false;
}

bool PostgresStatement::step()
{
    // Moves on within a result of several rows, which occurs when single-row mode was refused:
    // with 3 rows m_row goes 0, 1, 2. A single-row result falls through at once.
    if (m_rows && m_row + 1 < PQntuples(m_rows.get())) {
        ++m_row;
        return true;
    }
    m_rows.reset();
    m_kept_row.reset();
    switch (m_state) {
    case State::Done:
        return false;
    case State::Kept:
        return next_kept_row();
    case State::Ready:
        start();
        break;
    case State::Reading:
        break;
    }
    while (PostgresResult result = next_result()) {
        if (is_failure(result.get())) {
            // Built before the draining, which reads further results from the same connection.
            const Error failure = m_connection.failure(result.get());
            // The connection takes no new command until this run's results are all read.
            discard_remaining_results();
            throw failure;
        }
        if (PQntuples(result.get()) > 0) {
            m_rows = std::move(result);
            m_row = 0;
            return true;
        }
        // A result without rows can still name the columns; keeping it spares shape() a round trip
        // to the server.
        if (!m_description && PQnfields(result.get()) > 0) {
            m_description = std::move(result);
        }
    }
    return false;
}

// Called through prepare_for_command(). m_rows is left alone, so the caller can still read the
// columns of its current row afterwards.
void PostgresStatement::keep_remaining_rows()
{
    while (PostgresResult result = next_result()) {
        if (is_failure(result.get())) {
            // Raised where SQLite would raise it: after the rows that came before it.
            m_kept_failure = m_connection.failure(result.get());
            // Reading goes on after a failure, as the connection is free only once next_result()
            // returns null.
            continue;
        }
        const int columns = PQnfields(result.get());
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            QVariantList values;
            values.reserve(columns);
            for (int column = 0; column < columns; ++column) {
                values.append(_postgres_value(result.get(), row, column));
            }
            m_kept.push_back(std::move(values));
        }
        if (!m_description && columns > 0) {
            m_description = std::move(result);
        }
    }
    // Must follow the loop, because the last next_result() sets the state to Done.
    m_state = State::Kept;
}

// Unread rows are fetched and dropped, not cancelled, so note_command() still sees the command's
// tag and a statement left early counts its changes. In the other states nothing is pending on the
// connection.
void PostgresStatement::discard_remaining_results()
{
    if (m_state == State::Reading) {
        while (next_result()) {
        }
    }
    m_kept.clear();
    m_kept_failure.reset();
    m_state = State::Done;
}

// Needs a preceding step() that returned true; without a row both sources are empty. As in the
// other column methods, `index` counts from 0.
QVariant PostgresStatement::column(int index) const
{
    return m_rows ? _postgres_value(m_rows.get(), m_row, index) : m_kept_row->at(index);
}

bool PostgresStatement::column_is_null(int index) const
{
    return m_rows ? PQgetisnull(m_rows.get(), m_row, index) != 0 : m_kept_row->at(index).isNull();
}

QString PostgresStatement::column_text(int index) const
{
    return m_rows ? _postgres_text(m_rows.get(), m_row, index) : m_kept_row->at(index).toString();
}

qint64 PostgresStatement::column_int64(int index) const
{
    return m_rows ? _postgres_int64(m_rows.get(), m_row, index) : m_kept_row->at(index).toLongLong();
}

double PostgresStatement::column_double(int index) const
{
    return m_rows ? _postgres_double(m_rows.get(), m_row, index) : m_kept_row->at(index).toDouble();
}

// Takes the nearest source of column information: the current result, then the remembered one, and
// only then the server, which can describe a prepared statement before it has run.
const PGresult* PostgresStatement::shape()
{
    if (m_rows) {
        return m_rows.get();
    }
    if (!m_description) {
        m_connection.prepare_for_command();
        PostgresResult result(PQdescribePrepared(m_connection.handle(), m_name.c_str()));
        if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            throw m_connection.failure(result.get());
        }
        m_description = std::move(result);
    }
    return m_description.get();
}

int PostgresStatement::column_count()
{
    return PQnfields(shape());
}

QString PostgresStatement::column_name(int index)
{
    return QString::fromUtf8(PQfname(shape(), index));
}

// Bindings and m_description survive, so the statement can run again with the same values. Ready
// is set last, since discarding leaves Done.
void PostgresStatement::reset()
{
    discard_remaining_results();
    m_rows.reset();
    m_kept_row.reset();
    m_state = State::Ready;
}

// Resets the slots without removing them, so the indexes bind() accepts stay the same.
void PostgresStatement::clear_bindings()
{
    for (PostgresParameter& parameter : m_parameters) {
        parameter = PostgresParameter();
    }
}

} // namespace database::sql
