/*
 * Checks the two functions that reduce a typed phone to digits for comparison, one for stored
 * phones and one for search text. They work on text alone, so this is a plain TEST without a
 * database.
 */
#include "store/phone_key.h"
#include "tests/store_ops/store_ops_fixture.h"

#include <gtest/gtest.h>

namespace {

// The key of each text as a stored phone, and as a search (empty where the search is not looked for
// among phone keys).
TEST(PhoneKeyTest, SpellingsOfOneNumberShareAKeyOtherNumbersKeepTheirDigits)
{
    struct Case
    {
        const char* name;
        QString text;
        QString key;
        QString search_key;
    };
    const QString anna = QStringLiteral("79161112233");
    // Ten digits get a 7 in front, and a leading 8 of eleven digits becomes 7, but not after a
    // plus: "+81 3 1234 5678" keeps its 8. A search key needs at least five digits and no letters,
    // so "8-900" and the text with "моб." give none, though both have a key as stored phones.
    const Case cases[] = {
        {"+7, blanks and dashes", "+7 916 111-22-33", anna, anna},
        {"8 and brackets", "8 (916) 111-22-33", anna, anna},
        {"8, digits only", "89161112233", anna, anna},
        {"7 without the plus", "7 916 1112233", anna, anna},
        {"10 digits", "916 111 22 33", anna, anna},
        {"10 digits, brackets and no blanks", "(916)111-22-33", anna, anna},
        {"dots and a typographic dash", "8.916.111\u201322\u201333", anna, anna},
        {"blanks before the plus", "  +7 916 111 22 33 ", anna, anna},
        {"words around the number", "моб. 8 916 111 22 33 (Анна)", anna, ""},
        {"full-width digits", "\uFF18\uFF19\uFF11\uFF16\uFF11\uFF11\uFF11\uFF12\uFF12\uFF13\uFF13", anna,
         anna},
        {"five digits", "111-22", "11122", "11122"},
        {"part of a number beginning with 8", "89161", "89161", "89161"},
        {"too short", "8-900", "8900", ""},
        {"9 digits", "916 111 22 3", "916111223", "916111223"},
        {"11 digits not starting with 8", "9 916 111 22 33", "99161112233", "99161112233"},
        {"12 digits", "380 44 123 45 67", "380441234567", "380441234567"},
        {"foreign, +44", "+44 20 7946 0958", "442079460958", "442079460958"},
        {"foreign, 11 digits after a plus, starting with 8", "+81 3 1234 5678", "81312345678", "81312345678"},
        {"foreign, 10 digits after a plus", "+49 30 123456", "4930123456", "4930123456"},
        {"an order number", "UV-2026-0001", "20260001", ""},
        {"no digits", "нет", "", ""},
        {"blank", "   ", "", ""},
    };
    // Both functions get the same text, so each case also shows where they part.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(database::phone_key(row.text), row.key);
        EXPECT_EQ(database::phone_search_key(row.text), row.search_key);
    }
}

} // namespace
