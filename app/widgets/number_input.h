#pragma once

#include <QString>

#include <optional>

// Strict reading of the editor's number fields: unlike _number_from_var, an unreadable text is
// reported (none) so that the form can say which field is wrong.
namespace app {

// Trimmed text with commas read as points; empty text is 0; anything that is not a finite
// number gives none.
std::optional<double> _parse_number_input(const QString& text);

// No product a shop prints on is 100 m long: a larger print or zone size is a typing slip.
inline constexpr double MAX_SIZE_MM = 100000.0;
inline constexpr const char* SIZE_LIMIT_MESSAGE = "Размер не может быть больше 100000 мм.";

} // namespace app
