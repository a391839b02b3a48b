#include "store/database.h"

#include "base/app_paths.h"
#include "store/backups.h"
#include "store/customers_store.h"
#include "store/data_version.h"
#include "store/defaults.h"
#include "store/indexes.h"
#include "store/migrations.h"
#include "store/schema.h"
#include "store/store_errors.h"

#include <QDir>

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace database {

namespace {

// SQLite counts its memory use under one lock for the whole process, taken on every allocation
// (this build has no per-connection lookaside). The program never asks for the counts, and reads
// on several threads would queue on that lock. The switch only takes before SQLite's first use.
void skip_memory_statistics()
{
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(configured);
}

} // namespace

SQLite::Database connect()
{
    skip_memory_statistics();
    for (const QString& folder : {app_paths::DATA_DIR(), app_paths::EXPORTS_DIR(), app_paths::BACKUPS_DIR(),
                                  app_paths::MOCKUP_PRODUCT_DIR(), app_paths::MOCKUP_ARTWORK_DIR(),
                                  app_paths::MOCKUP_RENDERED_DIR()}) {
        QDir().mkpath(folder);
    }
    // A lock held elsewhere fails the operation within seconds, so the user hears about it while
    // still at the counter instead of facing a frozen window.
    // Each connection stays on the thread that made it, so SQLite's own per-call locking is only
    // overhead (a list read asks it hundreds of thousands of times).
    SQLite::Database connection(app_paths::DB_PATH().toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX,
                                BUSY_TIMEOUT_MS);
    connection.exec("PRAGMA foreign_keys = ON");
    _watch_commits(connection);
    return connection;
}

bool _table_exists(SQLite::Database& connection, const QString& table)
{
    SQLite::Statement query(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, table.toStdString());
    return query.executeStep();
}

bool _column_exists(SQLite::Database& connection, const QString& table, const QString& column)
{
    // The pragma takes no bound parameters; the table name is quoted as an identifier.
    QString quoted = table;
    quoted.replace('"', "\"\"");
    SQLite::Statement query(connection, ("PRAGMA table_info(\"" + quoted + "\")").toStdString());
    while (query.executeStep()) {
        if (QString::fromUtf8(query.getColumn("name").getText()) == column) {
            return true;
        }
    }
    return false;
}

namespace {

// Rolls back whatever transaction is still open when init_db fails; the migrations commit and begin
// again around their backup copies, so the open transaction is looked up on the connection itself.
class InitTransaction
{
public:
    explicit InitTransaction(SQLite::Database& connection) : m_connection(connection)
    {
        m_connection.exec("BEGIN");
    }
    ~InitTransaction()
    {
        if (!m_committed && sqlite3_get_autocommit(m_connection.getHandle()) == 0) {
            try {
                m_connection.exec("ROLLBACK");
            } catch (const SQLite::Exception&) {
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
    SQLite::Database& m_connection;
    bool m_committed = false;
};

} // namespace

void init_db()
{
    SQLite::Database connection = connect();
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
