#pragma once

#include "store/sql/backend.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace database::sql {

// Case names in failure messages (found by argument-dependent lookup).
inline void PrintTo(Backend backend, std::ostream* out)
{
    *out << backend_name(backend);
}

} // namespace database::sql

namespace test_support {

using database::sql::Backend;

// Points the store at an empty database of `backend` for as long as it lives. SQLite: the file
// under the data root, as without it. PostgreSQL: a database of its own on the server that
// UV_TEST_POSTGRES_URL names, made from a template that already holds the tables (so a case takes
// some 30 ms, not a whole set-up), named by UV_VESTRA_DATABASE_URL. Without a server the case
// fails, unless UV_TEST_POSTGRES=off says to leave the PostgreSQL cases out.
class ScopedStoreBackend
{
public:
    ScopedStoreBackend() = default;
    ~ScopedStoreBackend();
    ScopedStoreBackend(const ScopedStoreBackend&) = delete;
    ScopedStoreBackend& operator=(const ScopedStoreBackend&) = delete;

    // Call from SetUp (it may fail or skip the case).
    void start(Backend backend);

private:
    QString m_database;
    bool m_had_url = false;
    QByteArray m_previous_url;
};

std::string backend_case_name(const ::testing::TestParamInfo<Backend>& info);

} // namespace test_support

#define UV_INSTANTIATE_STORE_BACKENDS(fixture)                                                               \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Backends, fixture,                                                                                   \
        ::testing::Values(test_support::Backend::SQLite, test_support::Backend::PostgreSQL),                 \
        test_support::backend_case_name)
