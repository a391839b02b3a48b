/*
 * Sorts a QVariant into one of the kinds of stored value, by its type id alone once null is ruled
 * out.
 */
#include "store/sql/value_kind.h"

#include "base/variant_types.h"

namespace database::sql {

ValueKind _value_kind(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        return ValueKind::Null;
    }
    const int type_id = value.typeId();
    if (app_variants::is_whole_number_type(type_id)) {
        return ValueKind::Integer;
    }
    switch (type_id) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QByteArray:
        return ValueKind::Blob;
    // Takes QString and each type without a case above, so a new type becomes text, not an error.
    default:
        return ValueKind::Text;
    }
}

} // namespace database::sql
