#include "store/price_import_store.h"

#include "base/log.h"
#include "store/backups.h"
#include "store/dialect.h"
#include "store/sql/transaction.h"
#include "store/store_helpers.h"

#include <QHash>

#include <cmath>
#include <optional>

namespace database {

namespace {

struct StoredRule
{
    QString name;
    double value = 0.0;
    QString note;
};

QString import_code(const Row& row)
{
    return _trimmed_text(row.value("code"));
}

// The sheet's value text with a comma read as the decimal sign; a blank as thousands
// separator or any other text does not read as a number.
std::optional<double> import_value(const Row& row)
{
    // "12,5" becomes "12.5" and reads as 12.5, while "1,200.5" ends up with two points and fails.
    const QString text = _trimmed_text(row.value("value")).replace(',', '.');
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A null note turns into empty text, so a stored NULL and a blank cell compare as equal and make
// no change.
QString note_text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// True when the rule read under the lock still holds what the preview showed as "Было"; a rule
// deleted since then does not.
bool stored_as_previewed(const QList<Row>& stored, const Row& change)
{
    if (stored.isEmpty()) {
        return false;
    }
    const Row& rule = stored.first();
    if (change.contains("old_value") &&
        rule.value("value").toDouble() != change.value("old_value").toDouble()) {
        return false;
    }
    return !change.contains("old_note") ||
           note_text(rule.value("note")) == note_text(change.value("old_note"));
}

} // namespace

PriceRulePreview preview_price_rule_updates(const QList<Row>& rows)
{
    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    QHash<QString, StoredRule> stored;
    for (const Row& rule : query_rows(connection, "SELECT code, name, value, note FROM price_rules")) {
        stored.insert(
            rule.value("code").toString(),
            {rule.value("name").toString(), rule.value("value").toDouble(), note_text(rule.value("note"))});
    }
    transaction.commit();

    PriceRulePreview preview;
    for (const Row& row : rows) {
        const QString code = import_code(row);
        const auto rule = stored.constFind(code);
        const std::optional<double> value = import_value(row);
        if (code.isEmpty() || rule == stored.cend() || !value) {
            ++preview.skipped;
            continue;
        }
        const QString new_note = row.contains("note") ? note_text(row.value("note")) : rule->note;
        if (*value != rule->value || new_note != rule->note) {
            preview.changes.append(Row{{"code", code},
                                       {"name", rule->name},
                                       {"old_value", rule->value},
                                       {"new_value", *value},
                                       {"old_note", rule->note},
                                       {"new_note", new_note}});
        }
    }
    return preview;
}

PriceRuleApplyResult apply_price_rule_changes(const QList<Row>& changes)
{
    PriceRuleApplyResult result;
    if (changes.isEmpty()) {
        return result;
    }
    QString backup_path;
    try {
        backup_path = create_backup(QStringLiteral("before_price_import"));
    } catch (const std::exception&) {
        // The import goes on without a backup; the failure is on record.
        app_logging::log_exception(QStringLiteral("import.prices.backup_failed"));
    }
    result.backup_made = !backup_path.isEmpty();

    sql::Connection connection = connect();
    // The rules are compared and written under a lock, so no other counter's change can land between
    // the check and the write: SQLite's one write lock taken at BEGIN, PostgreSQL's row lock.
    sql::Transaction transaction(connection, sql::TransactionBehavior::Immediate);
    const QString read_rule = "SELECT value, note FROM price_rules WHERE code = ?" + _for_update(connection);
    // Each rule as it stood before this apply wrote to it: a sheet may hold a code twice, and both
    // rows were previewed against the same stored rule.
    QHash<QString, QList<Row>> before_apply;
    for (const Row& change : changes) {
        const QString code = _trimmed_text(change.value("code"));
        const bool previewed = change.contains("old_value") || change.contains("old_note");
        if (previewed) {
            auto stored = before_apply.find(code);
            if (stored == before_apply.end()) {
                stored = before_apply.insert(code, query_rows(connection, read_rule, {code}));
            }
            if (!stored_as_previewed(*stored, change)) {
                ++result.changed_since_preview;
                continue;
            }
        }
        result.updated +=
            execute(connection, "UPDATE price_rules SET value = ?, note = ? WHERE code = ?",
                    {_number(change.value("new_value"), 0.0), note_text(change.value("new_note")), code});
    }
    transaction.commit();
    return result;
}

PriceRuleUpdateCounts update_price_rules_from_rows(const QList<Row>& rows)
{
    sql::Connection connection = connect();
    sql::Transaction transaction(connection);
    PriceRuleUpdateCounts counts;
    for (const Row& row : rows) {
        const QString code = import_code(row);
        const std::optional<double> value = import_value(row);
        if (code.isEmpty() || !value) {
            ++counts.skipped;
            continue;
        }
        const int changed =
            row.contains("note")
                ? execute(connection, "UPDATE price_rules SET value = ?, note = ? WHERE code = ?",
                          {*value, note_text(row.value("note")), code})
                : execute(connection, "UPDATE price_rules SET value = ? WHERE code = ?", {*value, code});
        if (changed > 0) {
            ++counts.updated;
        } else {
            ++counts.skipped;
        }
    }
    transaction.commit();
    return counts;
}

} // namespace database
