#pragma once

#include "store/sql/connection.h"

#include <QStringList>

// Rows copied between two databases of the program, on either backend, by what each database says
// of itself: the tables both have, the columns both have, every id kept. Tables or columns that one
// side lacks are left out.
namespace database {

// The program's tables of this database: every table but SQLite's own, by name.
QStringList _database_tables(sql::Connection& connection);
// Whether the table holds what belongs to its own database rather than the shop's data: the server's
// files and the change numbers.
bool _kept_by_each_database(const QString& table);
// The tables of `source` that `target` has too, ordered so that a table comes after every table it
// refers to in `target` (a reference cycle keeps the order of names); never one kept by each database.
QStringList _shared_tables(sql::Connection& source, sql::Connection& target);
// Empties the tables of `target` (ordered as _shared_tables gives them); on SQLite the AUTOINCREMENT
// counters start again too.
void _clear_tables(sql::Connection& target, const QStringList& tables);
// Copies every row of the tables (ordered as _shared_tables gives them) from `source` into `target`,
// columns by name; a row that refers to another row of its own table comes after it.
void _copy_rows(sql::Connection& source, sql::Connection& target, const QStringList& tables);
// PostgreSQL: every identity and serial column of the tables goes on at its table's largest value
// plus one. SQLite follows explicit ids by itself.
void _continue_identities(sql::Connection& target, const QStringList& tables);
// PostgreSQL: the tables locked against every other reader and writer until the transaction ends.
// SQLite: nothing (a write transaction there already holds the file's one write lock).
void _lock_tables(sql::Connection& connection, const QStringList& tables);

} // namespace database
