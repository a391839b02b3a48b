/*
 * Pins down the small text helpers that the forms are built from: option switches, dates, numbers,
 * money, flags, escaping and the number used in file names. Most tests run a table of inputs
 * through one helper and use SCOPED_TRACE to name the failing row. The last test joins two steps,
 * taking a default path for a huge order number and then writing a page there.
 */
#include "documents/form_text.h"
#include "documents/order_form.h"
#include "tests/test_support/data_root.h"

#include <QFileInfo>

#include <array>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace order_form;

TEST(FormText, OptionTextsOffAndOn)
{
    struct Case
    {
        const char* stored; // nullptr: key absent
        bool on;
    };
    // An absent key means on, while a stored empty or blank value means off. The text is trimmed
    // and compared without regard to case, Cyrillic included, so " FALSE " and "НЕТ" both switch
    // the section off.
    const Case cases[] = {
        {nullptr, true}, {"Нет", false}, {" FALSE ", false}, {"0", false}, {"no", false}, {"", false},
        {"  ", false},   {"НЕТ", false}, {"да", true},       {"1", true},  {"on", true},  {"yes", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.stored ? row.stored : "<absent>");
        Settings settings;
        if (row.stored) {
            settings.insert("blank_show_order_terms", QString::fromUtf8(row.stored));
        }
        EXPECT_EQ(_enabled(settings, "blank_show_order_terms"), row.on);
    }
}

