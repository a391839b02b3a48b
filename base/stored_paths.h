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

// The same against a given root. Only the text is compared (no symbolic link is followed), with the case
// sensitivity of the file system.
QString _to_stored_path(const QString& path, const QString& root, Qt::CaseSensitivity file_name_case);
QString _from_stored_path(const QString& stored, const QString& root);
// The root and the case sensitivity the pair above works with, for callers that convert many paths at once.
QString _stored_path_root();
Qt::CaseSensitivity _file_name_case();

} // namespace app_paths
