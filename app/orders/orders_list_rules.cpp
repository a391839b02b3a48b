#include "app/orders/orders_list_rules.h"

#include "app/form_values.h"
#include "app/logging/clock.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace app {

namespace {

QString text_of(const database::Row& row, const char* key)
{
    return row.value(key).toString();
}

double amount_of(const database::Row& row, const char* key)
{
    return row.value(key).toDouble();
}

// Digit runs compare as whole numbers of any length: fewer digits first, then digit by digit.
int compare_digit_runs(const QString& left, const QString& right)
{
    if (left.size() != right.size()) {
        return left.size() < right.size() ? -1 : 1;
    }
    return left.compare(right);
}

// Empty sorts as the earliest date, text that is no date as today.
qint64 date_key(const database::Row& row, const char* key)
{
    const QString text = text_of(row, key);
    if (text.trimmed().isEmpty()) {
        return std::numeric_limits<qint64>::min();
    }
    return _date_from_text(text).toJulianDay();
}

QString two_decimals(double value)
{
    // Sums of two-decimal amounts can land a hair below zero; that is not "-0.00".
    if (std::abs(value) < 0.005) {
        value = 0.0;
    }
    return QString::number(value, 'f', 2);
}

} // namespace

bool OrderNumberKey::operator<(const OrderNumberKey& other) const
{
    const qsizetype common = std::min(parts.size(), other.parts.size());
    for (qsizetype index = 0; index < common; ++index) {
        const int result = index % 2 == 0 ? parts[index].compare(other.parts[index])
                                          : compare_digit_runs(parts[index], other.parts[index]);
        if (result != 0) {
            return result < 0;
        }
    }
    return parts.size() < other.parts.size();
}

OrderNumberKey _order_number_sort_key(const QString& number)
{
    OrderNumberKey key;
    QString run;
    bool in_digits = false;
    const auto close_run = [&] {
        if (in_digits) {
            // "0009" and "9" are the same number.
            qsizetype first = 0;
            while (first < run.size() - 1 && run[first] == u'0') {
                ++first;
            }
            run = run.mid(first);
        }
        key.parts.append(run);
        run.clear();
    };
    for (const QChar character : number.toLower()) {
        const bool digit = character >= u'0' && character <= u'9';
        if (digit != in_digits) {
            close_run();
            in_digits = digit;
        }
        run.append(character);
    }
    close_run();
    return key;
}

bool _order_row_matches(const database::Row& row, const OrdersFilter& filter)
{
    const QString search = filter.search.trimmed().toLower();
    if (!search.isEmpty()) {
        const QString haystack = QStringList{text_of(row, "order_number"), text_of(row, "customer_name"),
                                             text_of(row, "phone"), text_of(row, "status")}
                                     .join(' ')
                                     .toLower();
        if (!haystack.contains(search)) {
            return false;
        }
    }
    if (filter.status != ALL_STATUSES_FILTER && text_of(row, "status") != filter.status) {
        return false;
    }
    const QString order_date = text_of(row, "order_date");
    if (order_date.trimmed().isEmpty()) {
        return true;
    }
    const QDate date = _date_from_text(order_date);
    if (!filter.from_date.trimmed().isEmpty() && date < _date_from_text(filter.from_date)) {
        return false;
    }
    if (!filter.to_date.trimmed().isEmpty() && date > _date_from_text(filter.to_date)) {
        return false;
    }
    return true;
}

QList<database::Row> _filter_order_rows(const QList<database::Row>& rows, const OrdersFilter& filter)
{
    QList<database::Row> kept;
    for (const database::Row& row : rows) {
        if (_order_row_matches(row, filter)) {
            kept.append(row);
        }
    }
    return kept;
}

bool _column_starts_descending(const QString& column)
{
    return column == "date" || column == "due" || column == "total" || column == "prepayment";
}

void _sort_order_rows(QList<database::Row>& rows, const QString& column, bool descending)
{
    const auto sort_by = [&](auto key_of) {
        using Key = decltype(key_of(rows.first()));
        QList<std::pair<Key, database::Row>> keyed;
        keyed.reserve(rows.size());
        for (const database::Row& row : rows) {
            keyed.append({key_of(row), row});
        }
        // Swapping the operands keeps equal keys in place, so both directions are stable.
        std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& left, const auto& right) {
            return descending ? right.first < left.first : left.first < right.first;
        });
        rows.clear();
        for (auto& entry : keyed) {
            rows.append(std::move(entry.second));
        }
    };
    if (rows.isEmpty()) {
        return;
    }
    if (column == "number") {
        sort_by(
            [](const database::Row& row) { return _order_number_sort_key(text_of(row, "order_number")); });
    } else if (column == "date") {
        sort_by([](const database::Row& row) { return date_key(row, "order_date"); });
    } else if (column == "due") {
        sort_by([](const database::Row& row) { return date_key(row, "due_date"); });
    } else if (column == "total" || column == "prepayment") {
        const QByteArray key = column.toUtf8();
        sort_by([&key](const database::Row& row) { return amount_of(row, key.constData()); });
    } else {
        const QByteArray key = column == "customer" ? QByteArray("customer_name") : column.toUtf8();
        sort_by([&key](const database::Row& row) { return text_of(row, key.constData()).toLower(); });
    }
}

QString _order_row_tag(const database::Row& row)
{
    const QString status = text_of(row, "status");
    if (status == "отменён") {
        return "cancelled";
    }
    if (status == "выдан") {
        return "issued";
    }
    if (status == "готов") {
        return "ready";
    }
    if (status == "ожидает согласования") {
        return "approval";
    }
    const QString due = text_of(row, "due_date");
    if (due.trimmed().isEmpty()) {
        return {};
    }
    const QDate due_date = _date_from_text(due);
    const QDate today = app_clock::today();
    if (due_date < today) {
        return "overdue";
    }
    if (due_date == today) {
        return "today";
    }
    return {};
}

QString _orders_totals_text(const QList<database::Row>& rows)
{
    double total = 0.0;
    double prepayment = 0.0;
    for (const database::Row& row : rows) {
        total += amount_of(row, "total");
        prepayment += amount_of(row, "prepayment");
    }
    return QString("Найдено: %1   Итого: %2 руб.   Предоплата: %3 руб.   Остаток: %4 руб.")
        .arg(rows.size())
        .arg(two_decimals(total), two_decimals(prepayment), two_decimals(total - prepayment));
}

} // namespace app
