#pragma once

// The longest text each kind of entry takes, in characters: room for every real value, and far below
// what a pasted page of text would need.
namespace database {

// Sizes, quantities, amounts, percents, sort positions.
inline constexpr int TEXT_LIMIT_NUMBER = 20;
// Dates as typed (27-06-2026 and its other accepted forms).
inline constexpr int TEXT_LIMIT_DATE = 20;
// Document numbers, codes.
inline constexpr int TEXT_LIMIT_CODE = 64;
// Phones, messenger handles.
inline constexpr int TEXT_LIMIT_PHONE = 64;
// Names of people, organisations, products, zones; subjects; search words.
inline constexpr int TEXT_LIMIT_NAME = 200;
// File paths.
inline constexpr int TEXT_LIMIT_PATH = 1000;
// Comments, notes, addresses, requisites.
inline constexpr int TEXT_LIMIT_LONG = 2000;

} // namespace database
