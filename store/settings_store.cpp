#include "store/settings_store.h"

#include "base/stored_paths.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"
#include "store/store_helpers.h"

namespace database {

QMap<QString, QString> get_settings(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        QMap<QString, QString> settings;
        for (const Row& row : query_rows(db, "SELECT key, value FROM settings")) {
            const QString key = row.value("key").toString();
            const QString value = row.value("value").toString();
            settings.insert(key,
                            PATH_SETTING_KEYS.contains(key) ? app_paths::from_stored_path(value) : value);
        }
        return settings;
    });
}

void update_settings(const QMap<QString, QString>& values)
{
    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A path is kept without the blanks around it, which would make it a relative one.
        const QString value = PATH_SETTING_KEYS.contains(it.key())
                                  ? app_paths::to_stored_path(it.value().trimmed())
                                  : it.value();
        execute(connection, "DELETE FROM settings WHERE key = ?", {it.key()});
        execute(connection, "INSERT INTO settings (key, value) VALUES (?, ?)", {it.key(), value});
    }
    transaction.commit();
}

QList<Row> list_employees(sql::Connection& connection)
{
    return query_rows(connection, "SELECT id, name FROM employees WHERE is_active = 1 ORDER BY name");
}

bool add_employee(const QString& name)
{
    sql::Connection connection = connect();
    // A deactivated name stays inactive: the row is kept for old orders and not revived.
    return execute(connection,
                   "INSERT INTO employees (name, is_active) SELECT ?1, 1 "
                   "WHERE NOT EXISTS (SELECT 1 FROM employees WHERE name = ?1)",
                   {name}) > 0;
}

void deactivate_employee(const QString& name)
{
    sql::Connection connection = connect();
    execute(connection, "UPDATE employees SET is_active = 0 WHERE name = ?", {name});
}

} // namespace database
