#pragma once

#include <QString>

// The form in which file paths are kept in the database. A file under the data root is stored relative
// to it, with '/' separators ("assets/mockups/rendered/mockup_….png"), so the data folder may be moved or
// copied to another computer; any other path is stored as it is. Every writer and reader of a stored path
// goes through this pair.
namespace app_paths {

// The stored form of a path; empty stays empty. A relative path is taken as already stored.
QString to_stored_path(const QString& path);
// The absolute path of a stored one: a relative form is resolved against the current data root, an
// absolute one (rows of older versions, files outside the root) comes back unchanged.
QString from_stored_path(const QString& stored);

// The pair above against one given root, prepared once for converting many paths. Only the text is
// compared (no symbolic link is followed), with the case sensitivity of the file system.
class StoredPathForm
{
public:
    StoredPathForm(const QString& root, Qt::CaseSensitivity file_name_case);
    // The current data root, with the platform's case sensitivity.
    static StoredPathForm current();

    QString to_stored(const QString& path) const;
    QString from_stored(const QString& stored) const;

private:
    QString m_root;   // clean, with '/' separators
    QString m_prefix; // the root with one closing separator
    Qt::CaseSensitivity m_file_name_case;
};

} // namespace app_paths
