#include "store/defaults.h"

namespace database {

void _seed_defaults(SQLite::Database& /*connection*/)
{
}

} // namespace database
