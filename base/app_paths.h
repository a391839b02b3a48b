#pragma once

#include <QString>

// Program identity and the folder layout every module keeps its files in.
// Folders are computed on each call from the environment, so tests can point
// the data root at a temporary folder by setting LOCALAPPDATA.
namespace app_paths {

inline constexpr const char* APP_VERSION = "0.8.5-beta";
inline constexpr const char* APP_BETA_DISPLAY_NAME = "Корвана Beta";
inline constexpr const char* APP_TECHNICAL_NAME = "UV Vestra";

// True when UV_VESTRA_DEV=1: the data root is then the source root.
bool is_development_mode();

QString APP_DIR();
QString DATA_DIR();
QString DB_PATH();
QString EXPORTS_DIR();
QString BACKUPS_DIR();
QString ASSETS_DIR();
QString MOCKUP_ASSETS_DIR();
QString MOCKUP_PRODUCT_DIR();
QString MOCKUP_ARTWORK_DIR();
QString MOCKUP_RENDERED_DIR();
QString LOGS_DIR();
QString LOG_PATH();
QString SUPPORT_DIR();
QString TELEMETRY_DIR();

// Folder of the read-only shipped files (it holds assets/).
QString resource_root();
QString _resource_path(const QString& relative);

} // namespace app_paths
