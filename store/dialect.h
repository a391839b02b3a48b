#pragma once

#include "store/sql/connection.h"

#include <QString>
#include <QVariant>

// Where SQLite and PostgreSQL differ for the store's statements; every other statement is written
// once for both.
namespace database {

// `text LIKE pattern` as SQLite reads it, on either backend: Latin letters match in either case,
// every other letter only in its own, '%' and '_' are the wildcards and nothing escapes them.
QString _like(const sql::Connection& connection, const QString& text, const QString& pattern);
// True (1) when `needle` occurs in `haystack`; NULL when either is NULL.
QString _contains(const sql::Connection& connection, const QString& haystack, const QString& needle);
// The clause that locks the rows a SELECT reads until the transaction ends: " FOR UPDATE" on
// PostgreSQL; empty on SQLite, where a TransactionBehavior::Immediate transaction already holds the
// file's one write lock.
QString _for_update(const sql::Connection& connection);
// Runs a setting that only SQLite has (a PRAGMA); on PostgreSQL there is nothing to set.
void _sqlite_setting(sql::Connection& connection, const char* statement);
// Runs a session setting that only PostgreSQL has (a SET); on SQLite there is nothing to set.
void _server_setting(sql::Connection& connection, const char* statement);
// Makes the transaction just begun read one state of the database throughout, as SQLite's does.
void _read_one_state(sql::Connection& connection);
// A value that changes whenever another connection commits a change: SQLite's data version of this
// connection, PostgreSQL's snapshot (which moves on with every transaction that wrote anything).
QVariant _commit_marker(sql::Connection& connection);

} // namespace database
