/*
 * Builds a short label for the server and database a conninfo points to, by letting libpq parse it
 * and picking out just the parts to show.
 */
#include "store/sql/server_target.h"

#include <cstring>
#include <libpq-fe.h>

namespace database::sql {

QString server_target(const QString& conninfo, const QString& database)
{
    PQconninfoOption* parsed = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    if (parsed == nullptr) {
        return {};
    }
    QString host;
    QString port;
    QString name;
    QString user;
    for (const PQconninfoOption* option = parsed; option->keyword != nullptr; ++option) {
        // val is null for an option the conninfo does not set.
        const QString value = option->val != nullptr ? QString::fromUtf8(option->val) : QString();
        if (std::strcmp(option->keyword, "host") == 0) {
            host = value;
        } else if (std::strcmp(option->keyword, "hostaddr") == 0 && host.isEmpty()) {
            // The address is used only when no host name was given, so a name wins when both are
            // set.
            host = value;
        } else if (std::strcmp(option->keyword, "port") == 0) {
            port = value;
        } else if (std::strcmp(option->keyword, "dbname") == 0) {
            name = value;
        } else if (std::strcmp(option->keyword, "user") == 0) {
            user = value;
        }
    }
    PQconninfoFree(parsed);
    // libpq's defaults: the local server, its usual port, a database named like the user.
    if (!database.isEmpty()) {
        name = database;
    }
    // "host=db user=app" gives db:5432/app, and with database "stats" it gives db:5432/stats.
    return QStringLiteral("%1:%2/%3")
        .arg(host.isEmpty() ? QStringLiteral("localhost") : host,
             port.isEmpty() ? QStringLiteral("5432") : port, name.isEmpty() ? user : name);
}

} // namespace database::sql
