#include "store/path_migration.h"

#include "base/stored_paths.h"
#include "store/item_mockups_store.h"
#include "store/settings_store.h"
#include "store/sql/statement.h"
#include "store/sql_values.h"

#include <QStringList>

namespace database {

namespace {

// Only absolute paths can need a rewrite; this keeps the scan at every start to the few rows that are (a
// relative path never begins with a separator or a drive letter). The exact test is made in C++.
QString absolute_candidate(const QString& column)
{
    return QStringLiteral("(substr(%1, 1, 1) IN ('/', '\\') OR substr(%1, 2, 1) = ':')").arg(column);
}

void collect(sql::Connection& connection, const QString& table, const QString& column, const QString& sql,
             const QVariantList& values, QList<PathRewrite>& rewrites)
{
    const app_paths::StoredPathForm form = app_paths::StoredPathForm::current();
    // Read column by column: a file moved here from another computer may hold many paths of its old root,
    // and this runs at every start.
    sql::Statement query(connection, sql);
    query.bind_values(values);
    while (query.execute_step()) {
        const QString path = query.column(1).toString();
        const QString stored = form.to_stored(path);
        if (stored != path) {
            rewrites.append({table, column, query.column(0).toLongLong(), stored});
        }
    }
}

} // namespace

QList<PathColumn> _path_columns()
{
    QList<PathColumn> columns = {{"catalog_mockup_views", "image_path"}};
    for (const char* table : {"order_item_mockups", "proposal_item_mockups"}) {
        for (const char* column : MOCKUP_PATH_COLUMNS) {
            columns.append(PathColumn{table, column});
        }
    }
    return columns;
}

QList<PathRewrite> _absolute_paths_under_root(sql::Connection& connection)
{
    QList<PathRewrite> rewrites;
    for (const PathColumn& target : _path_columns()) {
        // Table and column names are constants of this file, never outside input.
        collect(connection, target.table, target.column,
                QStringLiteral("SELECT id, %1 AS path FROM %2 WHERE %3")
                    .arg(target.column, target.table, absolute_candidate(target.column)),
                {}, rewrites);
    }
    QStringList marks;
    QVariantList keys;
    for (const QString& key : PATH_SETTING_KEYS) {
        marks.append(QStringLiteral("?"));
        keys.append(key);
    }
    collect(connection, "settings", "value",
            QStringLiteral("SELECT id, value AS path FROM settings WHERE key IN (%1) AND %2")
                .arg(marks.join(", "), absolute_candidate("value")),
            keys, rewrites);
    return rewrites;
}

void _rewrite_paths(sql::Connection& connection, const QList<PathRewrite>& rewrites)
{
    for (const PathRewrite& rewrite : rewrites) {
        execute(connection,
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(rewrite.table, rewrite.column),
                {rewrite.stored, rewrite.id});
    }
}

} // namespace database
