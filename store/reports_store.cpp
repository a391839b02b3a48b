/*
 * Builds the reports in two steps. read_report_source reads grouped sums on several threads, each
 * with its own connection, and merges them into one source; make_report then works out a period
 * from that source and goes back to the database only for the top customers' names and phones.
 * Day, status and print type texts are kept in lists and groups refer to them by position, so each
 * part's positions must be moved to the merged lists before its groups are used. make_report
 * relies on the orders being sorted by customer, as read_report_source leaves them.
 */
#include "store/reports_store.h"

#include "base/date_text.h"
#include "pricing/pricing_values.h"
#include "store/database.h"
#include "store/dialect.h"
#include "store/documents_store.h"
#include "store/list_reads.h"
#include "store/reports_sql.h"
#include "store/sql/statement.h"
#include "store/sql/transaction.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace database {

namespace {

// The orders and their items are read in this many shares at once.
constexpr int READ_SHARES = 2;

// Numbers the months in one unbroken row, so that they can be subtracted and compared across
// years: March 2024 is 2024 * 12 + 3 - 1 = 24290.
int month_key(const QDate& date)
{
    return date.year() * 12 + date.month() - 1;
}

// Undoes month_key and gives the first day of the month: 24290 / 12 = 2024 and 24290 % 12 + 1 = 3,
// so 1 March 2024.
QDate month_of_key(int key)
{
    return QDate(key / 12, key % 12 + 1, 1);
}

// Distinct texts of one column, each kept once and known by its position.
class TextIndex
{
public:
    // The position of the cell's text in `texts`, where a new text is appended.
    int of(const sql::Statement& query, int column, QStringList& texts)
    {
        const QString text = _cell_text(query, column);
        const auto found = m_positions.constFind(text);
        if (found != m_positions.constEnd()) {
            return found.value();
        }
        // The new position is the list's length before the append, so one index must be used with
        // one and the same list throughout.
        const auto position = static_cast<int>(texts.size());
        m_positions.insert(text, position);
        texts.append(text);
        return position;
    }

private:
    QHash<QString, int> m_positions;
};

// The one place a stored date text becomes a day of the reports.
ReportSource::Day read_day(const QString& text)
{
    // A text that is no date still gets its entry, with an invalid date, so that positions stay
    // aligned and make_report can count its orders as undated.
    ReportSource::Day day;
    if (const std::optional<QDate> date = date_text::parse(text)) {
        day.date = *date;
        day.month = month_key(*date);
        // addYears turns 29 February 2024 into 28 February 2025, so a leap day still has a
        // counterpart.
        day.a_year_on = date->addYears(1);
        day.month_a_year_on = month_key(day.a_year_on);
    }
    return day;
}

bool within(const QDate& date, const ReportPeriod& period)
{
    // An end that is not set leaves that side open; an invalid date lies in no period.
    return date.isValid() && (!period.from.isValid() || date >= period.from) &&
           (!period.to.isValid() || date <= period.to);
}

bool owes(const ReportCustomer& customer)
{
    // Only a positive amount counts, so a customer who has paid more than the orders cost is no
    // debtor.
    return pricing_engine::_money(customer.balance) > 0.0;
}

// All time runs from the first to the last day an order is dated.
ReportPeriod resolved_period(const ReportSource& source, const ReportPeriod& period)
{
    if (period.from.isValid() && period.to.isValid()) {
        return period;
    }
    // Only the missing ends are filled in; an end that was given stays. Cancelled orders count
    // here too. When no order has a valid date, the missing ends remain unset and the report shows
    // no months.
    ReportPeriod resolved = period;
    for (const ReportSource::OrderGroup& group : source.orders) {
        const QDate& date = source.days[static_cast<size_t>(group.day)].date;
        if (!date.isValid()) {
            continue;
        }
        if (!period.from.isValid() && (!resolved.from.isValid() || date < resolved.from)) {
            resolved.from = date;
        }
        if (!period.to.isValid() && (!resolved.to.isValid() || date > resolved.to)) {
            resolved.to = date;
        }
    }
    return resolved;
}

// Groups read on one connection, their day positions into `day_texts` until they are merged.
struct OrderPart
{
    QStringList day_texts;
    QStringList statuses;
    std::vector<ReportSource::OrderGroup> groups;
};

struct ItemPart
{
    QStringList day_texts;
    QStringList print_types;
    std::vector<ReportSource::PrintTypeGroup> groups;
};

struct ProposalAndDebtPart
{
    QStringList day_texts;
    std::vector<ReportSource::ProposalGroup> proposals;
    QList<ReportCustomer> debtors;
};

// A connection of the calling thread for one read, in one state of the database.
template <typename Read> auto on_own_connection(Read&& read)
{
    sql::Connection connection = connect();
    // Pages mapped rather than copied in: a fresh connection starts with an empty page cache.
    _sqlite_setting(connection, "PRAGMA mmap_size = 268435456");
    // A deferred transaction takes no write lock when it begins, so the shares can read side by
    // side.
    sql::Transaction reading(connection, sql::TransactionBehavior::Deferred);
    _read_one_state(connection);
    // The part must hold plain values only: the connection it was read on is closed when this
    // function returns.
    auto part = read(connection);
    reading.commit();
    return part;
}

// A share of the ids (customers' or orders'), both ends included.
struct IdRange
{
    // The default, 0 to -1, is an empty range, which split() turns into no shares at all.
    qint64 first = 0;
    qint64 last = -1;
};

OrderPart read_order_groups(sql::Connection& connection, IdRange customers)
{
    OrderPart part;
    TextIndex days;
    TextIndex statuses;
    // Columns are taken by position, so the loop below and the select list of ORDER_GROUPS have to
    // change together.
    sql::Statement query(connection, reports_sql::ORDER_GROUPS);
    query.bind(1, static_cast<qlonglong>(customers.first));
    query.bind(2, static_cast<qlonglong>(customers.last));
    while (query.execute_step()) {
        ReportSource::OrderGroup group;
        group.customer_id = query.column_int64(0);
        group.day = days.of(query, 1, part.day_texts);
        group.status = statuses.of(query, 2, part.statuses);
        group.orders = query.column_int64(3);
        group.revenue = query.column_double(4);
        group.prepayment = query.column_double(5);
        part.groups.push_back(group);
    }
    return part;
}

ItemPart read_print_type_groups(sql::Connection& connection, IdRange orders)
{
    ItemPart part;
    TextIndex days;
    TextIndex print_types;
    sql::Statement query(connection, reports_sql::PRINT_TYPE_GROUPS);
    query.bind(1, CANCELLED_ORDER_STATUS);
    query.bind(2, static_cast<qlonglong>(orders.first));
    query.bind(3, static_cast<qlonglong>(orders.last));
    // By date text and print type: a few thousand sums out of one row per order.
    QHash<qint64, size_t> positions;
    while (query.execute_step()) {
        const int day = days.of(query, 0, part.day_texts);
        const int print_type = print_types.of(query, 1, part.print_types);
        // The day goes into the upper 32 bits and the print type into the lower: day 3 with type 5
        // gives 3 * 2^32 + 5. Positions are not negative, so two pairs cannot share a key.
        const qint64 key = (static_cast<qint64>(day) << 32) | print_type;
        auto found = positions.find(key);
        if (found == positions.end()) {
            // A position is kept rather than a pointer, because push_back may move the groups. The
            // size is taken before the push, so it is the index of the group added next.
            found = positions.insert(key, part.groups.size());
            part.groups.push_back({day, print_type, 0.0});
        }
        part.groups[found.value()].revenue += query.column_double(2);
    }
    return part;
}

ProposalAndDebtPart read_proposals_and_debtors(sql::Connection& connection)
{
    ProposalAndDebtPart part;
    TextIndex days;
    sql::Statement proposals(connection, reports_sql::PROPOSAL_GROUPS);
    proposals.bind(1, ACCEPTED_PROPOSAL_STATUS);
    while (proposals.execute_step()) {
        ReportSource::ProposalGroup group;
        group.day = days.of(proposals, 0, part.day_texts);
        group.proposals = proposals.column_int64(1);
        group.accepted = proposals.column_int64(2);
        part.proposals.push_back(group);
    }
    sql::Statement debts(connection, reports_sql::DEBT_GROUPS);
    debts.bind(1, READY_ORDER_STATUS);
    debts.bind(2, ISSUED_ORDER_STATUS);
    while (debts.execute_step()) {
        ReportCustomer customer;
        customer.id = debts.column_int64(0);
        customer.orders = debts.column_int64(3);
        customer.revenue = debts.column_double(4);
        customer.balance = customer.revenue - debts.column_double(5);
        // Tested before the name and phone are read, so no text is fetched for customers who are
        // dropped.
        if (!owes(customer)) {
            continue;
        }
        customer.name = _cell_text(debts, 1);
        customer.phone = _cell_text(debts, 2);
        part.debtors.append(std::move(customer));
    }
    std::sort(part.debtors.begin(), part.debtors.end(),
              [](const ReportCustomer& left, const ReportCustomer& right) {
                  // Largest debt first; the id settles equal balances, so the order is the same at
                  // each read.
                  if (left.balance != right.balance) {
                      return left.balance > right.balance;
                  }
                  return left.id < right.id;
              });
    return part;
}

// The texts of every part in one list, each distinct text once; `added` learns of every new one
// (a day text is read as a day once).
class TextMerger
{
public:
    using Added = std::function<void(const QString&)>;
    explicit TextMerger(Added added) : m_added(std::move(added)) {}

