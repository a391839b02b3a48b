/*
 * Resolves the reporting address, the device token and the description of this computer. Each call
 * reads the environment, the disk or the system again; nothing is cached here, so a changed token
 * file shows in the next read.
 */
#include "support/reporting_config.h"

#include "base/app_paths.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSysInfo>

namespace usage_telemetry {

QString reporting_url()
{
    if (qEnvironmentVariableIsSet(REPORTING_URL_VARIABLE)) {
        return qEnvironmentVariable(REPORTING_URL_VARIABLE).trimmed();
    }
    return QString::fromUtf8(UV_VESTRA_REPORTING_URL_DEFAULT).trimmed();
}

QString DEVICE_TOKEN_PATH()
{
    return QDir(app_paths::TELEMETRY_DIR()).filePath(DEVICE_TOKEN_FILE_NAME);
}

QString read_device_token()
{
    QFile file(DEVICE_TOKEN_PATH());
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that is missing and one that cannot be opened look the same to the caller: an
        // empty token.
        return QString();
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

DeviceDescription describe_device()
{
    return {
        {"os_name", QSysInfo::prettyProductName()},
        {"os_version", QSysInfo::productVersion()},
        {"architecture", QSysInfo::currentCpuArchitecture()},
        {"app_version", QString::fromUtf8(app_paths::APP_VERSION)},
        {"qt_version", QString::fromUtf8(qVersion())},
        {"locale", QLocale::system().name()},
    };
}

} // namespace usage_telemetry
