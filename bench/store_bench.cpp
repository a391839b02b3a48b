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

// Bases are built once per size and kept for the whole run; each benchmark points the
// data root at the one it measures.
void use_base(int count)
{
    static std::map<int, std::unique_ptr<CustomerBase>> bases;
    auto& base = bases[count];
    if (!base) {
        base = std::make_unique<CustomerBase>(count);
    }
    base->select();
}

// The autocomplete walks the 1000 newest customers; a query that matches nothing walks them all.
// The argument is the number of customers in the table.
void BM_suggest_customers(benchmark::State& state, const char* query)
{
    use_base(static_cast<int>(state.range(0)));
    const QString text = QString::fromUtf8(query);
    for (auto _ : state) {
        benchmark::DoNotOptimize(database::suggest_customers(text));
    }
}
BENCHMARK_CAPTURE(BM_suggest_customers, no_match, "Щукин")
    ->Arg(1000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_suggest_customers, name_match, "смирн")
    ->Arg(1000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_suggest_customers, phone_digits, "912 3")
    ->Arg(1000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// The search scans every customer with LIKE.
void BM_search_customers(benchmark::State& state, const char* query)
{
    use_base(static_cast<int>(state.range(0)));
    const QString text = QString::fromUtf8(query);
    for (auto _ : state) {
        benchmark::DoNotOptimize(database::search_customers(text));
    }
}
BENCHMARK_CAPTURE(BM_search_customers, no_match, "Щукин")->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_search_customers, name_match, "Смирнова")->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
