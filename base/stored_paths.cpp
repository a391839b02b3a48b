#include "base/stored_paths.h"

#include "base/app_paths.h"

#include <QDir>

namespace app_paths {

namespace {

QString normalised(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

// Made absolute against the working folder, as the database file itself is, so a relative LOCALAPPDATA
// gives the same root to every call.
QString _stored_path_root()
{
    return QDir(APP_DIR()).absolutePath();
}

Qt::CaseSensitivity _file_name_case()
{
#if defined(Q_OS_WIN)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

QString _to_stored_path(const QString& path, const QString& root, Qt::CaseSensitivity file_name_case)
{
    const QString clean_root = normalised(root);
    if (path.isEmpty() || clean_root.isEmpty()) {
        return path;
    }
    const bool relative = QDir::isRelativePath(QDir::fromNativeSeparators(path));
    const QString absolute = relative ? normalised(clean_root + QLatin1Char('/') + path) : normalised(path);
    // The separator belongs to the prefix, so "…/UV Vestra2/x" is not taken for a file of "…/UV Vestra".
    const QString prefix = clean_root.endsWith(QLatin1Char('/')) ? clean_root : clean_root + QLatin1Char('/');
    if (absolute.size() > prefix.size() && absolute.startsWith(prefix, file_name_case)) {
        return absolute.mid(prefix.size());
    }
    // A relative path that climbs out of the root is kept as the file it names.
    return relative ? absolute : path;
}

QString _from_stored_path(const QString& stored, const QString& root)
{
    const QString path = QDir::fromNativeSeparators(stored);
    if (stored.isEmpty() || !QDir::isRelativePath(path)) {
        return stored;
    }
    return normalised(root + QLatin1Char('/') + path);
}

QString to_stored_path(const QString& path)
{
    return _to_stored_path(path, _stored_path_root(), _file_name_case());
}

QString from_stored_path(const QString& stored)
{
    return _from_stored_path(stored, _stored_path_root());
}

} // namespace app_paths
