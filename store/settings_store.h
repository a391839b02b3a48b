#pragma once

#include "store/sql_values.h"

#include <QMap>
#include <QString>

#include <SQLiteCpp/Database.h>

namespace database {

// All settings, key -> value (always text).
QMap<QString, QString> get_settings(SQLite::Database* connection = nullptr);
// Writes every key in one transaction; an existing key's row is replaced, a new key added.
void update_settings(const QMap<QString, QString>& values);

// The active employees (`id`, `name`) by name; runs on the caller's connection.
QList<Row> list_employees(SQLite::Database& connection);

} // namespace database
