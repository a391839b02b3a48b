#include "store/database.h"

#include "base/app_paths.h"
#include "store/backups.h"
#include "store/customers_store.h"
#include "store/data_version.h"
#include "store/defaults.h"
#include "store/indexes.h"
#include "store/migrations.h"
#include "store/schema.h"
#include "store/sql/error.h"
#include "store/store_errors.h"

#include <QDir>

namespace database {

sql::Connection connect()
{
    for (const QString& folder : {app_paths::DATA_DIR(), app_paths::EXPORTS_DIR(), app_paths::BACKUPS_DIR(),
                                  app_paths::MOCKUP_PRODUCT_DIR(), app_paths::MOCKUP_ARTWORK_DIR(),
                                  app_paths::MOCKUP_RENDERED_DIR()}) {
        QDir().mkpath(folder);
    }
    // A lock held elsewhere fails the operation within seconds, so the user hears about it while
    // still at the counter instead of facing a frozen window.
    // Each connection stays on the thread that made it, so SQLite's own per-call locking is only
    // overhead (a list read asks it hundreds of thousands of times).
    sql::ConnectionOptions options = sql::ConnectionOptions::sqlite_file(
        app_paths::DB_PATH(), sql::OPEN_READWRITE | sql::OPEN_CREATE | sql::OPEN_NOMUTEX);
    options.busy_timeout_ms = BUSY_TIMEOUT_MS;
    sql::Connection connection(options);
    connection.exec("PRAGMA foreign_keys = ON");
    _watch_commits(connection);
    return connection;
}

bool _table_exists(sql::Connection& connection, const QString& table)
{
    return connection.table_exists(table);
}

bool _column_exists(sql::Connection& connection, const QString& table, const QString& column)
{
    return connection.column_exists(table, column);
}

namespace {

// Rolls back whatever transaction is still open when init_db fails; the migrations commit and begin
// again around their backup copies, so the open transaction is looked up on the connection itself.
class InitTransaction
{
public:
    explicit InitTransaction(sql::Connection& connection) : m_connection(connection)
    {
        m_connection.exec("BEGIN");
    }
    ~InitTransaction()
    {
        if (!m_committed && m_connection.in_transaction()) {
            try {
                m_connection.exec("ROLLBACK");
            } catch (const sql::Error&) {
                // The original failure is the one worth reporting.
            }
        }
    }
    InitTransaction(const InitTransaction&) = delete;
    InitTransaction& operator=(const InitTransaction&) = delete;

    void commit()
    {
        m_connection.exec("COMMIT");
        m_committed = true;
    }

private:
    sql::Connection& m_connection;
    bool m_committed = false;
};

} // namespace

void init_db()
{
    sql::Connection connection = connect();
    // Taken before anything is written, so the copy is the file as the older version left it.
    if (_table_exists(connection, "order_items") && !_table_exists(connection, "order_item_zones")) {
        _copy_db_backup_file("before_migration_order_item_zones");
    }
    InitTransaction transaction(connection);
    connection.exec(SCHEMA_SQL);
    _apply_migrations(connection);
    // After the migrations: an older file gets its columns before anything indexes them.
    _create_indexes(connection);
    _fill_missing_phone_keys(connection);
    _seed_defaults(connection);
    transaction.commit();
}

} // namespace database
