/*
 * Sorts type ids by a fixed list of cases; an id outside it, such as Bool, Char or Double, yields
 * false.
 */
#include "base/variant_types.h"

#include <QMetaType>

namespace app_variants {

bool is_whole_number_type(int type_id)
{
    switch (type_id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace app_variants
