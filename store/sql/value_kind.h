#pragma once

#include <QVariant>

namespace database::sql {

// How a bound value is stored: null QVariant -> NULL, bool and integers -> integer, double and
// float -> real, QByteArray -> blob (bytea), anything else -> its text.
enum class ValueKind
{
    Null,
    Integer,
    Real,
    Text,
    Blob,
};

ValueKind _value_kind(const QVariant& value);

} // namespace database::sql