    // The merged position of each of the part's text positions.
    std::vector<int> positions_of(const QStringList& texts)
    {
        // With "a" and "b" already merged, the texts "b" and "c" give the positions 1 and 2, and
        // only "c" is passed to m_added.
        std::vector<int> positions;
        positions.reserve(static_cast<size_t>(texts.size()));
        for (const QString& text : texts) {
            auto found = m_positions.constFind(text);
            if (found == m_positions.constEnd()) {
                // The size before the insert is the new position. It matches the target list only
                // while m_added appends exactly one entry per call.
                found = m_positions.insert(text, static_cast<int>(m_positions.size()));
                m_added(text);
            }
            positions.push_back(found.value());
        }
        return positions;
    }

private:
    Added m_added;
    QHash<QString, int> m_positions;
};

template <typename Group, typename Field>
void move_positions(std::vector<Group>& groups, Field field, const std::vector<int>& positions)
{
    for (Group& group : groups) {
        // The field is overwritten in place, so this may run only once per field and part; a
        // second run would take merged positions for the part's own.
        group.*field = positions[static_cast<size_t>(group.*field)];
    }
}

// The ids from the first to the last in `parts` shares of about equal width.
std::vector<IdRange> split(qint64 first, qint64 last, int parts)
{
    std::vector<IdRange> ranges;
    // Rounded up, so that there are never more ranges than `parts`: ids 1 to 10 in 2 shares give
    // (10 - 1 + 2) / 2 = 5, so 1 to 5 and 6 to 10. The lower limit of 1 keeps the loop moving.
    const qint64 width = std::max<qint64>(1, (last - first + parts) / parts);
    for (qint64 start = first; start <= last; start += width) {
        ranges.push_back({start, std::min(last, start + width - 1)});
    }
    return ranges;
}

IdRange id_range(sql::Connection& connection, const char* statement)
{
    sql::Statement query(connection, statement);
    // MIN and MAX over an empty table still give one row, with nulls in it, so the null is what
    // tells that there is nothing to read.
    if (!query.execute_step() || query.column_is_null(0)) {
        return {};
    }
    return {query.column_int64(0), query.column_int64(1)};
}

// What the period makes of each day, worked out once per day rather than once per group.
struct DayRoles
{
    std::vector<char> in_period;
    // The chart month of the day, and the chart month whose "year before" it is; -1 for none.
    std::vector<int> month;
    std::vector<int> month_a_year_on;
};

DayRoles day_roles(const ReportSource& source, const ReportPeriod& period, int first_month, int month_count)
{
    // One day can play both parts: in a period covering 2024 and 2025, 10 March 2024 belongs to
    // its own month and is also the year before of March 2025, if both months are charted.
    DayRoles roles;
    const size_t count = source.days.size();
    roles.in_period.assign(count, 0);
    roles.month.assign(count, -1);
    roles.month_a_year_on.assign(count, -1);
    for (size_t index = 0; index < count; ++index) {
        const ReportSource::Day& day = source.days[index];
        if (within(day.date, period)) {
            roles.in_period[index] = 1;
            // A long period may start before the first chart month; such a day keeps in_period and
            // counts in the figures, but has no month in the chart.
            if (day.month >= first_month && day.month < first_month + month_count) {
                roles.month[index] = day.month - first_month;
            }
        }
        // The shifted day itself must lie in the period, so that a part of a month is compared
        // with the same part a year earlier: a period ending on 10 May 2025 takes revenue up to 10
        // May 2024 only.
        if (within(day.a_year_on, period) && day.month_a_year_on >= first_month &&
            day.month_a_year_on < first_month + month_count) {
            roles.month_a_year_on[index] = day.month_a_year_on - first_month;
        }
    }
    return roles;
}

void add_statuses(const ReportSource& source, const std::vector<qint64>& counts, Report& report)
{
    for (const QString& status : ORDER_STATUSES) {
        const qsizetype position = source.statuses.indexOf(status);
        // A known status that no order has is still listed, with 0, so this part of the report
        // keeps a fixed length and order.
        report.statuses.append({status, position < 0 ? 0 : counts[static_cast<size_t>(position)]});
    }
    QList<ReportStatus> others;
    for (qsizetype position = 0; position < source.statuses.size(); ++position) {
        const qint64 orders = counts[static_cast<size_t>(position)];
        // Statuses outside the known list appear only when orders of the period have them, after
        // the known ones and sorted by text.
        if (orders > 0 && !ORDER_STATUSES.contains(source.statuses[position])) {
            others.append({source.statuses[position], orders});
        }
    }
    std::sort(others.begin(), others.end(),
              [](const ReportStatus& left, const ReportStatus& right) { return left.status < right.status; });
    report.statuses.append(others);
}

void add_print_types(const ReportSource& source, const DayRoles& roles, Report& report)
{
    std::vector<double> revenue(static_cast<size_t>(source.print_types.size()), 0.0);
    // Kept apart from the revenue, so that a print type whose items add up to 0 is still listed.
    std::vector<char> seen(revenue.size(), 0);
    for (const ReportSource::PrintTypeGroup& group : source.print_type_revenue) {
        if (roles.in_period[static_cast<size_t>(group.day)] != 0) {
            revenue[static_cast<size_t>(group.print_type)] += group.revenue;
            seen[static_cast<size_t>(group.print_type)] = 1;
        }
    }
    for (size_t position = 0; position < revenue.size(); ++position) {
        if (seen[position] != 0) {
            report.print_types.append(
                {source.print_types[static_cast<qsizetype>(position)], revenue[position]});
        }
    }
    std::sort(report.print_types.begin(), report.print_types.end(),
              [](const ReportPrintType& left, const ReportPrintType& right) {
                  if (left.revenue != right.revenue) {
                      return left.revenue > right.revenue;
                  }
                  return left.print_type < right.print_type;
              });
}

bool earns_more(const ReportCustomer& left, const ReportCustomer& right)
{
    // Revenue first, then the lower id. The insertion point and the test against the last place
    // both use this order, so they cannot disagree on equal revenues.
    if (left.revenue != right.revenue) {
        return left.revenue > right.revenue;
    }
    return left.id < right.id;
}

// The customers with the largest revenue, offered one at a time: only the best few are ever held,
// however many customers a period has.
class BestCustomers
{
public:
    void offer(const ReportCustomer& customer)
    {
        // make_report starts with a blank customer and offers it when the first real one begins,
        // or at the end if no order counted; it is turned away here.
        if (customer.orders == 0) {
            return;
        }
        // The list is sorted best first, so the last entry is the weakest, and comparing with it
        // alone decides whether a newcomer gets in.
        if (m_best.size() == REPORT_TOP_CUSTOMERS && !earns_more(customer, m_best.back())) {
            return;
        }
        // Inserting at the upper bound keeps the list sorted. It can exceed the limit by one at
        // most, so a single pop_back restores it.
        m_best.insert(std::upper_bound(m_best.begin(), m_best.end(), customer, earns_more), customer);
        if (m_best.size() > REPORT_TOP_CUSTOMERS) {
            m_best.pop_back();
        }
    }

