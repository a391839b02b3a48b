#include "base/stored_paths.h"

#include "base/app_paths.h"

#include <QDir>

namespace app_paths {

namespace {

QString normalised(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

Qt::CaseSensitivity platform_file_name_case()
{
#if defined(Q_OS_WIN)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

} // namespace

StoredPathForm::StoredPathForm(const QString& root, Qt::CaseSensitivity file_name_case)
    : m_root(normalised(root)), m_file_name_case(file_name_case)
{
    // The separator belongs to the prefix, so "…/UV Vestra2/x" is not taken for a file of "…/UV Vestra".
    m_prefix = m_root.endsWith(QLatin1Char('/')) ? m_root : m_root + QLatin1Char('/');
}

StoredPathForm StoredPathForm::current()
{
    // Made absolute against the working folder, as the database file itself is, so a relative
    // LOCALAPPDATA gives the same root to every call.
    return StoredPathForm(QDir(APP_DIR()).absolutePath(), platform_file_name_case());
}

QString StoredPathForm::to_stored(const QString& path) const
{
    if (path.isEmpty() || m_root.isEmpty()) {
        return path;
    }
    const QString slashed = QDir::fromNativeSeparators(path);
    const bool relative = QDir::isRelativePath(slashed);
    // An absolute path already clean (as the program writes them) and not beginning with the root lies
    // elsewhere; cleaning, the costly part, is left to the paths that may need it.
    if (!relative && !slashed.startsWith(m_prefix, m_file_name_case) &&
        !slashed.contains(QLatin1String("/.")) && !slashed.contains(QLatin1String("//"))) {
        return path;
    }
    const QString absolute = normalised(relative ? m_prefix + slashed : slashed);
    if (absolute.size() > m_prefix.size() && absolute.startsWith(m_prefix, m_file_name_case)) {
        return absolute.mid(m_prefix.size());
    }
    // A relative path that climbs out of the root is kept as the file it names.
    return relative ? absolute : path;
}

QString StoredPathForm::from_stored(const QString& stored) const
{
    const QString slashed = QDir::fromNativeSeparators(stored);
    if (stored.isEmpty() || !QDir::isRelativePath(slashed)) {
        return stored;
    }
    return normalised(m_prefix + slashed);
}

QString to_stored_path(const QString& path)
{
    return StoredPathForm::current().to_stored(path);
}

QString from_stored_path(const QString& stored)
{
    return StoredPathForm::current().from_stored(stored);
}

} // namespace app_paths
