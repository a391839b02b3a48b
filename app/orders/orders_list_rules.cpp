#include "app/orders/orders_list_rules.h"

#include "app/documents/order_status_colours.h"
#include "app/widgets/form_values.h"
#include "base/clock.h"
#include "store/customers_store.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace app {

namespace {

// Empty sorts as the earliest date, text that is no date as today.
qint64 date_key(const ListDate& date, const QDate& today)
{
    if (date.blank) {
        return std::numeric_limits<qint64>::min();
    }
    return date.or_today(today).toJulianDay();
}

QString two_decimals(double value)
{
    // Sums of two-decimal amounts can land a hair below zero; that is not "-0.00".
    if (std::abs(value) < 0.005) {
        value = 0.0;
    }
    return QString::number(value, 'f', 2);
}

// A date in the stored form dd-MM-yyyy (ASCII digits), which the first input pattern reads the
// same way; none for any other text or for a day that does not exist.
std::optional<QDate> stored_form_date(const QString& text)
{
    if (text.size() != 10 || text[2] != u'-' || text[5] != u'-') {
        return std::nullopt;
    }
    int digits[8];
    int next = 0;
    for (const qsizetype position : {0, 1, 3, 4, 6, 7, 8, 9}) {
        const char16_t character = text[position].unicode();
        if (character < u'0' || character > u'9') {
            return std::nullopt;
        }
        digits[next++] = character - u'0';
    }
    const QDate date(digits[4] * 1000 + digits[5] * 100 + digits[6] * 10 + digits[7],
                     digits[2] * 10 + digits[3], digits[0] * 10 + digits[1]);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

// The filter's bound; none when blank.
std::optional<QDate> bound_of(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return _date_from_text(text);
}

// The text a text column sorts by, before lower-casing.
const QString& text_of_column(const OrderListEntry& entry, const QString& column)
{
    if (column == "customer") {
        return entry.row.customer_name;
    }
    return column == "phone" ? entry.row.phone : entry.row.status;
}

// Calls `use` with the key function of a text or number column (whose result it returns); true
// for a column without such a key. Keys are made from the row when asked for, never stored.
template <typename Use> bool with_sort_key(const QString& column, Use use)
{
    if (column == "number") {
        return use(
            [](const OrderListEntry& entry) { return _order_number_sort_key(entry.row.order_number); });
    }
    if (column == "total") {
        return use([](const OrderListEntry& entry) { return entry.row.total; });
    }
    if (column == "prepayment") {
        return use([](const OrderListEntry& entry) { return entry.row.prepayment; });
    }
    if (column == "customer" || column == "phone" || column == "status") {
        return use(
            [&column](const OrderListEntry& entry) { return text_of_column(entry, column).toLower(); });
    }
    return true;
}

template <typename Key> QList<int> ranks_by_keys(const std::vector<Key>& keys)
{
    const auto count = static_cast<qsizetype>(keys.size());
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        return keys[static_cast<size_t>(left)] < keys[static_cast<size_t>(right)];
    });
    QList<int> rank_of(count);
    int rank = 0;
    for (qsizetype index = 0; index < count; ++index) {
        if (index > 0 &&
            keys[static_cast<size_t>(order[index - 1])] < keys[static_cast<size_t>(order[index])]) {
            ++rank;
        }
        rank_of[order[index]] = rank;
    }
    return rank_of;
}

// The rank of every entry by its key (equal keys share a rank), from keys laid out side by side in
// one buffer: ten years of keys scattered over the heap make every comparison a cache miss, which
// costs more than the comparing.
template <typename Char>
QList<int> ranks_by_flat_keys(const std::basic_string<Char>& buffer, const std::vector<size_t>& starts)
{
    using View = std::basic_string_view<Char>;
    const auto count = static_cast<qsizetype>(starts.size()) - 1;
    std::vector<View> keys;
    keys.reserve(static_cast<size_t>(count));
    for (qsizetype index = 0; index < count; ++index) {
        const size_t start = starts[static_cast<size_t>(index)];
        keys.emplace_back(buffer.data() + start, starts[static_cast<size_t>(index) + 1] - start);
    }
    return ranks_by_keys(keys);
}

