#include "store/database.h"

#include "base/app_paths.h"
#include "store/backups.h"
#include "store/change_tracking.h"
#include "store/change_watcher.h"
#include "store/connection_settings.h"
#include "store/customers_store.h"
#include "store/data_version.h"
#include "store/defaults.h"
#include "store/dialect.h"
#include "store/indexes.h"
#include "store/migrations.h"
#include "store/schema.h"
#include "store/sql/advisory_lock.h"
#include "store/sql/error.h"
#include "store/sql/server_target.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"
#include "store/store_errors.h"
#include "store/stored_files_store.h"

#include <QDir>

#include <stdexcept>

namespace database {

sql::ConnectionOptions connection_options()
{
    // The variable outranks the settings file, so tests and administrators can point any
    // installation elsewhere without touching it.
    const QString url = qEnvironmentVariable(DATABASE_URL_VARIABLE);
    sql::ConnectionOptions options =
        url.isEmpty() ? _configured_options() : sql::ConnectionOptions::postgres_server(url);
    // A lock held elsewhere fails the operation within seconds, so the user hears about it while
    // still at the counter instead of facing a frozen window.
    options.busy_timeout_ms = BUSY_TIMEOUT_MS;
    // The server's notifications name the writer by it, so that this program's own are told apart.
    options.application_name = _this_counter_name();
    return options;
}

QString database_location()
{
    const sql::ConnectionOptions options = connection_options();
    if (options.backend == sql::Backend::SQLite) {
        return QDir::toNativeSeparators(options.path);
    }
    return sql::server_target(options.conninfo, options.database);
}

sql::Connection connect()
{
    // Also on the server: photos, exports and renders stay on this computer.
    for (const QString& folder : {app_paths::DATA_DIR(), app_paths::EXPORTS_DIR(), app_paths::BACKUPS_DIR(),
                                  app_paths::MOCKUP_PRODUCT_DIR(), app_paths::MOCKUP_ARTWORK_DIR(),
                                  app_paths::MOCKUP_RENDERED_DIR()}) {
        QDir().mkpath(folder);
    }
    sql::Connection connection(connection_options());
    // PostgreSQL always enforces them.
    _sqlite_setting(connection, "PRAGMA foreign_keys = ON");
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

namespace {

// Any key that no other program takes on the shop's server.
constexpr qint64 INIT_LOCK_KEY = 0x75765f696e6974;
// A counter starting while another one sets up an empty server waits this long for it.
constexpr int INIT_WAIT_MS = 30000;

void check_schema_version(sql::Connection& connection)
{
    if (!_table_exists(connection, "schema_info")) {
        return;
    }
    const QList<Row> rows = query_rows(connection, "SELECT MAX(version) AS version FROM schema_info");
    const qint64 stored = rows.isEmpty() ? 0 : rows.first().value("version").toLongLong();
    if (stored > SCHEMA_VERSION) {
        throw std::runtime_error(
            QStringLiteral("База данных записана более новой версией программы (схема %1, "
                           "эта версия знает схему %2). Обновите программу.")
                .arg(stored)
                .arg(SCHEMA_VERSION)
                .toStdString());
    }
}

// The steps both backends take once their tables are in place.
void finish_init(sql::Connection& connection)
{
    connection.exec(SCHEMA_INFO_SQL);
    execute(connection,
            "INSERT INTO schema_info (id, version) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET version = "
            "excluded.version WHERE schema_info.version <> excluded.version",
            {SCHEMA_VERSION});
    _fill_missing_phone_keys(connection);
    _seed_defaults(connection);
}

void init_sqlite(sql::Connection& connection)
{
    // Taken before anything is written, so the copy is the file as the older version left it. A
    // temporary copy being brought up to date is a copy already.
    if (_is_live_database_file(connection) && _table_exists(connection, "order_items") &&
        !_table_exists(connection, "order_item_zones")) {
        _copy_db_backup_file("before_migration_order_item_zones");
    }
    InitTransaction transaction(connection);
    check_schema_version(connection);
    connection.exec(SCHEMA_SQL);
    _apply_migrations(connection);
    // After the migrations: an older file gets its columns before anything indexes them.
    _create_indexes(connection);
    _track_row_changes(connection);
    finish_init(connection);
    transaction.commit();
}

void init_postgres(sql::Connection& connection)
{
    connection.set_busy_timeout(INIT_WAIT_MS);
    {
        // Two counters starting at once on an empty server: the second waits here until the first has
        // committed, and then finds the tables and the defaults in place.
        sql::SessionLock lock(connection, INIT_LOCK_KEY);
        sql::Transaction transaction(connection);
        check_schema_version(connection);
        _create_postgres_tables(connection);
        // The one every-start step of the migrations that concerns a database this program wrote.
        _ensure_catalog_tree(connection);
        finish_init(connection);
        transaction.commit();
    }
    // After the lock: many files of a database copied onto the server would keep another counter
    // waiting at its start for as long as they take to send.
    _store_referenced_files_once(connection);
}

} // namespace

void _create_postgres_tables(sql::Connection& connection)
{
    connection.exec(POSTGRES_SCHEMA_SQL);
    _create_indexes(connection);
    _track_row_changes(connection);
    connection.exec(SCHEMA_INFO_SQL);
}

void _init_database(sql::Connection& connection)
{
    if (connection.backend() == sql::Backend::SQLite) {
        init_sqlite(connection);
    } else {
        init_postgres(connection);
    }
}

void init_db()
{
    sql::Connection connection = connect();
    _init_database(connection);
}

} // namespace database
