#pragma once

#include <string>
#include <string_view>

namespace database::sql {

struct PostgresSql
{
    std::string text;
    // The highest parameter number used.
    int parameter_count = 0;
};

// The store's SQLite placeholders in PostgreSQL's form: '?N' becomes $N, and a bare '?' takes the
// number after the highest so far, as SQLite numbers it. Quoted strings (also E'...' with
// backslash escapes and $tag$...$tag$), quoted identifiers and comments are left as they are.
PostgresSql _postgres_placeholders(std::string_view sql);

} // namespace database::sql