// Appends the text lower-cased as QString::toLower does it. Latin and Russian letters are mapped
// here; a text with any other letter goes through Qt, whose rules include the special cases.
void append_lowered(std::u16string& buffer, const QString& text)
{
    const size_t start = buffer.size();
    for (const QChar character : text) {
        char16_t unit = character.unicode();
        if (unit >= u'A' && unit <= u'Z') {
            unit += 0x20;
        } else if (unit >= 0x0410 && unit <= 0x042F) {
            unit += 0x20;
        } else if (unit >= 0x0400 && unit <= 0x040F) {
            unit += 0x50;
        } else if (unit >= 0x80 && !(unit >= 0x0430 && unit <= 0x045F)) {
            buffer.resize(start);
            const QString lowered = text.toLower();
            buffer.append(reinterpret_cast<const char16_t*>(lowered.constData()),
                          static_cast<size_t>(lowered.size()));
            return;
        }
        buffer.push_back(unit);
    }
}

template <typename KeyOf>
QList<int> column_ranks(const QList<OrderListEntry>& entries, const QString& column, KeyOf key_of)
{
    using Key = std::decay_t<decltype(key_of(entries.front()))>;
    std::vector<size_t> starts;
    starts.reserve(static_cast<size_t>(entries.size()) + 1);
    if constexpr (std::is_same_v<Key, OrderNumberKey>) {
        std::u32string buffer;
        for (const OrderListEntry& entry : entries) {
            starts.push_back(buffer.size());
            buffer += key_of(entry).code;
        }
        starts.push_back(buffer.size());
        return ranks_by_flat_keys(buffer, starts);
    } else if constexpr (std::is_same_v<Key, QString>) {
        // Lower-cased straight into the buffer: a QString per key is the scattering to avoid.
        std::u16string buffer;
        for (const OrderListEntry& entry : entries) {
            starts.push_back(buffer.size());
            append_lowered(buffer, text_of_column(entry, column));
        }
        starts.push_back(buffer.size());
        return ranks_by_flat_keys(buffer, starts);
    } else {
        std::vector<Key> keys;
        keys.reserve(static_cast<size_t>(entries.size()));
        for (const OrderListEntry& entry : entries) {
            keys.push_back(key_of(entry));
        }
        return ranks_by_keys(keys);
    }
}

} // namespace

OrderNumberKey _order_number_sort_key(const QString& number)
{
    // Characters are shifted above the run mark; a digit run's length comes first, so fewer digits
    // sort first and equal lengths compare digit by digit.
    constexpr char32_t RUN_END = 1;
    constexpr char32_t SHIFT = 2;
    OrderNumberKey key;
    const QString lowered = number.toLower();
    key.code.reserve(static_cast<size_t>(lowered.size()) + 4);
    const auto is_digit = [](QChar character) { return character >= u'0' && character <= u'9'; };
    qsizetype position = 0;
    while (true) {
        while (position < lowered.size() && !is_digit(lowered[position])) {
            key.code.push_back(char32_t(lowered[position++].unicode()) + SHIFT);
        }
        key.code.push_back(RUN_END);
        if (position >= lowered.size()) {
            break;
        }
        qsizetype end = position;
        while (end < lowered.size() && is_digit(lowered[end])) {
            ++end;
        }
        // "0009" and "9" are the same number.
        while (position < end - 1 && lowered[position] == u'0') {
            ++position;
        }
        key.code.push_back(char32_t(end - position) + SHIFT);
        for (; position < end; ++position) {
            key.code.push_back(char32_t(lowered[position].unicode()) + SHIFT);
        }
        if (position >= lowered.size()) {
            break;
        }
    }
    return key;
}

ListDate ListDate::from_text(const QString& text, QString* shown)
{
    ListDate date;
    const QString trimmed = text.trimmed();
    date.blank = trimmed.isEmpty();
    if (date.blank) {
        if (shown != nullptr) {
            *shown = QString();
        }
        return date;
    }
    // Nearly every stored date is already in the form the list shows: read it without the
    // general patterns, which on ten years of orders take most of a read.
    if (std::optional<QDate> stored = stored_form_date(trimmed)) {
        date.date = *stored;
        if (shown != nullptr) {
            *shown = trimmed;
        }
        return date;
    }
    date.date = _parse_date_input(trimmed).value_or(QDate());
    if (shown != nullptr) {
        *shown = _format_date_for_display(trimmed);
    }
    return date;
}

