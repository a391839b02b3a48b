#pragma once

#include "store/sql/connection.h"

namespace database {

// Creates the look-up indexes that are missing. They change no row and no column, so a file
// carrying them stays readable by a program that does not know them.
void _create_indexes(sql::Connection& connection);

} // namespace database
