/*
 * Lists, saves and deletes the folders and items of the catalog, and finds the orders and
 * proposals that use an item. Both listings share one column list and one query helper, with each
 * entry joined to its price rule by code. A save first settles the calculation method, because the
 * method decides whether the item gets a price rule of its own, keeps the given code or loses it.
 * Rule and item are then written in one transaction. A delete takes its backup first and then
 * makes its changes in one transaction as well.
 */
#include "store/catalog_store.h"

#include "base/clock.h"
#include "store/backups.h"
#include "store/sql/transaction.h"
#include "store/store_helpers.h"

#include <QSet>

#include <stdexcept>

namespace database {

namespace {

// Compared with the whole trimmed method text, so an item gets a price rule of its own only when
// its method is exactly this.
const QString FIXED_PRICE_METHOD = QStringLiteral("Фиксированная цена");
const QString CUSTOM_RULE_CATEGORY = QStringLiteral("Типовые изделия");
const QString CUSTOM_RULE_NOTE = QStringLiteral("Создано из справочника изделий");
// Counted in code points, not UTF-16 units; the prefix and the stamp of the code come on top of
// it.
constexpr int CUSTOM_RULE_SLUG_LENGTH = 40;
// Stands in for the greatest sort order while price_rules is empty, so the first rule created then
// gets 1200 + 10 = 1210.
constexpr int EMPTY_PRICE_LIST_SORT_ORDER = 1200;

// A query that uses this list must name its tables ci and pr, and listing() relies on the alias
// price_rule_name to recognise a missing rule.
const QString LISTING_COLUMNS = QStringLiteral(
    "ci.id, ci.name, ci.parent_id, ci.is_folder, ci.print_type, ci.price_rule_code, ci.calc_method, "
    "ci.fixed_price, ci.default_surface_type, ci.allow_multiple_zones, ci.allow_mockup, ci.note, "
    "pr.name AS price_rule_name, pr.value AS price_rule_value");

// The pricing module has the same rule; the store keeps its own copy so that it does not
// depend on the engine for one rename.
QString normalize_calc_method(const QString& method)
{
    const QString trimmed = method.trimmed();
    // The name returned here is in the set of method_clears_price(), so an item saved under the
    // replaced name loses its rule code and price too.
    if (trimmed == QStringLiteral("Ручной расчёт")) {
        return QStringLiteral("Индивидуальный расчёт");
    }
    return trimmed;
}

// Expects the text that normalize_calc_method() returns, which is why the name replaced there is
// not in the set.
bool method_clears_price(const QString& method)
{
    static const QSet<QString> methods = {
        QStringLiteral("Расчёт по площади"), QStringLiteral("Размерная сетка UV DTF"),
        QStringLiteral("Перенос UV DTF по изделию"), QStringLiteral("Индивидуальный расчёт")};
    return methods.contains(method);
}

QList<Row> listing(sql::Connection& db, const QString& sql)
{
    QList<Row> rows = query_rows(db, sql);
    for (Row& row : rows) {
        // price_rules.name is NOT NULL, so a null name means no rule has the item's code.
        if (row.value("price_rule_name").isNull()) {
            row.remove("price_rule_name");
            row.remove("price_rule_value");
        }
    }
    return rows;
}

// The zero padding keeps the result at 20 digits: 7 milliseconds arrive as 7000 and are written as
// "007000".
QString stamp_text(const QDateTime& moment, int micro)
{
    return moment.toString(QStringLiteral("yyyyMMddhhmmss")) +
           QStringLiteral("%1").arg(micro, 6, 10, QChar('0'));
}

bool rule_exists(sql::Connection& db, const QString& code)
{
    return !query_rows(db, "SELECT 1 FROM price_rules WHERE code = ?", {code}).isEmpty();
}

QString create_custom_rule(sql::Connection& db, const QString& name, double price)
{
    const QString base = QString::fromLatin1(CUSTOM_PRICE_RULE_PREFIX) + _custom_rule_slug(name) + '_';
    // The clock has millisecond precision, so two saves within one millisecond would share a
    // stamp; step the stamp on by a microsecond instead of failing on the unique code.
    QDateTime moment = app_clock::now();
    // Milliseconds become microseconds, so 123 gives 123000 and leaves 999 free steps before the
    // stamp of the next millisecond.
    int micro = moment.time().msec() * 1000;
    QString code = base + stamp_text(moment, micro);
    while (rule_exists(db, code)) {
        // Past 999999 the count restarts at 0 in the following second, which keeps this part six
        // digits wide.
        if (++micro > 999999) {
            moment = moment.addSecs(1);
            micro = 0;
        }
        code = base + stamp_text(moment, micro);
    }
    // MAX over an empty table still returns one row, holding NULL, so it is the null test below
    // that detects an empty price list.
    const QList<Row> greatest = query_rows(db, "SELECT MAX(sort_order) AS greatest FROM price_rules");
    const QVariant greatest_value = greatest.isEmpty() ? QVariant() : greatest.first().value("greatest");
    // The new rule goes to the end of the price list: a greatest sort order of 1250 gives 1260.
    const qint64 sort_order =
        (greatest_value.isNull() ? EMPTY_PRICE_LIST_SORT_ORDER : greatest_value.toLongLong()) + 10;
    execute(db,
            "INSERT INTO price_rules (code, name, category, value, value_type, unit, note, sort_order) "
            "VALUES (?, ?, ?, ?, 'money', 'руб', ?, ?)",
            {code, QStringLiteral("Типовое изделие: ") + name, CUSTOM_RULE_CATEGORY, price, CUSTOM_RULE_NOTE,
             sort_order});
    return code;
}

QString custom_rule_for(sql::Connection& db, const QString& given_code, const QString& name, double price)
{
    // Only a rule with the custom prefix is overwritten. Any other code, such as that of an
    // ordinary price list rule, leads to a new rule, so saving one item cannot change a price that
    // others share. After a rename the code keeps the slug of the earlier name.
    if (given_code.startsWith(QLatin1String(CUSTOM_PRICE_RULE_PREFIX)) && rule_exists(db, given_code)) {
        execute(
            db,
            "UPDATE price_rules SET name = ?, value = ?, category = ?, value_type = 'money', unit = 'руб' "
            "WHERE code = ?",
            {QStringLiteral("Типовое изделие: ") + name, price, CUSTOM_RULE_CATEGORY, given_code});
        return given_code;
    }
    return create_custom_rule(db, name, price);
}

} // namespace

// Lowercases letters and digits and turns each run of other characters into one underscore:
// "Футболка (XL)" becomes "футболка_xl", as the space and the bracket share one underscore and the
// closing one is stripped.
QString _custom_rule_slug(const QString& name)
{
    QList<char32_t> slug;
    for (const char32_t code_point : name.toUcs4()) {
        if (QChar::isLetterOrNumber(code_point)) {
            // Lowercasing can turn one code point into several, so each resulting one is appended.
            for (const char32_t lower : QString::fromUcs4(&code_point, 1).toLower().toUcs4()) {
                slug.append(lower);
            }
        } else if (slug.isEmpty() || slug.last() != U'_') {
            slug.append(U'_');
        }
    }
    while (!slug.isEmpty() && slug.first() == U'_') {
        slug.removeFirst();
    }
    while (!slug.isEmpty() && slug.last() == U'_') {
        slug.removeLast();
    }
    if (slug.isEmpty()) {
        // A name without letters or digits, such as "---", has nothing left here, and the code
        // still needs a middle part.
        return QStringLiteral("item");
    }
    // The cut is made on code points, so it cannot split a surrogate pair.
    const QList<char32_t> cut = slug.mid(0, CUSTOM_RULE_SLUG_LENGTH);
    return QString::fromUcs4(cut.constData(), cut.size());
}

QString _custom_rule_stamp(const QDateTime& moment)
{
    return stamp_text(moment, moment.time().msec() * 1000);
}

QList<Row> list_catalog_items(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        return listing(db,
                       "SELECT " + LISTING_COLUMNS +
                           " FROM catalog_items ci LEFT JOIN price_rules pr ON pr.code = ci.price_rule_code "
                           "WHERE ci.is_active = 1 AND ci.is_folder = 0 ORDER BY ci.sort_order, ci.name");
    });
}

