/*
 * A table of SQL texts is run through the translation from question marks to PostgreSQL's numbered
 * parameters, and both the text and the parameter count are compared. Marks inside strings, quoted
 * identifiers, comments and dollar quotes must come out unchanged.
 */
#include "store/sql/placeholders.h"

#include <gtest/gtest.h>

namespace {

struct Translation
{
    const char* name;
    const char* sql;
    const char* expected;
    // The highest parameter number, not the number of marks: "?12" alone gives 12, and ?1 used
    // twice gives 1.
    int parameter_count;
};

// A bare mark takes the number after the highest so far, so in "?2, ?1, ?" the last becomes $3.
// Backslashes are doubled for C++ only: 'a\\' reaches the translation as 'a\'.
const Translation TRANSLATIONS[] = {
    {"bare marks in order", "a = ? AND b = ?", "a = $1 AND b = $2", 2},
    {"numbered marks", "SELECT ?1 WHERE NOT EXISTS (SELECT 1 WHERE v = ?1)",
     "SELECT $1 WHERE NOT EXISTS (SELECT 1 WHERE v = $1)", 1},
    {"bare mark after the highest number", "?2, ?1, ?", "$2, $1, $3", 3},
    {"two-digit number", "?12", "$12", 12},
    {"in a string", "x = '?' AND y = ?", "x = '?' AND y = $1", 1},
    {"doubled quote", "'it''s ?', ?", "'it''s ?', $1", 1},
    {"backslash is plain in a standard string", "'a\\', ?", "'a\\', $1", 1},
    {"backslash escapes in E''", "E'it\\'s ?', ?", "E'it\\'s ?', $1", 1},
    {"an identifier ending in e is no E''", "name'?', ?", "name'?', $1", 1},
    {"quoted identifier", "\"col?\" = ?", "\"col?\" = $1", 1},
    {"line comment", "? -- what ?\n, ?", "$1 -- what ?\n, $2", 2},
    {"nested block comment", "/* ? /* ? */ ? */ ?", "/* ? /* ? */ ? */ $1", 1},
    {"dollar quotes", "$$ ? $$, $fn$ it's ? $fn$, ?", "$$ ? $$, $fn$ it's ? $fn$, $1", 1},
    {"PostgreSQL's own numbers pass", "$1, $2, ?", "$1, $2, $3", 3},
    {"dollar inside an identifier", "a$b = ?", "a$b = $1", 1},
    {"casts untouched", "?::text || ':x'", "$1::text || ':x'", 1},
    {"unterminated string", "'?", "'?", 0},
    {"Cyrillic around", "имя = ? AND 'ё?'", "имя = $1 AND 'ё?'", 1},
};

TEST(PlaceholdersTest, MarksBecomeNumbersOutsideQuotesAndComments)
{
    for (const Translation& row : TRANSLATIONS) {
        SCOPED_TRACE(row.name);
        const database::sql::PostgresSql translated = database::sql::_postgres_placeholders(row.sql);
        EXPECT_EQ(translated.text, row.expected);
        EXPECT_EQ(translated.parameter_count, row.parameter_count);
    }
}

} // namespace
