// Ten years of a shop's data, generated through the store, and the store calls a user waits on,
// each the median of several runs against its goal. Arguments: [customers] [orders] (50000 each).
#include "bench/data_generator.h"
#include "store/customers_list_store.h"
#include "store/customers_store.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int RUNS = 7;

double median_ms(const std::function<void()>& body)
{
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double ms, double goal_ms)
{
    if (goal_ms > 0) {
        std::printf("%-58s %9.2f ms   goal < %5.0f ms   %s\n", what, ms, goal_ms, ms < goal_ms ? "met" : "NOT MET");
    } else {
        std::printf("%-58s %9.2f ms   (no goal)\n", what, ms);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bench_data::GeneratorOptions options;
    if (argc > 1) {
        options.customers = std::max(1, std::atoi(argv[1]));
    }
    if (argc > 2) {
        options.orders = std::max(1, std::atoi(argv[2]));
    }
    QTemporaryDir root;
    qputenv("LOCALAPPDATA", root.path().toUtf8());

    QElapsedTimer generation;
    generation.start();
    const bench_data::GeneratedData data = bench_data::generate(options);
    std::printf("generated %lld customers, %lld orders (%d items each) in %.1f s\n",
                static_cast<long long>(data.customer_ids.size()), static_cast<long long>(data.order_ids.size()),
                options.items_per_order, static_cast<double>(generation.elapsed()) / 1000.0);

    QRandomGenerator random(options.seed + 1);
    int saved = 0;
    qint64 big_order = 0;
    const double save_ms = median_ms([&] {
        ++saved;
        const QString number = QStringLiteral("UV-2030-%1").arg(saved, 4, 10, QChar('0'));
        const database::DocumentDraft draft = bench_data::make_order_draft(random, saved, number, 20, 4);
        big_order = database::save_document(draft).document_id;
    });
    report("order save, 20 items, 4 mockups (store only, no form)", save_ms, 100);
    report("opening an order of 20 items with zones and mockups",
           median_ms([&] { database::load_order_details(big_order); }), 0);
    report("suggest_customers, name", median_ms([] { database::suggest_customers(QStringLiteral("смирн")); }), 20);
    report("suggest_customers, phone digits", median_ms([] { database::suggest_customers(QStringLiteral("912")); }),
           20);
    report("suggest_customers, no match", median_ms([] { database::suggest_customers(QStringLiteral("Щукин")); }),
           20);
    report("customers tab: list_customer_rows (its search filters these)", median_ms([] { database::list_customer_rows(); }),
           20);
    report("search_customers", median_ms([] { database::search_customers(QStringLiteral("Попова")); }), 20);
    return 0;
}
