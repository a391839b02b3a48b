#pragma once

#include "store/sql/connection.h"

#include <QList>
#include <QString>

namespace database {

// One stored path that is to take its stored form (base/stored_paths.h).
struct PathRewrite
{
    QString table;
    QString column;
    qint64 id = 0;
    QString stored;
};

// A column that holds file paths.
struct PathColumn
{
    QString table;
    QString column;
};

// Every column of the mockup tables that holds a file path (settings keep theirs in PATH_SETTING_KEYS).
QList<PathColumn> _path_columns();

// The absolute paths under the current data root in every column and setting that holds a file path, as
// older versions wrote them; paths outside the root are left out, they stay as they are.
QList<PathRewrite> _absolute_paths_under_root(sql::Connection& connection);
void _rewrite_paths(sql::Connection& connection, const QList<PathRewrite>& rewrites);

} // namespace database
