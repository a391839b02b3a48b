#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The support archive: one ZIP with the installation's description, the database, the connection
// settings without any password, the recent logs and the newest backups, kept in SUPPORT_DIR.
namespace support {

inline constexpr int MAX_ARCHIVED_LOGS = 8;
inline constexpr int MAX_ARCHIVED_BACKUPS = 3;

// Writes a new archive into SUPPORT_DIR and returns its path. Throws std::runtime_error.
QString create_support_archive();
// Writes a new archive, copies it to path (parent folders created, modification time kept)
// and returns path. The archive in SUPPORT_DIR stays.
QString copy_support_archive_to(const QString& path);

// Plain files of folder whose names match the wildcard pattern, newest modification first,
// at most limit; empty when the folder does not exist.
QStringList _recent_files(const QString& folder, const QString& pattern, int limit);
// The connection settings file as the archive holds it: any line whose key names a password or
// secret left out.
QByteArray _connection_settings_for_archive(const QByteArray& ini);
// The nine-line description of the installation (no line break after the last line).
QString _support_info_text();

} // namespace support
