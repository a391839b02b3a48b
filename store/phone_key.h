#pragma once

#include <QString>

namespace database {

// Digits a phone search needs before it is looked for among phone keys.
inline constexpr int PHONE_SEARCH_MIN_DIGITS = 5;

// The one rule by which two phones are the same: every decimal digit of the text in order, with a
// Russian number read in its international form (11 digits with a leading 8 as a leading 7; 10
// digits with a 7 before them). A number written with a leading "+" is taken as written, and so is
// any other count of digits. Empty when the text holds no digit.
QString phone_key(const QString& phone);

// The key a search looks for within phone keys: the search's phone key when the search is written as
// a phone (digits, blanks and the marks + - ( ) . / only) with at least PHONE_SEARCH_MIN_DIGITS
// digits; empty for any other search.
QString phone_search_key(const QString& search);

} // namespace database