QList<Row> list_all_catalog_items(sql::Connection* connection)
{
    return _with_connection(connection, [](sql::Connection& db) {
        // COALESCE gives top-level entries the parent 0, so their place does not depend on where
        // the database sorts NULL.
        return listing(db,
                       "SELECT " + LISTING_COLUMNS +
                           ", ci.is_active, ci.sort_order"
                           " FROM catalog_items ci LEFT JOIN price_rules pr ON pr.code = ci.price_rule_code "
                           "ORDER BY ci.is_active DESC, COALESCE(ci.parent_id, 0), ci.is_folder DESC, "
                           "ci.sort_order, ci.name");
    });
}

qint64 save_catalog_item(const Row& record)
{
    const QString name = _trimmed_text(record.value("name"));
    const std::optional<qint64> id = _optional_id(record.value("id"));
    const std::optional<qint64> parent = _optional_id(record.value("parent_id"));
    const bool is_folder = _whole_number(record.value("is_folder"), 0) != 0;
    // Checked before the connection is opened, so a refused record touches nothing.
    if (id && parent && *id == *parent) {
        throw std::runtime_error("Папка не может быть вложена сама в себя.");
    }

    QString method = normalize_calc_method(record.value("calc_method").toString());
    QString code = _trimmed_text(record.value("price_rule_code"));
    double price = _number(record.value("fixed_price"), 0.0);

    sql::Connection connection = connect();
    // Opened before custom_rule_for() runs, so that a rule is never committed without the item it
    // was made for.
    sql::Transaction transaction(connection);

    // A method that matches no branch keeps the given rule code. An empty method keeps it as well.
    if (is_folder) {
        method.clear();
        code.clear();
        price = 0.0;
    } else if (method == FIXED_PRICE_METHOD) {
        code = custom_rule_for(connection, code, name, price);
    } else if (method_clears_price(method)) {
        code.clear();
        price = 0.0;
    } else if (method.isEmpty()) {
        price = 0.0;
    }

    // Items priced in any other way store NULL, not 0. A fixed price of 500 is stored both here
    // and as the value of the item's rule.
    const bool fixed = !is_folder && method == FIXED_PRICE_METHOD;
    // The order must match the column lists of both statements below; the UPDATE takes the id as a
    // fourteenth value, after these thirteen.
    const QVariantList values = {
        name,
        parent ? QVariant(*parent) : QVariant(),
        is_folder ? 1 : 0,
        is_folder ? QString() : _trimmed_text(record.value("print_type")),
        code,
        method,
        fixed ? QVariant(price) : QVariant(),
        is_folder ? QString() : _trimmed_text(record.value("default_surface_type")),
        is_folder ? 0 : _flag(record.value("allow_multiple_zones")),
        is_folder ? 0 : _flag(record.value("allow_mockup")),
        _flag(record.value("is_active"), 1),
        _whole_number(record.value("sort_order"), 0),
        _trimmed_text(record.value("note")),
    };

    qint64 saved_id = 0;
    if (id) {
        QVariantList update_values = values;
        update_values.append(*id);
        execute(connection,
                "UPDATE catalog_items SET name = ?, parent_id = ?, is_folder = ?, print_type = ?, "
                "price_rule_code = ?, calc_method = ?, fixed_price = ?, default_surface_type = ?, "
                "allow_multiple_zones = ?, allow_mockup = ?, is_active = ?, sort_order = ?, note = ? WHERE "
                "id = ?",
                update_values);
        saved_id = *id;
    } else {
        saved_id = insert_returning_id(
            connection,
            "INSERT INTO catalog_items (name, parent_id, is_folder, print_type, price_rule_code, "
            "calc_method, "
            "fixed_price, default_surface_type, allow_multiple_zones, allow_mockup, is_active, "
            "sort_order, note) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
    }
    transaction.commit();
    return saved_id;
}

QList<Row> catalog_item_usage(qint64 catalog_item_id)
{
    // Gives one row per document line, so an order with two lines for the item appears twice. A
    // document without a customer stays in the list with an empty name.
    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    // Document dates are day-month-year text; year, month and day are compared in that order.
    QList<Row> rows =
        query_rows(connection,
                   "SELECT ? AS kind, o.order_number AS number, o.order_date AS date, o.status AS status, "
                   "COALESCE(c.name, '') AS customer FROM order_items oi JOIN orders o ON o.id = oi.order_id "
                   "LEFT JOIN customers c ON c.id = o.customer_id WHERE oi.catalog_item_id = ? "
                   "ORDER BY substr(o.order_date, 7, 4) DESC, substr(o.order_date, 4, 2) DESC, "
                   "substr(o.order_date, 1, 2) DESC, o.id DESC",
                   {QStringLiteral("Заказ"), catalog_item_id});
    // Appended as a second block; the two lists are not merged by date.
    rows.append(query_rows(
        connection,
        "SELECT ? AS kind, p.proposal_number AS number, p.proposal_date AS date, p.status AS status, "
        "COALESCE(c.name, '') AS customer FROM proposal_items pi JOIN proposals p ON p.id = pi.proposal_id "
        "LEFT JOIN customers c ON c.id = p.customer_id WHERE pi.catalog_item_id = ? "
        "ORDER BY substr(p.proposal_date, 7, 4) DESC, substr(p.proposal_date, 4, 2) DESC, "
        "substr(p.proposal_date, 1, 2) DESC, p.id DESC",
        {QStringLiteral("КП"), catalog_item_id}));
    transaction.commit();
    return rows;
}

QString delete_catalog_item_safely(qint64 catalog_item_id)
{
    // Made before the transaction starts, so the copy still holds the entry, and an exception here
    // leaves the catalog unchanged.
    const QString backup_path = create_backup(QStringLiteral("before_catalog_item_delete"));

    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    const QList<Row> entry = query_rows(
        connection, "SELECT parent_id, is_folder FROM catalog_items WHERE id = ?", {catalog_item_id});
    // An id without a row counts as an item.
    const bool is_folder = !entry.isEmpty() && entry.first().value("is_folder").toLongLong() != 0;
    if (is_folder) {
        // Children of folder 7, itself inside folder 3, get parent 3. A top-level folder has a
        // NULL parent, so its children become top-level too.
        execute(connection, "UPDATE catalog_items SET parent_id = ? WHERE parent_id = ?",
                {entry.first().value("parent_id"), catalog_item_id});
    } else {
        // Order and proposal lines stay and only lose the link, while the item's views are deleted
        // with it.
        execute(connection, "UPDATE order_items SET catalog_item_id = NULL WHERE catalog_item_id = ?",
                {catalog_item_id});
        execute(connection, "UPDATE proposal_items SET catalog_item_id = NULL WHERE catalog_item_id = ?",
                {catalog_item_id});
        execute(connection, "DELETE FROM catalog_mockup_views WHERE catalog_item_id = ?", {catalog_item_id});
    }
    // Comes last, once the rows that pointed to the entry have been moved, unlinked or deleted.
    execute(connection, "DELETE FROM catalog_items WHERE id = ?", {catalog_item_id});
    transaction.commit();
    return backup_path;
}

} // namespace database
