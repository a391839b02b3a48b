#include "bench/postgres_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <stdexcept>

namespace bench_postgres {

namespace {

QString script()
{
    return QDir(QStringLiteral(UV_SOURCE_ROOT)).filePath(QStringLiteral("scripts/test_postgres.sh"));
}

} // namespace

Server::Server()
{
    m_url = qEnvironmentVariable("UV_BENCH_POSTGRES_URL");
    if (!m_url.isEmpty()) {
        return;
    }
    // Not under a private temporary folder: as root the script runs the server as "postgres",
    // which must reach the folder. The script makes it and removes it on stop.
    const QString folder =
        QDir::temp().filePath(QStringLiteral("uv_bench_postgres_%1").arg(QCoreApplication::applicationPid()));
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(QStringLiteral("sh"), {script(), QStringLiteral("start"), folder});
    if (!start.waitForFinished(120000) || start.exitStatus() != QProcess::NormalExit ||
        start.exitCode() != 0) {
        QProcess::execute(QStringLiteral("sh"), {script(), QStringLiteral("stop"), folder});
        throw std::runtime_error("scripts/test_postgres.sh start failed");
    }
    m_url = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
    m_folder = folder;
}

Server::~Server()
{
    if (!m_folder.isEmpty()) {
        QProcess::execute(QStringLiteral("sh"), {script(), QStringLiteral("stop"), m_folder});
    }
}

QString Server::url(const QString& database) const
{
    QUrl url(m_url);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

} // namespace bench_postgres
