// Refresh, sort and search times of the list tabs on 50,000 generated orders and customers.
// Not a test: prints medians of several runs. With --backends, SQLite's beside a PostgreSQL server's
// (UV_BENCH_POSTGRES_URL, else a throwaway server the run starts) holding a copy of the same rows.
#include "app/customers/customers_frame.h"
#include "app/orders/orders_frame.h"
#include "app/orders/orders_list_rules.h"
#include "base/app_paths.h"
#include "bench/postgres_copy.h"
#include "bench/postgres_server.h"
#include "store/customers_store.h"
#include "store/database.h"
#include "store/orders_list_store.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int ROWS = 50000;
// An odd count, so the median is a time that was really measured: the fourth of seven.
constexpr int RUNS = 7;

const char* const FIRST_NAMES[] = {"Иван", "Мария", "Пётр", "Анна", "Олег", "Елена", "Сергей", "Ольга"};
const char* const LAST_NAMES[] = {"Иванов", "Смирнова", "Кузнецов", "Попова", "Соколов", "Лебедева"};
// The draw in generate uses the length of this list, 6, as a plain number.
const char* const STATUSES[] = {"новый", "в работе", "ожидает согласования", "готов", "выдан", "отменён"};

// Fills a new database with plain inserts in one transaction, customers first, because the orders
// refer to them by id. The fixed seed makes the rows the same in each run of the program, so
// figures from different runs can be compared.
void generate()
{
    database::init_db();
    database::sql::Connection connection = database::connect();
    database::sql::Transaction transaction(connection);
    QRandomGenerator random(20261221);
    database::sql::Statement customer(
        connection, "INSERT INTO customers (name, phone, organization, comment, created_at) "
                    "VALUES (?, ?, ?, ?, datetime('2016-01-01', ?))");
    for (int index = 0; index < ROWS; ++index) {
        const QString name = QString::fromUtf8(LAST_NAMES[index % 6]) + ' ' +
                             QString::fromUtf8(FIRST_NAMES[index % 8]) + ' ' + QString::number(index);
        // Only the two digits after the 9 come from the index; the other groups are random, so two
        // customers may share a phone.
        const QString phone = QStringLiteral("+7 (9%1) %2-%3-%4")
                                  .arg(index % 100, 2, 10, QChar('0'))
                                  .arg(random.bounded(1000), 3, 10, QChar('0'))
                                  .arg(random.bounded(100), 2, 10, QChar('0'))
                                  .arg(random.bounded(100), 2, 10, QChar('0'));
        // One prepared statement serves all the rows, so it is reset before the next values are
        // bound.
        customer.reset();
        customer.bind_values({name, phone, index % 5 == 0 ? QStringLiteral("ООО Ромашка") : QString(),
                              QStringLiteral("постоянный клиент"),
                              QStringLiteral("+%1 minutes").arg(index * 90)});
        customer.exec();
    }
    database::sql::Statement order(
        connection, "INSERT INTO orders (order_number, order_date, due_date, status, customer_id, total, "
                    "prepayment, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, datetime('2016-01-01', ?))");
    const QDate first(2016, 1, 1);
    int year = 0;
    int sequence = 0;
    for (int index = 0; index < ROWS; ++index) {
        // Integer division puts fourteen orders on each day: indexes 0 to 13 fall on 1 January
        // 2016, 14 to 27 on the 2nd, and the last order on 11 October 2025.
        const QDate day = first.addDays(index / 14);
        // The days never go back, so a change of year is enough to restart the numbering. A leap
        // year holds 366 * 14 = 5124 orders, which still fits the four digits of the number.
        if (day.year() != year) {
            year = day.year();
            sequence = 0;
        }
        order.reset();
        // The customer is drawn as an id from 1 to ROWS, which relies on the inserts above having
        // received the ids 1 to 50000 in an empty table. Totals run from 0.0 to 9999.9 and
        // prepayments from 0 to 999, drawn independently.
        order.bind_values({QStringLiteral("UV-%1-%2").arg(year).arg(++sequence, 4, 10, QChar('0')),
                           day.toString("dd-MM-yyyy"), day.addDays(5).toString("dd-MM-yyyy"),
                           QString::fromUtf8(STATUSES[random.bounded(6)]),
                           static_cast<qint64>(random.bounded(ROWS) + 1), random.bounded(100000) / 10.0,
                           random.bounded(1000) / 1.0, QStringLiteral("+%1 minutes").arg(index * 100)});
        order.exec();
    }
    transaction.commit();
}

