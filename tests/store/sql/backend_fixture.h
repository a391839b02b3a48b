#pragma once

#include "store/sql/connection.h"
#include "store/sql/error.h"
#include "store/sql/statement.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << (value.isValid() ? std::string(value.typeName()) + "(" + value.toString().toStdString() + ")"
                             : std::string("NULL"));
}

namespace database::sql {

// Case names in failure messages (found by argument-dependent lookup).
inline void PrintTo(Backend backend, std::ostream* out)
{
    *out << backend_name(backend);
}

} // namespace database::sql

namespace sql_test {

using database::sql::Backend;
using database::sql::Connection;
using database::sql::ConnectionOptions;
using database::sql::Error;
using database::sql::Statement;

// Every case runs on SQLite (a temporary file) and on PostgreSQL (a database of its own, made
// from a template that holds the same table). The server is the one UV_TEST_POSTGRES_URL names;
// without it the PostgreSQL cases fail, unless UV_TEST_POSTGRES=off says to leave them out.
//
// The table, the same on both: samples (id, label UNIQUE, kind NOT NULL, whole, small, ratio,
// price, flag, data).
class BackendTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;

    Backend backend() const { return GetParam(); }
    bool on_postgres() const { return GetParam() == Backend::PostgreSQL; }
    // This case's database, with a busy time-out of two seconds.
    ConnectionOptions options() const;
    Connection open() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_database;
};

// The test server's password (from UV_TEST_POSTGRES_URL), which no message may show.
QString server_password();
std::string backend_case_name(const ::testing::TestParamInfo<Backend>& info);

// The first column of the first row.
QVariant scalar(Connection& connection, const char* sql);
// Inserts a row with that label; returns its id.
qint64 insert_label(Connection& connection, const QString& label);
QStringList labels(Connection& connection);

} // namespace sql_test

#define UV_INSTANTIATE_BACKENDS(fixture)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Backends, fixture,                                                              \
                             ::testing::Values(sql_test::Backend::SQLite, sql_test::Backend::PostgreSQL),    \
                             sql_test::backend_case_name)