QString _order_search_text(const OrderListEntry& entry)
{
    const database::OrderListRow& row = entry.row;
    return QStringList{row.order_number, row.customer_name, row.phone, row.status}.join(' ').toLower();
}

void OrderListKeys::replace(qsizetype position, const OrderListEntry& previous, const OrderListEntry& updated)
{
    if (position < search_texts.size()) {
        search_texts[position] = _order_search_text(updated);
    }
    for (auto column = ranks.begin(); column != ranks.end();) {
        const bool same = with_sort_key(column.key(), [&](auto key_of) {
            const auto before = key_of(previous);
            const auto after = key_of(updated);
            return !(before < after) && !(after < before);
        });
        column = same ? std::next(column) : ranks.erase(column);
    }
}

QList<OrderListEntry> _order_list_entries(QList<database::OrderListRow> rows)
{
    // Dates, statuses and amounts repeat across ten years of orders: each distinct text is read,
    // formatted and kept once, and shared by every row that has it.
    QHash<QString, std::pair<ListDate, QString>> dates;
    QHash<quint64, QString> amounts;
    QHash<QString, QString> statuses;
    // The stored text is replaced by the shown one.
    const auto date_of = [&dates](QString& text) {
        auto found = dates.constFind(text);
        if (found == dates.constEnd()) {
            QString shown;
            const ListDate date = ListDate::from_text(text, &shown);
            found = dates.insert(text, {date, shown});
        }
        text = found->second;
        return found->first;
    };
    const auto amount_text = [&amounts](double value) {
        // By the bits, so that -0.0 keeps its own text.
        const auto bits = std::bit_cast<quint64>(value);
        auto found = amounts.constFind(bits);
        if (found == amounts.constEnd()) {
            found = amounts.insert(bits, QString::number(value, 'f', 2));
        }
        return found.value();
    };
    QList<OrderListEntry> entries;
    entries.reserve(rows.size());
    for (database::OrderListRow& row : rows) {
        OrderListEntry entry;
        entry.order_date = date_of(row.order_date);
        entry.due_date = date_of(row.due_date);
        entry.total_shown = amount_text(row.total);
        entry.prepayment_shown = amount_text(row.prepayment);
        const auto status = statuses.constFind(row.status);
        if (status != statuses.constEnd()) {
            row.status = status.value();
        } else {
            statuses.insert(row.status, row.status);
        }
        entry.row = std::move(row);
        entries.append(std::move(entry));
    }
    return entries;
}

OrderListEntry _order_list_entry(database::OrderListRow row)
{
    // Made as a whole read makes it, so that the one order shows as a fresh read would show it.
    QList<database::OrderListRow> rows;
    rows.append(std::move(row));
    return _order_list_entries(std::move(rows)).takeFirst();
}

QList<int> _filter_order_entries(const QList<OrderListEntry>& entries, const OrdersFilter& filter,
                                 QList<QString>* search_texts)
{
    const QString search = filter.search.trimmed().toLower();
    // A search written as a phone also finds the orders of the customers with that phone, however
    // it was written; the store matches the keys, not every row here.
    const QSet<qint64> by_phone = database::customers_with_searched_phone(filter.search);
    const bool any_status = filter.status == ALL_STATUSES_FILTER;
    // The bounds are read once, not for every row.
    const std::optional<QDate> from = bound_of(filter.from_date);
    const std::optional<QDate> to = bound_of(filter.to_date);
    const QDate today = app_clock::today();
    QList<QString> own_texts;
    QList<QString>* texts = search_texts != nullptr ? search_texts : &own_texts;
    if (!search.isEmpty() && texts->size() != entries.size()) {
        texts->clear();
        texts->reserve(entries.size());
        for (const OrderListEntry& entry : entries) {
            texts->append(_order_search_text(entry));
        }
    }
    QList<int> kept;
    kept.reserve(entries.size());
    for (int position = 0; position < entries.size(); ++position) {
        const OrderListEntry& entry = entries[position];
        if (!search.isEmpty() && !texts->at(position).contains(search) &&
            !by_phone.contains(entry.row.customer_id)) {
            continue;
        }
        if (!any_status && entry.row.status != filter.status) {
            continue;
        }
        if (filter.customer_id && entry.row.customer_id != *filter.customer_id) {
            continue;
        }
        if (!entry.order_date.blank && (from || to)) {
            const QDate date = entry.order_date.or_today(today);
            if ((from && date < *from) || (to && date > *to)) {
                continue;
            }
        }
        kept.append(position);
    }
    return kept;
}

