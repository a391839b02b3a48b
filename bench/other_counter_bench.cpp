// Another counter's saves in this counter's orders list, on 50,000 orders: how soon the watcher hears
// of a commit made elsewhere, and what the list's next showing then costs, on SQLite and on a
// PostgreSQL server side by side. The server is the one UV_BENCH_POSTGRES_URL (else
// UV_TEST_POSTGRES_URL) names, e.g. started by scripts/test_postgres.sh; the bench makes a database of
// its own there and drops it. Not a test: prints medians of several runs.
#include "app/orders/orders_frame.h"
#include "store/change_watcher.h"
#include "store/data_version.h"
#include "store/database.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int ROWS = 50000;
// Odd, so that median() returns a run that was really measured: with 9 values, the one at index 4
// after sorting.
constexpr int RUNS = 9;

using database::sql::Connection;

// These texts are both the keys under which measure() files its figures and the labels main()
// prints. A label missing from the map would print as 0.00, since main() reads it with operator[].
const char* const REFRESH_CHANGED = "refresh after another counter changed one order";
const char* const REFRESH_ADDED = "refresh after another counter added one order";
const char* const REFRESH_RENAMED = "refresh after another counter renamed a customer";
const char* const FULL_READ = "whole read (the refresh button)";
const char* const HEARD = "commit elsewhere, write included, to heard by the watcher";
const char* const WRITE = "... of which the other counter's write and commit";
const char* const LOOK = "one look by the watcher, nothing changed";
const char* const HEARD_ON_SHOWING = "commit elsewhere to heard by a tab's showing";
const char* const ROW_NAMES[] = {REFRESH_CHANGED, REFRESH_ADDED, REFRESH_RENAMED,  FULL_READ,
                                 HEARD,           WRITE,         HEARD_ON_SHOWING, LOOK};

// Takes its own copy, so the sort leaves the caller's order alone. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsed_ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Fills a fresh database in one transaction. It runs before the watcher exists, so the load itself
// is never counted as a commit heard.
void generate()
{
    database::init_db();
    Connection connection = database::connect();
    database::sql::Transaction transaction(connection);
    const QString numbers =
        QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(ROWS);
    connection.exec(numbers +
                    "INSERT INTO customers (name, phone) SELECT 'Клиент ' || i, '+7 900 ' || i FROM n");
    const qint64 first_customer = database::query_rows(connection, "SELECT min(id) AS id FROM customers")
                                      .value(0)
                                      .value("id")
                                      .toLongLong();
    // Spreads the orders over the customers: 7919 shares no factor with 50,000, so each offset
    // from 0 to 49,999 comes up exactly once and every customer gets one order, provided the
    // customer ids run on without gaps. Order 1 gets offset 7919, order 7 gets 55433 % 50000 =
    // 5433. The number added to created_at always has seven digits (1000001 to 1050000), so its
    // text order is the order of i.
    connection.exec(numbers +
                    QString("INSERT INTO orders (order_number, order_date, due_date, status, "
                            "customer_id, total, prepayment, created_at) "
                            "SELECT 'UV-' || i, '01-01-2026', '10-01-2026', 'выдан', "
                            "%1 + (i * 7919) % %2, (i % 1000) * 10, 0, '2016-01-01 ' || (1000000 + i) "
                            "FROM n")
                        .arg(first_customer)
                        .arg(ROWS));
    transaction.commit();
    // A server's autovacuum analyzes freshly filled tables by itself within a minute; done here at once,
    // so that the planner knows the change_seq indexes select a few rows.
    if (connection.backend() == database::sql::Backend::PostgreSQL) {
        connection.exec("ANALYZE");
    }
}

// Another counter: a connection of its own, with a name of its own.
Connection other_counter()
{
    database::sql::ConnectionOptions options = database::connection_options();
    options.application_name = QStringLiteral("bench other counter");
    return Connection(options);
}

// Until the watcher has heard of a commit: the time from `commit_done`'s start.
double wait_until_heard(quint64 version, const QElapsedTimer& since)
{
    // No event loop is running during the measurement, so events are pumped by hand to let the
    // watcher work. After ten seconds the wait ends with -1 instead of hanging the bench.
    while (database::data_version() == version) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (since.elapsed() > 10000) {
            return -1;
        }
    }
    return elapsed_ms(since);
}

