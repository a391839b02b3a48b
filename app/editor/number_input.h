#pragma once

#include <QString>

#include <optional>

// Strict reading of the editor's number fields: unlike _number_from_var, an unreadable text is
// reported (none) so that the form can say which field is wrong.
namespace app {

// Trimmed text with commas read as points; empty text is 0; anything that is not a finite
// number gives none.
std::optional<double> _parse_number_input(const QString& text);

} // namespace app