    // With their names and phones as stored now.
    QList<ReportCustomer> named() const
    {
        QList<ReportCustomer> customers(m_best.begin(), m_best.end());
        if (customers.isEmpty()) {
            return customers;
        }
        sql::Connection connection = connect();
        sql::Statement contact(connection, reports_sql::CUSTOMER_CONTACT);
        for (ReportCustomer& customer : customers) {
            // The statement is prepared once and run again for each customer; it has to be reset
            // before a new id can be bound.
            contact.reset();
            contact.bind(1, static_cast<qlonglong>(customer.id));
            // A customer whose row is gone stays in the list with an empty name and phone.
            if (contact.execute_step()) {
                customer.name = _cell_text(contact, 0);
                customer.phone = _cell_text(contact, 1);
            }
        }
        return customers;
    }

private:
    std::vector<ReportCustomer> m_best;
};

} // namespace

ReportSource read_report_source()
{
    IdRange customers;
    IdRange orders;
    {
        // The ranges are fixed before the shares are read, so orders added later with ids above
        // them wait for the next read. The block closes this connection before the threads open
        // theirs.
        sql::Connection connection = connect();
        customers = id_range(connection, reports_sql::CUSTOMER_ID_RANGE);
        orders = id_range(connection, reports_sql::ORDER_ID_RANGE);
    }
    // Each share of the orders and of their items on a connection and a thread of its own, side by
    // side: on ten years of orders the reads one after the other take twice as long.
    std::vector<std::future<OrderPart>> order_parts;
    for (const IdRange range : split(customers.first, customers.last, READ_SHARES)) {
        // The launch policy is given because the default one may put the work off until get(),
        // which would run the reads one after the other. The range is captured by value, since the
        // loop variable is gone before the thread ends.
        order_parts.push_back(std::async(std::launch::async, [range] {
            return on_own_connection(
                [range](sql::Connection& connection) { return read_order_groups(connection, range); });
        }));
    }
    std::vector<std::future<ItemPart>> item_parts;
    for (const IdRange range : split(orders.first, orders.last, READ_SHARES)) {
        item_parts.push_back(std::async(std::launch::async, [range] {
            return on_own_connection(
                [range](sql::Connection& connection) { return read_print_type_groups(connection, range); });
        }));
    }
    // Runs on the calling thread while the shares are being read. If it throws, the destructors of
    // the futures wait for their threads to finish.
    ProposalAndDebtPart others = on_own_connection(read_proposals_and_debtors);

    ReportSource source;
    // One merger per kind of text serves all parts, so equal texts from orders, items and
    // proposals share a position. Each new text appends one entry to the source, which keeps list
    // and positions in step.
    TextMerger days([&source](const QString& text) { source.days.push_back(read_day(text)); });
    TextMerger statuses([&source](const QString& text) { source.statuses.append(text); });
    TextMerger print_types([&source](const QString& text) { source.print_types.append(text); });
    std::vector<OrderPart> order_reads;
    size_t order_groups = 0;
    for (std::future<OrderPart>& future : order_parts) {
        // get() waits for the thread and rethrows what its read threw, so a failed share fails the
        // whole read rather than leaving a gap in the sums.
        order_reads.push_back(future.get());
        order_groups += order_reads.back().groups.size();
    }
    source.orders.reserve(order_groups);
    for (OrderPart& part : order_reads) {
        move_positions(part.groups, &ReportSource::OrderGroup::day, days.positions_of(part.day_texts));
        move_positions(part.groups, &ReportSource::OrderGroup::status, statuses.positions_of(part.statuses));
        source.orders.insert(source.orders.end(), part.groups.begin(), part.groups.end());
        // Frees the part's memory as soon as its groups are copied.
        part = {};
    }
    // By customer, whatever order the engine grouped them in, so that a period's customers are
    // summed in one pass.
    std::sort(source.orders.begin(), source.orders.end(),
              [](const ReportSource::OrderGroup& left, const ReportSource::OrderGroup& right) {
                  return left.customer_id < right.customer_id;
              });
    // A date and print type may come in more than one share: the report adds their sums up.
    for (std::future<ItemPart>& future : item_parts) {
        ItemPart part = future.get();
        move_positions(part.groups, &ReportSource::PrintTypeGroup::day, days.positions_of(part.day_texts));
        move_positions(part.groups, &ReportSource::PrintTypeGroup::print_type,
                       print_types.positions_of(part.print_types));
        source.print_type_revenue.insert(source.print_type_revenue.end(), part.groups.begin(),
                                         part.groups.end());
    }
    move_positions(others.proposals, &ReportSource::ProposalGroup::day, days.positions_of(others.day_texts));
    source.proposals = std::move(others.proposals);
    // Debtors come from a single statement, already sorted and without positions, so they need no
    // merging.
    source.debtors = std::move(others.debtors);
    return source;
}

