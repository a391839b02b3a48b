#include "store/settings_store.h"

#include "store/sql/transaction.h"
#include "store/sql_values.h"
#include "store/store_helpers.h"

namespace database {

QMap<QString, QString> get_settings(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        QMap<QString, QString> settings;
        for (const Row& row : query_rows(db, "SELECT key, value FROM settings")) {
            settings.insert(row.value("key").toString(), row.value("value").toString());
        }
        return settings;
    });
}

void update_settings(const QMap<QString, QString>& values)
{
    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        execute(connection, "DELETE FROM settings WHERE key = ?", {it.key()});
        execute(connection, "INSERT INTO settings (key, value) VALUES (?, ?)", {it.key(), it.value()});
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
