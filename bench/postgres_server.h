#pragma once

#include <QString>

// The PostgreSQL server a bench measures against: UV_BENCH_POSTGRES_URL when set, else a throwaway
// one that scripts/test_postgres.sh starts for the run and stops when this goes.
namespace bench_postgres {

class Server
{
public:
    // Raises std::runtime_error when no server could be started.
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The server's libpq URL (its own database).
    QString url() const { return m_url; }
    // The same server with `database` in place of the URL's own.
    QString url(const QString& database) const;
    // True when this run started the server itself.
    bool throwaway() const { return !m_folder.isEmpty(); }

private:
    QString m_url;
    QString m_folder;
};

} // namespace bench_postgres
