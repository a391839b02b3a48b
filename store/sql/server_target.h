#pragma once

#include <QString>

namespace database::sql {

// host:port/database a PostgreSQL conninfo (URI or "key=value") names, with libpq's defaults for
// what it leaves out; never its password. Empty when the conninfo cannot be read.
QString server_target(const QString& conninfo, const QString& database = QString());

} // namespace database::sql
