#include "bench/data_generator.h"
#include "store/database.h"
#include "store/server_copies.h"
#include "store/sql/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <memory>

// Moving a shop's years of data onto a server and writing the server's data back as a file, against
// the server UV_TEST_POSTGRES_URL names (scripts/test_postgres.sh starts one). The argument is the
// number of orders, each with three items, for as many customers.
namespace {

using database::sql::Connection;
using database::sql::ConnectionOptions;

QString server_url(const QString& database)
{
    QUrl url(qEnvironmentVariable("UV_TEST_POSTGRES_URL"));
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

// A data root of its own with the made-up shop, and a database on the server of its own.
class Shop
{
public:
    explicit Shop(int orders)
        : m_database(
              QStringLiteral("uv_bench_copies_%1_%2").arg(QCoreApplication::applicationPid()).arg(orders)),
          m_admin(ConnectionOptions::postgres_server(qEnvironmentVariable("UV_TEST_POSTGRES_URL")))
    {
        qputenv("LOCALAPPDATA", m_root.path().toUtf8());
        bench_data::generate({.customers = orders, .orders = orders});
    }
    ~Shop() { m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database)); }
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    void empty_server()
    {
        m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
        m_admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                                    "LC_CTYPE 'C'")
                         .arg(m_database));
    }
    ConnectionOptions server() const { return ConnectionOptions::postgres_server(server_url(m_database)); }
    QString copy_path() const { return QDir(m_root.path()).filePath(QStringLiteral("copy.sqlite3")); }

private:
    QTemporaryDir m_root;
    QString m_database;
    Connection m_admin;
};

Shop& shop(int orders)
{
    static std::unique_ptr<Shop> made;
    static int made_for = -1;
    if (made_for != orders) {
        made.reset();
        made = std::make_unique<Shop>(orders);
        made_for = orders;
    }
    return *made;
}

bool have_server(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("UV_TEST_POSTGRES_URL")) {
        state.SkipWithError("UV_TEST_POSTGRES_URL is not set");
        return false;
    }
    return true;
}

// "Перенести данные на сервер" into an empty database, its tables created on the way.
void BM_transfer_to_server(benchmark::State& state)
{
    if (!have_server(state)) {
        return;
    }
    Shop& data = shop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        data.empty_server();
        state.ResumeTiming();
        database::transfer_to_server(data.server());
    }
}
BENCHMARK(BM_transfer_to_server)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Сохранить копию с сервера в файл", which every backup on a server also is.
void BM_save_server_copy(benchmark::State& state)
{
    if (!have_server(state)) {
        return;
    }
    Shop& data = shop(static_cast<int>(state.range(0)));
    data.empty_server();
    database::transfer_to_server(data.server());
    for (auto _ : state) {
        database::save_server_copy(data.server(), data.copy_path());
    }
}
BENCHMARK(BM_save_server_copy)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