Report make_report(const ReportSource& source, const ReportPeriod& period)
{
    Report report;
    report.period = resolved_period(source, period);
    // Debts do not depend on the period: they cover the ready and issued orders of all time.
    report.debtors = source.debtors;

    int first_month = 0;
    int month_count = 0;
    // With one end given, the other comes from the orders and may fall on the wrong side of it:
    // from 1 May, with the last order in April, there are no months to show.
    if (report.period.from.isValid() && report.period.to.isValid() &&
        report.period.from <= report.period.to) {
        const int last_month = month_key(report.period.to);
        // The chart ends with the period's last month and reaches back REPORT_MONTHS_SHOWN months
        // at most, or to the period's first month if that is later.
        first_month = std::max(month_key(report.period.from), last_month - REPORT_MONTHS_SHOWN + 1);
        month_count = last_month - first_month + 1;
    }
    for (int index = 0; index < month_count; ++index) {
        // Each chart month gets an entry even without orders, since the roles below index straight
        // into this list.
        report.months.append({month_of_key(first_month + index), 0.0, 0.0});
    }
    const DayRoles roles = day_roles(source, report.period, first_month, month_count);

    // This is -1 when no order is cancelled; no group has that position, so all of them then count
    // as earning.
    const qsizetype cancelled = source.statuses.indexOf(CANCELLED_ORDER_STATUS);
    std::vector<qint64> status_counts(static_cast<size_t>(source.statuses.size()), 0);
    BestCustomers best;
    ReportCustomer customer;
    ReportFigures& figures = report.figures;
    for (const ReportSource::OrderGroup& group : source.orders) {
        const auto day = static_cast<size_t>(group.day);
        const bool earns = group.status != cancelled;
        if (!source.days[day].date.isValid()) {
            // Counted whatever the period, because an order without a valid date cannot be placed
            // inside or outside it.
            figures.undated_orders += earns ? group.orders : 0;
            continue;
        }
        // Has to come before the period test, since a day that supplies the year before usually
        // lies outside the period itself.
        if (earns && roles.month_a_year_on[day] >= 0) {
            report.months[roles.month_a_year_on[day]].year_before += group.revenue;
        }
        if (roles.in_period[day] == 0) {
            continue;
        }
        // Cancelled orders are counted among the statuses, so this stands before they are dropped
        // from the sums.
        status_counts[static_cast<size_t>(group.status)] += group.orders;
        if (!earns) {
            continue;
        }
        figures.orders += group.orders;
        figures.revenue += group.revenue;
        figures.prepayment += group.prepayment;
        if (roles.month[day] >= 0) {
            report.months[roles.month[day]].revenue += group.revenue;
        }
        // The groups come by customer: one customer's sums are whole when the next one's begin.
        if (group.customer_id != customer.id) {
            best.offer(customer);
            customer = ReportCustomer();
            customer.id = group.customer_id;
        }
        customer.orders += group.orders;
        customer.revenue += group.revenue;
        // What is unpaid on this period's orders in any status but the cancelled one, unlike the
        // balance of the debtors.
        customer.balance += group.revenue - group.prepayment;
    }
    for (const ReportSource::ProposalGroup& group : source.proposals) {
        // Proposals whose date text is no date are in no period and so are left out.
        if (roles.in_period[static_cast<size_t>(group.day)] != 0) {
            figures.proposals += group.proposals;
            figures.accepted_proposals += group.accepted;
        }
    }
    add_statuses(source, status_counts, report);
    add_print_types(source, roles, report);
    // No further group follows to hand over the last customer, so without this call the one with
    // the highest id would be missing.
    best.offer(customer);
    report.top_customers = best.named();
    return report;
}

} // namespace database
