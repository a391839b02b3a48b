#include "store/settings_store.h"

#include "store/sql_values.h"
#include "store/store_helpers.h"

#include <SQLiteCpp/Transaction.h>

namespace database {

QMap<QString, QString> get_settings(SQLite::Database* connection)
{
    return _with_connection(connection, [](SQLite::Database& db) {
        QMap<QString, QString> settings;
        for (const Row& row : query_rows(db, "SELECT key, value FROM settings")) {
            settings.insert(row.value("key").toString(), row.value("value").toString());
        }
        return settings;
    });
}

void update_settings(const QMap<QString, QString>& values)
{
    SQLite::Database connection = connect();
    SQLite::Transaction transaction(connection);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        execute(connection, "DELETE FROM settings WHERE key = ?", {it.key()});
        execute(connection, "INSERT INTO settings (key, value) VALUES (?, ?)", {it.key(), it.value()});
    }
    transaction.commit();
}

QList<Row> list_employees(SQLite::Database& connection)
{
    return query_rows(connection, "SELECT id, name FROM employees WHERE is_active = 1 ORDER BY name");
}

} // namespace database
