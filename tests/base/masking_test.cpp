#include "base/log.h"
#include "tests/test_support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using app_logging::format_details;
using app_logging::mask_value;

struct MaskCase
{
    const char* name;
    QString key;
    QVariant value;
    QString expected;
};

TEST(MaskValue, FirstMatchingRuleWins)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x99\x82"); // one character, two UTF-16 units
    const MaskCase cases[] = {
        {"missing value", "customer_id", QVariant(), ""},
        {"zero stays", "customer_id", 0, "0"},
        {"blank value", "note", "   ", ""},
        {"trimmed", "note", "  текст  ", "текст"},
        {"password", "password", "x", "***"},
        {"key compared in lower case", "NEW_PASSWORD", "hunter2", "***"},
        {"token", "api_token", "abc", "***"},
        {"secret", "client_secret", "abcdefghijkl", "***"},
        {"secret before e-mail", "email_token", "a@b.ru", "***"},
        {"e-mail", "email", "ivanov@mail.ru", "iv***v@mail.ru"},
        {"short e-mail user", "email", "abc@mail.ru", "***@mail.ru"},
        {"e-mail split at first at sign", "email", "ab@c@d.ru", "***@c@d.ru"},
        {"e-mail without at sign", "email", "ivanov", "iv***ov"},
        {"short e-mail without at sign", "email", "ivan", "***"},
        {"contact with at sign", "contact", "petrov@ya.ru", "pe***v@ya.ru"},
        {"contact without at sign", "contact", "Пётр", "Пётр"},
        {"contact that is a phone", "contact", "+7 912 345-67-89", "79***89"},
        {"phone", "phone", "+7 (912) 345-67-89", "79***89"},
        {"short phone", "phone", "1234", "***"},
        {"five-digit phone", "customer_phone", "12345", "12***45"},
        {"phone before key", "phone_key", "1234567", "12***67"},
        {"ten thousand looks like a phone", "total", "10000.00", "10***00"},
        {"one thousand does not", "total", "1000.00", "1000.00"},
        {"three non-digits allowed", "note", "12-34-567", "12***67"},
        {"four non-digits are too many", "note", "1234567abcd", "1234567abcd"},
        {"blanks do not count", "note", "912 345 67 89", "91***89"},
        {"key of ten characters", "license_key", "abcdefghij", "***"},
        {"key of eleven characters", "license_key", "abcdefghijk", "abcdef***hijk"},
        {"a digit key is a phone first", "license_key", "0123456789", "01***89"},
        {"140 characters stay", "note", QString(140, 'a'), QString(140, 'a')},
        {"141 characters are cut", "note", QString(141, 'a'), QString(140, 'a') + "..."},
        {"Cyrillic counted in characters", "note", QString(141, QChar(0x0436)),
         QString(140, QChar(0x0436)) + "..."},
        {"characters outside the BMP count once", "note", emoji.repeated(141), emoji.repeated(140) + "..."},
        {"boolean", "flag", true, "True"},
        {"whole double keeps a decimal", "total", 10000.0, "10000.0"},
        {"shortest double", "ratio", 0.1, "0.1"},
        {"large double", "total", 1e16, "1e+16"},
        {"small double", "ratio", 0.00001, "1e-05"},
    };
    for (const MaskCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mask_value(row.key, row.value), row.expected);
    }
}

TEST(FormatDetails, KeepsOrderAndMasksEachValue)
{
    EXPECT_EQ(format_details({}), "");
    EXPECT_EQ(format_details({{"customer_id", 0},
                              {"due", QVariant()},
                              {"phone", "+79123456789"},
                              {"path", "C:/Users/Анна/exports/blank_UV-2026-0001.html"}}),
              "customer_id=0 due= phone=79***89 path=C:/Users/Анна/exports/blank_UV-2026-0001.html");
}

} // namespace