// Measures one backend, the one the environment selects at the time of the call, so main() sets
// the variables first. The list, the watcher and the other connection are locals and are gone on
// return, before main() removes the folder or drops the database they used.
std::map<std::string, double> measure()
{
    std::map<std::string, double> figures;
    generate();
    database::ChangeWatcher watcher;
    OrdersFrame orders(nullptr, nullptr);
    orders.resize(1366, 768);
    orders.show();
    // Lets the window's first showing happen here, outside the timed steps.
    QApplication::processEvents();
    Connection other = other_counter();
    std::vector<double> heard, write, heard_on_showing, changed, added, renamed, full;
    for (int run = 0; run < RUNS; ++run) {
        // Picks a different place in the list each run: 0, 101, 202 and so on up to 808, wrapped
        // by the list's length. The list must not be empty, as its length is the divisor.
        const qint64 id = orders.row_ids().value(run * 101 % orders.row_ids().size());
        // The last run's repaints done first: they are not part of hearing.
        QApplication::processEvents();
        // Read before the write: if it were read afterwards, a commit already heard would be taken
        // for the starting state and the wait would run to its limit.
        quint64 version = database::data_version();
        QElapsedTimer timer;
        timer.start();
        // Odd runs write the status the generated orders already have; raising row_version still
        // makes the row differ.
        database::execute(other, "UPDATE orders SET status = ?, row_version = row_version + 1 WHERE id = ?",
                          {run % 2 == 0 ? QStringLiteral("готов") : QStringLiteral("выдан"), id});
        write.push_back(elapsed_ms(timer));
        // The timer is not restarted after the write, so this figure contains the one stored just
        // before it.
        heard.push_back(wait_until_heard(version, timer));
        timer.restart();
        orders.refresh();
        changed.push_back(elapsed_ms(timer));

        // As the main window does when the tab is clicked: it asks the watcher first.
        version = database::data_version();
        // The 2027 creation time sorts after every generated order's, and the run number keeps the
        // order numbers apart.
        database::execute(
            other,
            "INSERT INTO orders (order_number, order_date, status, customer_id, total, created_at) "
            "SELECT ?, '02-01-2026', 'новый', min(id), 100, '2027-01-01 00:00:00' FROM customers",
            {QString("UV-NEW-%1").arg(run)});
        // Restarted after the commit, so unlike the figure for the changed order this one leaves
        // the write out.
        timer.restart();
        watcher.check();
        while (database::data_version() == version && timer.elapsed() < 10000) {
            watcher.check();
        }
        heard_on_showing.push_back(elapsed_ms(timer));
        timer.restart();
        orders.refresh();
        added.push_back(elapsed_ms(timer));

        version = database::data_version();
        // Renames the customer of the order picked above, so the change reaches the list through
        // another table while the order's own row is not written.
        database::execute(other,
                          "UPDATE customers SET name = ? WHERE id = (SELECT customer_id FROM orders "
                          "WHERE id = ?)",
                          {QString("Клиент переименован %1").arg(run), id});
        // Only the waiting matters here, so that the refresh starts with the change already heard;
        // the time returned is not kept.
        wait_until_heard(version, timer);
        timer.restart();
        orders.refresh();
        renamed.push_back(elapsed_ms(timer));

        // The refreshes above have already dealt with this run's three commits, so this times the
        // whole read alone.
        timer.restart();
        orders.reload();
        full.push_back(elapsed_ms(timer));
    }
    figures[HEARD] = median(heard);
    figures[WRITE] = median(write);
    // Taken after the last run, when the other connection no longer writes, so each check finds
    // nothing new.
    std::vector<double> looks;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        watcher.check();
        looks.push_back(elapsed_ms(timer));
    }
    figures[LOOK] = median(looks);
    figures[HEARD_ON_SHOWING] = median(heard_on_showing);
    figures[REFRESH_CHANGED] = median(changed);
    figures[REFRESH_ADDED] = median(added);
    figures[REFRESH_RENAMED] = median(renamed);
    figures[FULL_READ] = median(full);
    return figures;
}

// The first variable that is set wins, even when its value is empty; an empty result makes main()
// skip the server's half.
QString server_url()
{
    for (const char* variable : {"UV_BENCH_POSTGRES_URL", "UV_TEST_POSTGRES_URL"}) {
        if (qEnvironmentVariableIsSet(variable)) {
            return qEnvironmentVariable(variable);
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::map<std::string, double> sqlite;
    {
        QTemporaryDir root;
        qputenv("LOCALAPPDATA", root.path().toUtf8());
        // A database URL inherited from the shell would otherwise send the SQLite half to a
        // server.
        qunsetenv(database::DATABASE_URL_VARIABLE);
        sqlite = measure();
    }
    // Stays empty without a server, and the table then shows "no server" in that column.
    std::optional<std::map<std::string, double>> postgres;
    const QString url = server_url();
    if (!url.isEmpty()) {
        // The process id keeps two benches running at once from dropping each other's database.
        const QString name = QString("uv_bench_other_counter_%1").arg(QCoreApplication::applicationPid());
        Connection admin(database::sql::ConnectionOptions::postgres_server(url));
        admin.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        // PostgreSQL accepts an encoding and collation other than the template's own only when
        // copying template0.
        admin.exec(
            QString("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                .arg(name));
        // Only the path, which names the database, is replaced; host, user and options stay as
        // given.
        QUrl target(url);
        target.setPath("/" + name);
        {
            QTemporaryDir root;
            qputenv("LOCALAPPDATA", root.path().toUtf8());
            qputenv(database::DATABASE_URL_VARIABLE, target.toString().toUtf8());
            postgres = measure();
            qunsetenv(database::DATABASE_URL_VARIABLE);
        }
        // Comes after measure() has returned and closed its connections; FORCE ends any session
        // still attached.
        admin.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    std::printf("%d orders and customers, median of %d runs, ms\n", ROWS, RUNS);
    std::printf("%-58s %10s %12s\n", "", "SQLite", "PostgreSQL");
    for (const char* row : ROW_NAMES) {
        char server[32] = "no server";
        if (postgres) {
            std::snprintf(server, sizeof server, "%.2f", (*postgres)[row]);
        }
        std::printf("%-58s %10.2f %12s\n", row, sqlite[row], server);
    }
    std::printf("goals: a refresh after another counter's save under 50 ms; a commit seen within 1 s\n");
    return 0;
}
