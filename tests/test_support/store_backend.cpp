/*
 * Selects the store's backend for one test through the database URL variable. start() saves and
 * clears the variable, then for PostgreSQL creates a database and publishes its URL; the
 * destructor restores the variable and drops the database.
 */
#include "tests/test_support/store_backend.h"

#include "store/database.h"
#include "store/sql/connection.h"
#include "store/sql/error.h"
#include "tests/test_support/postgres_server.h"

namespace test_support {

namespace {

// Built on first use, so SQLite-only runs never create the server object.
PostgresTestServer& test_server()
{
    static PostgresTestServer server(QStringLiteral("uv_store"), [](database::sql::Connection& tables) {
        database::_create_postgres_tables(tables);
    });
    return server;
}

} // namespace

void ScopedStoreBackend::start(Backend backend)
{
    m_had_url = qEnvironmentVariableIsSet(database::DATABASE_URL_VARIABLE);
    m_previous_url = qgetenv(database::DATABASE_URL_VARIABLE);
    qunsetenv(database::DATABASE_URL_VARIABLE);
    if (backend == Backend::SQLite) {
        return;
    }
    // On a skip or failure this returns from start() with the variable still unset and m_database
    // empty.
    UV_REQUIRE_POSTGRES_TEST_SERVER();
    try {
        m_database = test_server().create_database();
    } catch (const database::sql::Error& error) {
        FAIL() << "the test server refused a database: " << error.what();
    }
    qputenv(database::DATABASE_URL_VARIABLE, postgres_test_url(m_database).toUtf8());
}

ScopedStoreBackend::~ScopedStoreBackend()
{
    if (m_had_url) {
        qputenv(database::DATABASE_URL_VARIABLE, m_previous_url);
    } else {
        qunsetenv(database::DATABASE_URL_VARIABLE);
    }
    // Empty for SQLite and when no database was created.
    if (!m_database.isEmpty()) {
        try {
            test_server().drop_database(m_database);
        } catch (const database::sql::Error& error) {
            // An exception leaving a destructor would end the program, so it becomes a test
            // failure instead.
            ADD_FAILURE() << "the test database stays: " << error.what();
        }
    }
}

std::string backend_case_name(const ::testing::TestParamInfo<Backend>& info)
{
    return database::sql::backend_name(info.param);
}

} // namespace test_support
