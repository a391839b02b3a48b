#include "base/app_paths.h"
#include "bench/postgres_copy.h"
#include "bench/postgres_server.h"
#include "store/customers_store.h"
#include "store/database.h"
#include "store/sql/transaction.h"
#include "store/sql_values.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

const char* const FIRST_NAMES[] = {"Иван", "Мария", "Пётр", "Анна", "Олег", "Елена", "Сергей", "Ольга"};
const char* const LAST_NAMES[] = {"Иванов", "Смирнова", "Кузнецов", "Попова", "Соколов", "Лебедева"};

// A data root of its own with `count` customers.
class CustomerBase
{
public:
    explicit CustomerBase(int count)
    {
        select();
        database::init_db();
        database::sql::Connection connection = database::connect();
        database::sql::Transaction transaction(connection);
        database::sql::Statement insert(connection,
                                        "INSERT INTO customers (name, phone, organization, created_at) "
                                        "VALUES (?, ?, ?, datetime('2026-01-01', ?))");
        for (int index = 0; index < count; ++index) {
            const QString name = QString::fromUtf8(LAST_NAMES[index % 6]) + ' ' +
                                 QString::fromUtf8(FIRST_NAMES[index % 8]) + ' ' + QString::number(index);
            const QString phone = QStringLiteral("+7 (9%1) %2-%3-%4")
                                      .arg(index % 100, 2, 10, QChar('0'))
                                      .arg(index % 1000, 3, 10, QChar('0'))
                                      .arg(index % 97, 2, 10, QChar('0'))
                                      .arg(index % 89, 2, 10, QChar('0'));
            insert.reset();
            insert.bind_values({name, phone, index % 5 == 0 ? QStringLiteral("ООО Ромашка") : QString(),
                                QStringLiteral("+%1 minutes").arg(index)});
            insert.exec();
        }
        transaction.commit();
    }
    void select() const { qputenv("LOCALAPPDATA", m_dir.path().toUtf8()); }

private:
    QTemporaryDir m_dir;
};

// The PostgreSQL server of the run, started when a benchmark first asks for it.
std::unique_ptr<bench_postgres::Server>& server()
{
    static std::unique_ptr<bench_postgres::Server> server;
    if (!server) {
        server = std::make_unique<bench_postgres::Server>();
    }
    return server;
}

constexpr int64_t SQLITE = 0;
constexpr int64_t POSTGRES = 1;

// Bases are built once per size and backend and kept for the whole run; each benchmark points the
// data root (and, on the server, the store) at the one it measures. A server base is a copy of the
// SQLite base of the same size.
void use_base(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool on_server = state.range(1) == POSTGRES;
    static std::map<int, std::unique_ptr<CustomerBase>> bases;
    static std::map<int, QString> server_bases;
    auto& base = bases[count];
    qunsetenv(database::DATABASE_URL_VARIABLE);
    if (!base) {
        base = std::make_unique<CustomerBase>(count);
    }
    base->select();
    if (on_server) {
        QString& url = server_bases[count];
        if (url.isEmpty()) {
            url = bench_postgres::copy_database(*server(), app_paths::DB_PATH(),
                                                QStringLiteral("uv_store_bench_%1").arg(count));
        }
        qputenv(database::DATABASE_URL_VARIABLE, url.toUtf8());
    }
    state.SetLabel(on_server ? "PostgreSQL" : "SQLite");
}

// The autocomplete walks the 1000 newest customers; a query that matches nothing walks them all.
// The arguments are the number of customers in the table and the backend (0 SQLite, 1 PostgreSQL).
void BM_suggest_customers(benchmark::State& state, const char* query)
{
    use_base(state);
    const QString text = QString::fromUtf8(query);
    for (auto _ : state) {
        benchmark::DoNotOptimize(database::suggest_customers(text));
    }
}
BENCHMARK_CAPTURE(BM_suggest_customers, no_match, "Щукин")
    ->Args({1000, SQLITE})
    ->Args({50000, SQLITE})
    ->Args({50000, POSTGRES})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_suggest_customers, name_match, "смирн")
    ->Args({1000, SQLITE})
    ->Args({50000, SQLITE})
    ->Args({50000, POSTGRES})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_suggest_customers, phone_digits, "912 3")
    ->Args({1000, SQLITE})
    ->Args({50000, SQLITE})
    ->Args({50000, POSTGRES})
    ->Unit(benchmark::kMillisecond);

// The search scans every customer with LIKE.
void BM_search_customers(benchmark::State& state, const char* query)
{
    use_base(state);
    const QString text = QString::fromUtf8(query);
    for (auto _ : state) {
        benchmark::DoNotOptimize(database::search_customers(text));
    }
}
BENCHMARK_CAPTURE(BM_search_customers, no_match, "Щукин")
    ->Args({50000, SQLITE})
    ->Args({50000, POSTGRES})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_search_customers, name_match, "Смирнова")
    ->Args({50000, SQLITE})
    ->Args({50000, POSTGRES})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // A throwaway server is stopped here, not in the static clean-up after main.
    server().reset();
    benchmark::Shutdown();
    return 0;
}
