#pragma once

#include "store/sql/connection.h"
#include "store/sql_values.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace database {

// Settings that hold a file path: stored in the form of base/stored_paths.h, read back absolute.
inline const QStringList PATH_SETTING_KEYS = {"company_logo_path", "last_backup_path", "last_restore_path"};

// All settings, key -> value (always text).
QMap<QString, QString> get_settings(sql::Connection* connection = nullptr);
// Writes every key in one transaction; an existing key's row is replaced, a new key added.
void update_settings(const QMap<QString, QString>& values);

// The active employees (`id`, `name`) by name; runs on the caller's connection.
QList<Row> list_employees(sql::Connection& connection);
// Adds an active employee unless the name is already stored; true when a row was added.
bool add_employee(const QString& name);
// Takes the name off the active list; its row stays for the documents that name it.
void deactivate_employee(const QString& name);

} // namespace database
