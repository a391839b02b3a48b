#include "base/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace app_paths {

namespace {

QString join(const QString& base, const QString& relative)
{
    return QDir::cleanPath(base + QLatin1Char('/') + relative);
}

QString executable_dir()
{
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
#if defined(Q_OS_LINUX)
    // /proc/self/exe works before (and without) a QCoreApplication. Elsewhere the program always
    // has one (run_app makes it first); only core tests get here without it.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !executable.empty()) {
        return QFileInfo(QString::fromStdString(executable.string())).absolutePath();
    }
#endif
    return QDir::currentPath();
}

} // namespace

bool is_development_mode()
{
    return qEnvironmentVariable("UV_VESTRA_DEV") == QLatin1String("1");
}

QString APP_DIR()
{
    if (is_development_mode()) {
        return QDir::cleanPath(QString::fromUtf8(UV_SOURCE_ROOT));
    }
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    const QString base = local.isEmpty() ? QDir::homePath() : local;
    return join(base, QString::fromUtf8(APP_TECHNICAL_NAME));
}

QString DATA_DIR()
{
    return join(APP_DIR(), "data");
}
QString DB_PATH()
{
    return join(DATA_DIR(), "uv_vestra.sqlite3");
}
QString EXPORTS_DIR()
{
    return join(APP_DIR(), "exports");
}
QString BACKUPS_DIR()
{
    return join(APP_DIR(), "backups");
}
QString ASSETS_DIR()
{
    return join(APP_DIR(), "assets");
}
QString MOCKUP_ASSETS_DIR()
{
    return join(ASSETS_DIR(), "mockups");
}
QString MOCKUP_PRODUCT_DIR()
{
    return join(MOCKUP_ASSETS_DIR(), "products");
}
QString MOCKUP_ARTWORK_DIR()
{
    return join(MOCKUP_ASSETS_DIR(), "artwork");
}
QString MOCKUP_RENDERED_DIR()
{
    return join(MOCKUP_ASSETS_DIR(), "rendered");
}
QString LOGS_DIR()
{
    return join(APP_DIR(), "logs");
}
QString LOG_PATH()
{
    return join(LOGS_DIR(), "uv_vestra.log");
}
QString SUPPORT_DIR()
{
    return join(APP_DIR(), "support");
}
QString TELEMETRY_DIR()
{
    return join(APP_DIR(), "telemetry");
}

QString resource_root()
{
    if (is_development_mode()) {
        return QDir::cleanPath(QString::fromUtf8(UV_SOURCE_ROOT));
    }
    const QString override_root = qEnvironmentVariable("UV_VESTRA_RESOURCE_ROOT");
    if (!override_root.isEmpty()) {
        return QDir::cleanPath(override_root);
    }
    return executable_dir();
}

QString _resource_path(const QString& relative)
{
    return join(resource_root(), relative);
}

} // namespace app_paths
