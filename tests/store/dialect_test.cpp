/*
 * Lets the database itself evaluate the condition that database::_like builds, on pairs of text
 * and pattern with no table involved. The one list of expected answers holds for each backend the
 * fixture runs, so a difference between the backends shows up as a failed case.
 */
#include "store/dialect.h"
#include "tests/store/store_fixture.h"

#include <gtest/gtest.h>

namespace {

class DialectTest : public store_test::StoreBackendTest
{
};

TEST_P(DialectTest, LikeReadsAsSQLiteDoesWhateverTheCollation)
{
    database::sql::Connection db = database::connect();
    // On the server the text also comes in a locale's collation, where lower() alone would fold
    // Cyrillic letters too.
    const QString text =
        on_postgres() ? QStringLiteral("(CAST(? AS text) COLLATE \"C.utf8\")") : QStringLiteral("?");
    // The placeholders are bound in the order they stand in the SQL, text first and pattern
    // second. CASE turns the condition into 1 or 0, so the result reads the same through toInt()
    // however a backend represents a boolean.
    const QString sql = "SELECT CASE WHEN " + database::_like(db, text, "?") + " THEN 1 ELSE 0 END";
    const struct
    {
        const char* name;
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Latin letters in either case", "Ivan Smith", "%SMITH%", true},
        {"Cyrillic letters only in their own case", "Иван Петров", "%иван%", false},
        {"Cyrillic letters in the same case", "Иван Петров", "%Иван%", true},
        {"ß is not folded", "STRASSE", "%straße%", false},
        {"underscore is a wildcard", "Smith", "Sm_th", true},
        {"a backslash escapes nothing", "a\\_b", "a\\_b", true},
        {"a backslash is a character", "a_b", "a\\_b", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(database::query_rows(db, sql, {QString::fromUtf8(row.text), QString::fromUtf8(row.pattern)})
                      .first()
                      .first()
                      .toInt(),
                  row.matches ? 1 : 0);
    }
}

UV_INSTANTIATE_STORE_BACKENDS(DialectTest);

} // namespace
