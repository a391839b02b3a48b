#pragma once

#include "store/database.h"

#include <QString>
#include <QVariant>

#include <optional>

// Small pieces the store operations share: connection ownership for readers and the
// lenient reading of record fields that come from forms as text or as numbers.
namespace database {

// Runs `body` on the caller's connection (left open) or on a connection of its own,
// which is closed when `body` returns or throws.
template <typename Body> auto _with_connection(sql::Connection* connection, Body&& body)
{
    if (connection != nullptr) {
        return body(*connection);
    }
    sql::Connection own = connect();
    return body(own);
}

// Text of a field, trimmed; null or absent gives empty text.
QString _trimmed_text(const QVariant& value);
// True for an absent, null or blank value.
bool _is_blank(const QVariant& value);
// A number from a number or a text with a point or a comma; blank or unreadable gives `fallback`.
double _number(const QVariant& value, double fallback = 0.0);
// A whole number (a fractional number is cut); blank or unreadable gives `fallback`.
qint64 _whole_number(const QVariant& value, qint64 fallback = 0);
// 1 or 0 by the value's truth; blank gives `fallback`.
int _flag(const QVariant& value, int fallback = 0);
// A row id: none for blank, 0 or "0".
std::optional<qint64> _optional_id(const QVariant& value);

} // namespace database