bool _column_starts_descending(const QString& column)
{
    return column == "date" || column == "due" || column == "total" || column == "prepayment";
}

void _sort_order_entries(const QList<OrderListEntry>& entries, QList<int>& positions, const QString& column,
                         bool descending, OrderSortRanks* ranks)
{
    if (column == "date" || column == "due") {
        // Text that is no date sorts as today, so the day keys are taken now rather than at reading.
        const QDate today = app_clock::today();
        const bool by_due = column == "due";
        std::vector<qint64> days(static_cast<size_t>(entries.size()));
        for (const int position : positions) {
            const OrderListEntry& entry = entries[position];
            days[static_cast<size_t>(position)] = date_key(by_due ? entry.due_date : entry.order_date, today);
        }
        std::stable_sort(positions.begin(), positions.end(), [&](int left, int right) {
            const qint64 first = days[static_cast<size_t>(left)];
            const qint64 second = days[static_cast<size_t>(right)];
            return descending ? second < first : first < second;
        });
        return;
    }
    with_sort_key(column, [&](auto key_of) {
        using Key = std::decay_t<decltype(key_of(entries.front()))>;
        if (ranks != nullptr) {
            auto found = ranks->find(column);
            if (found == ranks->end()) {
                // Every entry ranked once: texts and order numbers are slow to compare, whole
                // numbers are not, and the same column is often clicked again.
                found = ranks->insert(column, column_ranks(entries, column, key_of));
            }
            const QList<int>& rank_of = found.value();
            std::stable_sort(positions.begin(), positions.end(), [&](int left, int right) {
                return descending ? rank_of[right] < rank_of[left] : rank_of[left] < rank_of[right];
            });
            return true;
        }
        std::vector<Key> keys(static_cast<size_t>(entries.size()));
        for (const int position : positions) {
            keys[static_cast<size_t>(position)] = key_of(entries[position]);
        }
        // Swapping the operands keeps equal keys in place, so both directions are stable.
        std::stable_sort(positions.begin(), positions.end(), [&](int left, int right) {
            const Key& first = keys[static_cast<size_t>(left)];
            const Key& second = keys[static_cast<size_t>(right)];
            return descending ? second < first : first < second;
        });
        return true;
    });
}

QString _order_entry_tag(const OrderListEntry& entry, const QDate& today)
{
    if (QString tag = _order_status_tag(entry.row.status); !tag.isEmpty()) {
        return tag;
    }
    if (entry.due_date.blank) {
        return {};
    }
    const QDate due_date = entry.due_date.or_today(today);
    if (due_date < today) {
        return QStringLiteral("overdue");
    }
    if (due_date == today) {
        return QStringLiteral("today");
    }
    return {};
}

QString _orders_totals_text(const QList<OrderListEntry>& entries, const QList<int>& positions)
{
    double total = 0.0;
    double prepayment = 0.0;
    for (const int position : positions) {
        total += entries[position].row.total;
        prepayment += entries[position].row.prepayment;
    }
    QStringList figures = {
        QString("Найдено: %1").arg(positions.size()),
        QString("Итого: %1 руб.").arg(two_decimals(total)),
        QString("Предоплата: %1 руб.").arg(two_decimals(prepayment)),
        QString("Остаток: %1 руб.").arg(two_decimals(total - prepayment)),
    };
    // A wrapped line breaks between the figures only: never between a name, its amount and "руб.".
    for (QString& figure : figures) {
        figure.replace(' ', QChar::Nbsp);
    }
    return figures.join("   ");
}

} // namespace app