TEST(FormText, DatesRewrittenOrKept)
{
    // Day-first and year-first dates are rewritten with padded day and month: "1-2-2026" is the
    // first of February. Text that is no real date, such as 31-02-2026, or that has a two-digit
    // year comes back unchanged, so nothing the user typed is lost.
    const std::pair<const char*, const char*> cases[] = {
        {"2025-03-07", "07-03-2025"},
        {"7.3.2025", "07-03-2025"},
        {"07/03/2025", "07-03-2025"},
        {"1-2-2026", "01-02-2026"},
        {" 27-06-2026 ", "27-06-2026"},
        {"31-02-2026", "31-02-2026"},
        {"27-06-26", "27-06-26"},
        {"завтра к обеду", "завтра к обеду"},
        {"", ""},
        {"2025-3-7", "07-03-2025"},
        {"7.3.25", "7.3.25"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(_format_date(QString::fromUtf8(input)), QString::fromUtf8(expected));
    }
    EXPECT_EQ(_format_date(QVariant()), "");
}

TEST(FormText, NumberForms)
{
    // The short form keeps six significant digits and drops a trailing ".0", so large values
    // switch to an exponent. The plain form keeps at least one decimal, which is why zero reads
    // "0.0" there.
    EXPECT_EQ(_short_number(100.0), "100");
    EXPECT_EQ(_short_number(12.5), "12.5");
    EXPECT_EQ(_short_number(33.333333), "33.3333");
    EXPECT_EQ(_short_number(1234567.0), "1.23457e+06");
    EXPECT_EQ(_plain_decimal(0.0), "0.0");
    EXPECT_EQ(_plain_decimal(40.0), "40.0");
    EXPECT_EQ(_plain_decimal(12.5), "12.5");
    EXPECT_EQ(_plain_decimal(0.1), "0.1");
}

// Amounts print exactly as printf "%.2f": the binary value decides, and an exact half goes to
// the even hundredth.
TEST(FormText, MoneyAsPrintf)
{
    const std::pair<double, const char*> cases[] = {
        {150.0, "150.00"},
        {-500.0, "-500.00"},
        {0.125, "0.12"},
        {0.375, "0.38"}, // exact halves: to even
        {-0.125, "-0.12"},
        {0.135, "0.14"}, // the binary values lie above the half
        {1e7 + 0.005, "10000000.01"},
        {2.675, "2.67"},
        {1.005, "1.00"}, // and these below it
        {-0.001, "-0.00"},
        {1234567.891, "1234567.89"},
        {0.0, "0.00"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        std::array<char, 64> printed{};
        // The table is first checked against the C library itself, so a wrong expectation is told
        // apart from a wrong _money.
        std::snprintf(printed.data(), printed.size(), "%.2f", value);
        EXPECT_STREQ(printed.data(), expected);
        EXPECT_EQ(_money(value), QString::fromLatin1(expected));
    }
}

TEST(FormText, FlagsFromStoredForms)
{
    // Unlike an option switch, a missing value here is false. Numbers, booleans and stored text
    // are all accepted, so a flag reads the same whether it comes as 1, true or "1".
    const std::pair<QVariant, bool> cases[] = {
        {QVariant(), false}, {1, true},   {0, false},     {true, true}, {false, false}, {"1", true},
        {"0", false},        {"", false}, {"нет", false}, {"да", true}, {2.0, true},    {qlonglong(0), false},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(_flag(value), expected);
    }
}

TEST(FormText, EscapesEveryMarkupCharacter)
{
    // The ampersands produced for the other characters must not be escaped again: "<" has to end
    // as "&lt;", not "&amp;lt;".
    EXPECT_EQ(_escape("<a href=\"x\">Tom's & Jerry</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom&#x27;s &amp; Jerry&lt;/a&gt;");
}

TEST(FormText, SafeNumbers)
{
    // Letters of any script seen here, digits, hyphens and underscores stay; replacement is one
    // for one, so "../../etc" keeps its length of nine.
    const std::pair<const char*, const char*> cases[] = {
        {"UV-2025-0007", "UV-2025-0007"}, {"KP 12/3", "KP_12_3"},  {"КП-Тест_1", "КП-Тест_1"},
        {"../../etc", "______etc"},       {"a\\b:c*d", "a_b_c_d"}, {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(_safe_number(QString::fromUtf8(input)), QString::fromUtf8(expected));
    }
}

// Numbers of any length give a file name every file system takes: cut, cleaned, the beginning still
// readable, and two long numbers that differ only at their ends still apart.
TEST(FormText, SafeNumbersOfAnyLength)
{
    const QString long_latin = QString(40000, QLatin1Char('7'));
    const QString long_cyrillic = QString::fromUtf8("Заказ-") + QString(200, QChar(0x0416));
    // Letters outside the basic plane take two UTF-16 units and four UTF-8 bytes each.
    const QString long_supplementary =
        QString::fromUcs4(U"UV-") + QString::fromUcs4(U"\U0001D400").repeated(100);
    // A number over the limit keeps 55 characters, then a tilde and eight more, 64 in total. In
    // the Cyrillic row the head is six characters of "Заказ-" plus 49 repeated letters. The row
    // outside the basic plane has no expected head because its beginning is checked separately
    // after the loop.
    const struct
    {
        const char* name;
        QString number;
        QString expected_head;
    } cases[] = {
        {"exactly at the limit", QString(64, QLatin1Char('A')), QString(64, QLatin1Char('A'))},
        {"one past the limit", QString(65, QLatin1Char('A')), QString(55, QLatin1Char('A'))},
        {"32767 characters", long_latin, QString(55, QLatin1Char('7'))},
        {"cyrillic", long_cyrillic, QString::fromUtf8("Заказ-") + QString(55, QChar(0x0416)).left(55 - 6)},
        {"outside the basic plane", long_supplementary, QString()},
        {"slashes and blanks", QString("UV 2026/") + long_latin,
         QString("UV_2026_") + QString(47, QLatin1Char('7'))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QString name = _safe_number(row.number);
        EXPECT_LE(name.size(), MAX_FILE_NAME_NUMBER);
        EXPECT_LE(name.toUtf8().size(), MAX_FILE_NAME_NUMBER_BYTES);
        // Whole characters only: the name survives a round trip through UTF-8.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
        if (!row.expected_head.isEmpty()) {
            EXPECT_TRUE(name.startsWith(row.expected_head)) << name.toStdString();
        }
        if (row.number.size() > MAX_FILE_NAME_NUMBER) {
            // The first tilde must sit nine places from the end, which fixes the length of the
            // closing part at eight characters.
            EXPECT_EQ(name.indexOf(QLatin1Char('~')), name.size() - 9) << name.toStdString();
        } else {
            EXPECT_EQ(name, row.number);
        }
    }
    EXPECT_TRUE(_safe_number(long_supplementary).startsWith(QString::fromUcs4(U"UV-\U0001D400")));
    // Both numbers share their first 40000 characters, far beyond the kept head, so the closing
    // part has to depend on the whole number.
    EXPECT_NE(_safe_number(long_latin + "1"), _safe_number(long_latin + "2"));
}

class FormFileTest : public test_support::DataRootTest
{
};

// The fault seen at the counter: the order was committed, then its form could not be written.
TEST_F(FormFileTest, FormOfAHugeNumberIsWritten)
{
    // The path is only computed by the first call; the file appears when _write_page runs, which
    // is where an overlong name would fail.
    const QString number = QString(32767, QLatin1Char('9'));
    const QString path = _default_order_path({{QStringLiteral("order_number"), number}});
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("blank_9999")));
    _write_page(path, QStringLiteral("<html></html>"));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

} // namespace
