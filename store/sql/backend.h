#pragma once

namespace database::sql {

enum class Backend
{
    SQLite,
    PostgreSQL,
};

// For messages.
constexpr const char* backend_name(Backend backend)
{
    return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace database::sql
