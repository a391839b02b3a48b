/*
 * Keeps generated databases on disk and copies one into a data root on request. cached_database
 * returns the file whose name matches the options, or generates it inside a temporary data root
 * and copies it into the cache; install_database copies such a file to the path the store opens.
 * Both steer the store through LOCALAPPDATA, which the whole process shares: the first puts the
 * earlier value back once the new file is in the cache, the second leaves the variable on the new
 * root.
 */
#include "bench/data_cache.h"

#include "base/app_paths.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace bench_data {

QString cache_dir()
{
    const QString configured = qEnvironmentVariable("UV_BENCH_CACHE");
    const QString dir = configured.isEmpty()
                            ? QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../bench_cache")
                            : configured;
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString cached_database(const GeneratorOptions& options, double* generation_seconds)
{
    *generation_seconds = 0;
    // `batch` is left out of the name because it only groups the writes into transactions. The
    // default options give shop_v1_c50000_o50000_i3_s20260101.sqlite3.
    const QString path = QDir(cache_dir())
                             .filePath(QStringLiteral("shop_v%1_c%2_o%3_i%4_s%5.sqlite3")
                                           .arg(GENERATOR_VERSION)
                                           .arg(options.customers)
                                           .arg(options.orders)
                                           .arg(options.items_per_order)
                                           .arg(options.seed));
    if (QFile::exists(path)) {
        return path;
    }
    const QByteArray previous_root = qgetenv("LOCALAPPDATA");
    QTemporaryDir root;
    qputenv("LOCALAPPDATA", root.path().toUtf8());
    QElapsedTimer timer;
    timer.start();
    generate(options);
    *generation_seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    // Copied under a temporary name first: an interrupted run must not leave a half file to reuse.
    const QString partial = path + ".partial";
    // QFile::copy refuses to overwrite, so a leftover partial file would make the copy below fail.
    QFile::remove(partial);
    if (!QFile::copy(app_paths::DB_PATH(), partial) || !QFile::rename(partial, path)) {
        throw std::runtime_error("cannot write the cached database " + path.toStdString());
    }
    qputenv("LOCALAPPDATA", previous_root);
    return path;
}

void install_database(const QString& database, const QString& root)
{
    qputenv("LOCALAPPDATA", root.toUtf8());
    QDir().mkpath(app_paths::DATA_DIR());
    QFile::remove(app_paths::DB_PATH());
    if (!QFile::copy(database, app_paths::DB_PATH())) {
        throw std::runtime_error("cannot copy the cached database " + database.toStdString());
    }
    // QFile::copy carries the source's permissions over; a read-only cache file would otherwise
    // leave a database that init_db cannot change.
    QFile(app_paths::DB_PATH()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    database::init_db();
}

} // namespace bench_data
