#pragma once

// What kind of value a QVariant's type id stands for, where a layer stores or writes values.
namespace app_variants {

// The built-in integer types from short to unsigned long long (not bool, not the char types).
bool is_whole_number_type(int type_id);

} // namespace app_variants