// Runs the step RUNS times and returns the middle time in milliseconds. There is no separate
// warm-up: a slow first run is one of the seven times, and the median keeps it from dominating.
// The step must be repeatable, since what it changes stays in place for the next run.
double median_ms(const std::function<void()>& step)
{
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        // Handled inside the timed part, so that repaints and other events the step queued count
        // towards it and do not spill into the next run.
        QApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Figure
{
    // Owns its text, because many labels are put together in a loop and are gone after the report
    // call.
    QByteArray label;
    double ms;
};
using Figures = std::vector<Figure>;

// Padded by characters, not bytes: the labels are partly Cyrillic.
QByteArray padded(const QByteArray& label)
{
    return QString::fromUtf8(label).leftJustified(58).toUtf8();
}

void report(Figures& figures, const char* what, double ms)
{
    figures.push_back({what, ms});
}

// Every figure on the database the store is pointed at now.
Figures measure_lists()
{
    // main pairs the figures of two calls by position, so each call must report the same figures
    // in the same order; one reported only under some condition would shift all those after it.
    Figures figures;
    {
        // Building and first showing happen once per tab, so these two are single timings and not
        // medians.
        QElapsedTimer timer;
        timer.start();
        OrdersFrame orders(nullptr, nullptr);
        report(figures, "orders: build the tab (not shown)", static_cast<double>(timer.nsecsElapsed()) / 1e6);
        orders.resize(1366, 768);
        // Restarted after the resize, so that the figure covers only the showing and the events it
        // queues.
        timer.restart();
        orders.show();
        QApplication::processEvents();
        report(figures, "orders: first showing", static_cast<double>(timer.nsecsElapsed()) / 1e6);
        report(figures, "orders: refresh, nothing changed (tab shown again)",
               median_ms([&] { orders.refresh(); }));
        const char* const headings[] = {"total", "number", "customer", "due", "date"};
        for (const char* column : headings) {
            const QByteArray label = QByteArray("orders: heading click (sort by ") + column + ")";
            report(figures, label.constData(), median_ms([&] { orders.sort_by_column(column); }));
        }
        report(figures, "orders: status change, then refresh", median_ms([&] {
                   // row_ids is read again in each run, so the change goes to the order that is
                   // first at that moment; 1 is the fallback id for an empty list.
                   database::set_order_status(orders.row_ids().value(0, 1), "готов");
                   orders.refresh();
               }));
        // As the status buttons do it: the selected order's status, then its row alone read again.
        auto* view = orders.findChild<QTreeView*>("orders_view");
        report(figures, "orders: status button on the selected order", median_ms([&] {
                   // Selecting the row is part of the step, so its cost is included in the figure.
                   view->selectionModel()->select(view->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
                   orders.set_selected_status("готов");
               }));
        // Set once, outside the timing, and after the other figures of this tab: the text stays in
        // the field, and the earlier steps are meant to run on the unfiltered list.
        orders.findChild<QLineEdit*>("search_entry")->setText("смирн");
        report(figures, "orders: search \"смирн\" applied", median_ms([&] { orders.refresh(); }));
    }
    report(figures, "orders: the query alone (list_order_rows)",
           median_ms([] { database::list_order_rows(); }));
    {
        // Read outside the step, so that only the making of the entries is timed and not the
        // query.
        const QList<database::OrderListRow> rows = database::list_order_rows();
        report(figures, "orders: sort keys of every row (_order_list_entries)",
               median_ms([&] { app::_order_list_entries(rows); }));
    }
    {
        const QList<app::OrderListEntry> entries = app::_order_list_entries(database::list_order_rows());
        const char* const columns[] = {"date", "total", "number", "customer"};
        // Declared outside the loop, so the same object is handed to the ranked sorts of all four
        // columns and all their runs.
        app::OrderSortRanks ranks;
        for (const char* column : columns) {
            const QByteArray ranked = QByteArray("orders: filter and sort alone, ranked, by ") + column;
            bool descending = false;
            // The direction flips on each run, starting with descending: of seven runs four sort
            // downwards and three upwards.
            report(figures, ranked.constData(), median_ms([&] {
                       QList<int> shown = app::_filter_order_entries(entries, {});
                       app::_sort_order_entries(entries, shown, column, descending = !descending, &ranks);
                   }));
            const QByteArray label = QByteArray("orders: filter and sort alone, by ") + column;
            // The same work without the ranks, for comparison, and always descending. `shown` is
            // built afresh in each run, so a sort starts from the filter's order and not from a
            // list that is already sorted.
            report(figures, label.constData(), median_ms([&] {
                       QList<int> shown = app::_filter_order_entries(entries, {});
                       app::_sort_order_entries(entries, shown, column, true);
                   }));
        }
    }
    {
        // The orders tab went out of scope above, so the events handled during these timings are
        // not mixed with its own.
        CustomersFrame customers(nullptr, nullptr);
        customers.resize(1366, 768);
        customers.show();
        QApplication::processEvents();
        auto* search = customers.findChild<QLineEdit*>("search_entry");
        const char* const queries[] = {"смирн", "Щукин", "912"};
        for (const char* query : queries) {
            search->setText(QString::fromUtf8(query));
            const QByteArray label = QByteArray("customers tab: search \"") + query + "\"";
            report(figures, label.constData(), median_ms([&] { customers.refresh(); }));
        }
    }
    const char* const suggestions[] = {"смирн", "Щукин", "912 3"};
    for (const char* query : suggestions) {
        const QByteArray label = QByteArray("suggest_customers(\"") + query + "\")";
        // Calls the store directly, with no widget involved, so the figure is that of the lookup
        // alone.
        report(figures, label.constData(),
               median_ms([&] { database::suggest_customers(QString::fromUtf8(query)); }));
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this must come first.
    // LOCALAPPDATA likewise has to point at the temporary folder before generate opens the
    // database, or the rows would go into the user's own data.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("LOCALAPPDATA", root.path().toUtf8());
    QApplication application(argc, argv);
    // --backends: the same figures on a PostgreSQL server holding a copy of the rows, beside SQLite's.
    const bool backends = QCoreApplication::arguments().contains(QStringLiteral("--backends"));
    generate();
    if (!backends) {
        for (const Figure& figure : measure_lists()) {
            std::printf("%s %9.2f ms\n", padded(figure.label).constData(), figure.ms);
        }
        return 0;
    }
    // Copied before SQLite is measured: the status steps change orders.
    const bench_postgres::Server server;
    const QString url =
        bench_postgres::copy_database(server, app_paths::DB_PATH(), QStringLiteral("uv_lists_bench"));
    const Figures sqlite = measure_lists();
    // From here the store works on the copy. Both measurements begin with the same rows, since the
    // copy was taken before the first one changed any status.
    qputenv(database::DATABASE_URL_VARIABLE, url.toUtf8());
    const Figures postgres = measure_lists();
    qunsetenv(database::DATABASE_URL_VARIABLE);
    std::printf("%s %12s %12s %8s\n", padded("").constData(), "SQLite", "PostgreSQL", "ratio");
    // Stops at the shorter list, so that neither is read past its end.
    for (std::size_t index = 0; index < sqlite.size() && index < postgres.size(); ++index) {
        // The ratio is PostgreSQL's time over SQLite's: 10 ms against 25 ms prints 2.50x, and a
        // value below 1 means PostgreSQL was faster.
        std::printf("%s %9.2f ms %9.2f ms %7.2fx\n", padded(sqlite[index].label).constData(),
                    sqlite[index].ms, postgres[index].ms, postgres[index].ms / sqlite[index].ms);
    }
    return 0;
}
