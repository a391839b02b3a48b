/*
 * Writes and reads the mockup rows of one order or proposal item. Both directions build their SQL
 * from the same column list, and the document kind only picks the table and its owner column. On
 * writing, each value passes through a step that fills gaps and turns paths into their stored
 * form; reading turns the paths back. No transaction is opened here, so the caller's covers both
 * the image files and the rows.
 */
#include "store/item_mockups_store.h"

#include "base/stored_paths.h"
#include "store/stored_files_store.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace database {

namespace {

// `owner` is the column that holds the id of the item the mockup belongs to.
struct MockupTable
{
    const char* table;
    const char* owner;
};

// The kind is only compared, never put into the SQL text; the names placed there are constants.
MockupTable table_for(const QString& document_kind)
{
    if (document_kind == QLatin1String("proposal")) {
        return {"proposal_item_mockups", "proposal_item_id"};
    }
    return {"order_item_mockups", "order_item_id"};
}

QStringList column_names()
{
    QStringList names;
    for (const char* column : MOCKUP_COLUMNS) {
        names.append(QString::fromLatin1(column));
    }
    return names;
}

bool is_path_column(const QString& column)
{
    return std::find(MOCKUP_PATH_COLUMNS.begin(), MOCKUP_PATH_COLUMNS.end(), column) !=
           MOCKUP_PATH_COLUMNS.end();
}

bool is_text_column(const QString& column)
{
    return column == QLatin1String("view_name") || column == QLatin1String("zone_name") ||
           is_path_column(column);
}

// Gives the value to bind for one column, so that a missing or null field is written as a default
// rather than NULL: "fit" for the fit mode, 0 for the placeholder flag and numbers, empty text for
// the rest.
QVariant stored_value(const Row& mockup, const QString& column)
{
    const QVariant value = mockup.value(column);
    const bool absent = value.isNull() || !value.isValid();
    if (column == QLatin1String("artwork_fit_mode")) {
        const QString mode = absent ? QString() : value.toString();
        // An empty mode counts as missing too.
        return mode.isEmpty() ? QStringLiteral("fit") : mode;
    }
    if (column == QLatin1String("is_placeholder")) {
        return !absent && value.toBool() ? 1 : 0;
    }
    if (absent) {
        return is_text_column(column) ? QVariant(QString("")) : QVariant(0);
    }
    if (is_path_column(column)) {
        return app_paths::to_stored_path(value.toString());
    }
    return value;
}

} // namespace

void insert_item_mockups(sql::Connection& connection, const QString& document_kind, qint64 item_id,
                         const QList<Row>& mockups)
{
    if (mockups.isEmpty()) {
        return;
    }
    const MockupTable target = table_for(document_kind);
    const QStringList columns = column_names();
    QStringList marks;
    // `<=` gives one mark more than there are columns, for the owner id: 19 columns, 20 marks.
    for (int index = 0; index <= columns.size(); ++index) {
        marks.append(QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                            .arg(QLatin1String(target.table), QLatin1String(target.owner), columns.join(", "),
                                 marks.join(", "));
    // In the document's own transaction, so another counter never sees a mockup without its images.
    QSet<QString> files;
    for (const Row& mockup : mockups) {
        for (const char* column : MOCKUP_PATH_COLUMNS) {
            const QString path = mockup.value(column).toString();
            // Mockups of one item may share an image; each path is put once per call.
            if (!path.isEmpty() && !files.contains(path)) {
                files.insert(path);
                _put_stored_file(connection, path);
            }
        }
    }
    sql::Statement statement(connection, sql.toStdString());
    for (const Row& mockup : mockups) {
        statement.reset();
        statement.clear_bindings();
        statement.bind(1, item_id);
        for (int index = 0; index < columns.size(); ++index) {
            // Parameters count from 1 and the first is the owner id, so column 0 goes to parameter
            // 2 and column 18 to 20.
            statement.bind(index + 2, stored_value(mockup, columns.at(index)));
        }
        statement.exec();
    }
}

QList<Row> load_item_mockups(sql::Connection& connection, const QString& document_kind, qint64 item_id)
{
    const MockupTable target = table_for(document_kind);
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY zone_sort_order, id")
            .arg(column_names().join(", "), QLatin1String(target.table), QLatin1String(target.owner));
    QList<Row> mockups = query_rows(connection, sql, {item_id});
    const app_paths::StoredPathForm form = app_paths::StoredPathForm::current();
    for (Row& mockup : mockups) {
        for (const char* column : MOCKUP_PATH_COLUMNS) {
            mockup[column] = form.from_stored(mockup.value(column).toString());
        }
    }
    return mockups;
}

} // namespace database
