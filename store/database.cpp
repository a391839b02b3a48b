#include "store/database.h"

#include "app/logging/app_paths.h"
#include "store/backups.h"
#include "store/defaults.h"
#include "store/migrations.h"
#include "store/schema.h"

#include <QDir>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace database {

SQLite::Database connect()
{
    for (const QString& folder :
         {app_paths::DATA_DIR(), app_paths::EXPORTS_DIR(), app_paths::BACKUPS_DIR(),
          app_paths::MOCKUP_PRODUCT_DIR(), app_paths::MOCKUP_ARTWORK_DIR(), app_paths::MOCKUP_RENDERED_DIR()}) {
        QDir().mkpath(folder);
    }
    SQLite::Database connection(app_paths::DB_PATH().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                30000);
    connection.exec("PRAGMA foreign_keys = ON");
    connection.exec("PRAGMA busy_timeout = 30000");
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

void init_db()
{
    SQLite::Database connection = connect();
    SQLite::Transaction transaction(connection);
    if (_table_exists(connection, "order_items") && !_table_exists(connection, "order_item_zones")) {
        _copy_db_backup_file("before_migration_order_item_zones");
    }
    connection.exec(SCHEMA_SQL);
    _apply_migrations(connection);
    _seed_defaults(connection);
    transaction.commit();
}

} // namespace database
