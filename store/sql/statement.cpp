/*
 * Puts one checked interface over the backend's statement driver. Binding and reading verify the
 * index first and throw a misuse error, so a bad index does not reach the driver. m_row_columns
 * links stepping and reading: execute_step() sets it when a row arrives, and exec() and reset()
 * clear it, after which cells cannot be read.
 */
#include "store/sql/statement.h"

#include "store/sql/driver.h"
#include "store/sql/error.h"

#include <string>

namespace database::sql {

Statement::Statement(Connection& connection, const char* sql) : Statement(connection, std::string_view(sql))
{
}

// Keeps a plain pointer to the connection's driver, which must outlive this statement because
// exec() asks it for the change count.
Statement::Statement(Connection& connection, std::string_view sql)
    : m_backend(connection.backend()), m_connection(connection.m_driver.get()),
      m_driver(connection.m_driver->prepare(std::string(sql)))
{
}

Statement::Statement(Connection& connection, const QString& sql)
    : Statement(connection, std::string_view(sql.toStdString()))
{
}

Statement::Statement(Statement&& other) noexcept = default;
Statement& Statement::operator=(Statement&& other) noexcept = default;
// Defined here, where StatementDriver is a complete type, as unique_ptr needs to delete it.
Statement::~Statement() = default;

int Statement::parameter_count() const
{
    return m_driver->parameter_count();
}

void Statement::bind(int index, const QVariant& value)
{
    if (index < 1 || index > m_driver->parameter_count()) {
        throw _misuse(m_backend,
                      QStringLiteral("parameter %1 of %2 bound").arg(index).arg(m_driver->parameter_count()));
    }
    m_driver->bind(index, value);
}

void Statement::bind_values(const QVariantList& values)
{
    // List position 0 goes to parameter 1. A short list leaves the remaining parameters as they
    // were; a long one throws after the values that fit are bound.
    for (int index = 0; index < values.size(); ++index) {
        bind(index + 1, values.at(index));
    }
}

bool Statement::execute_step()
{
    // Cleared before stepping, so that if the step throws, the previous row can no longer be read.
    m_row_columns = -1;
    const bool row = m_driver->step();
    if (row) {
        m_row_columns = m_driver->column_count();
    }
    return row;
}

int Statement::exec()
{
    m_row_columns = -1;
    // Any rows are skipped. The statement is not reset afterwards; on SQLite a second exec() does
    // nothing until reset() is called.
    while (m_driver->step()) {
    }
    return m_connection->changes();
}

bool Statement::has_row() const
{
    return m_driver->has_row();
}

void Statement::check_cell(int index) const
{
    if (m_row_columns < 0) {
        throw _misuse(m_backend, QStringLiteral("column %1 read without a row").arg(index));
    }
    // With 3 columns, 0 to 2 are valid.
    if (index < 0 || index >= m_row_columns) {
        throw _misuse(m_backend, QStringLiteral("column %1 of %2 read").arg(index).arg(m_row_columns));
    }
}

QVariant Statement::column(int index) const
{
    check_cell(index);
    return m_driver->column(index);
}

bool Statement::column_is_null(int index) const
{
    check_cell(index);
    return m_driver->column_is_null(index);
}

QString Statement::column_text(int index) const
{
    check_cell(index);
    return m_driver->column_text(index);
}

qint64 Statement::column_int64(int index) const
{
    check_cell(index);
    return m_driver->column_int64(index);
}

double Statement::column_double(int index) const
{
    check_cell(index);
    return m_driver->column_double(index);
}

QVariant Statement::column(const char* name) const
{
    return column(QString::fromUtf8(name));
}

QVariant Statement::column(const QString& name) const
{
    const int index = column_index(name);
    if (index < 0) {
        throw _misuse(m_backend, QStringLiteral("no column named %1").arg(name));
    }
    return column(index);
}

int Statement::column_count() const
{
    return m_driver->column_count();
}

QString Statement::column_name(int index) const
{
    if (index < 0 || index >= m_driver->column_count()) {
        throw _misuse(
            m_backend,
            QStringLiteral("name of column %1 of %2 asked").arg(index).arg(m_driver->column_count()));
    }
    return m_driver->column_name(index);
}

int Statement::column_index(const QString& name) const
{
    // The names are the same on every run, so they are asked once (on PostgreSQL before the first
    // row that is a round trip).
    if (m_column_indexes.isEmpty()) {
        const int count = m_driver->column_count();
        // The first of two equal names wins, as in SQLite's own lookup.
        for (int index = count - 1; index >= 0; --index) {
            // Inserting again replaces the entry, so for columns id, name, id the name id ends at
            // 0.
            m_column_indexes.insert(m_driver->column_name(index), index);
        }
    }
    // Names must match exactly, including case.
    return m_column_indexes.value(name, -1);
}

void Statement::reset()
{
    m_row_columns = -1;
    m_driver->reset();
}

void Statement::clear_bindings()
{
    m_driver->clear_bindings();
}

} // namespace database::sql
