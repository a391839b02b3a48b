#pragma once

#include <QString>

#include <string>

// Reading libpq's verbose messages of a failed connection.
namespace database::sql {

// The first SQLSTATE a verbose libpq message names ("FATAL:  28P01: ..."); empty when none.
std::string _sqlstate_in_message(const QString& message);
// The message without the verbose form's "LOCATION:" lines.
QString _without_location(const QString& message);

} // namespace database::sql
