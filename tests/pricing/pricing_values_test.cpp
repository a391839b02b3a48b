/*
 * Pins the small conversions the pricing code rests on: rounding and printing of money, reading
 * numbers, whole numbers and flags from loosely typed values, percent and size texts, and price
 * lookup. The fallbacks passed to the readers are numbers that no readable row produces, so a
 * fallback cannot be mistaken for a parsed zero.
 */
#include "pricing/pricing_values.h"
#include "tests/pricing/qt_printers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace pricing_engine;

TEST(PricingValues, MoneyRoundsTheHeldValueHalvesToEven)
{
    struct Case
    {
        const char* name;
        double value;
        double expected;
        const char* text;
    };
    // 2.675 has no exact binary form and sits slightly under the half, while 0.125 and 0.375 are
    // exact and so show the even rule. Negative amounts and NaN end as 0.
    const Case cases[] = {
        {"2.675 is held just below the half", 2.675, 2.67, "2.67"},
        {"exact half goes down to even", 0.125, 0.12, "0.12"},
        {"exact half goes up to even", 0.375, 0.38, "0.38"},
        {"whole amount", 1540.0, 1540.0, "1540.00"},
        {"no grouping", 1234567.891, 1234567.89, "1234567.89"},
        {"negative becomes zero", -5.0, 0.0, "0.00"},
        {"tiny negative becomes positive zero", -0.001, 0.0, "0.00"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0.0, "0.00"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const double money = _money(row.value);
        EXPECT_EQ(money, row.expected);
        // Needed beside the comparison above because -0.0 equals 0.0: -0.001 has to end as
        // positive zero.
        EXPECT_FALSE(std::signbit(money));
        EXPECT_EQ(_money_text(money), QString::fromLatin1(row.text));
    }
}

TEST(PricingValues, AmountTextsRoundWithoutTheMoneyFloor)
{
    // Unlike _money, the text function lets negative amounts through; the sign is dropped when the
    // result rounds to zero, so -0.001 prints 0.00.
    EXPECT_EQ(_money_text(1200), QStringLiteral("1200.00"));
    EXPECT_EQ(_money_text(0.125), QStringLiteral("0.12"));
    EXPECT_EQ(_money_text(-12.345), QStringLiteral("-12.35")); // -12.345 is held just beyond the half
    EXPECT_EQ(_money_text(-0.001), QStringLiteral("0.00"));
}

TEST(PricingValues, NumbersAreReadFromTextAndValues)
{
    struct Case
    {
        const char* name;
        QVariant value;
        double expected;
    };
    const double fallback = -7.0;
    // Qt's own parser accepts "inf" and "nan", so those rows hold the reader to finite numbers.
    // The comma counts as a decimal sign in bytes as well as in text.
    const Case cases[] = {
        {"comma as decimal sign", QStringLiteral("1,5"), 1.5},
        {"blanks around", QStringLiteral(" 2.5 "), 2.5},
        {"exponent", QStringLiteral("1e3"), 1000.0},
        {"zero text", QStringLiteral("0"), 0.0},
        {"letters", QStringLiteral("abc"), fallback},
        {"empty text", QString(), fallback},
        {"blank text", QStringLiteral("  "), fallback},
        {"missing", QVariant(), fallback},
        {"infinity text", QStringLiteral("inf"), fallback},
        {"not-a-number text", QStringLiteral("nan"), fallback},
        {"integer", QVariant(3), 3.0},
        {"64-bit integer", QVariant(qint64(5)), 5.0},
        {"double", QVariant(2.25), 2.25},
        {"bool", QVariant(true), 1.0},
        {"bytes", QVariant(QByteArray("4,75")), 4.75},
        {"list", QVariant(QVariantList{1}), fallback},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(_num(row.value, fallback), row.expected);
    }
}

TEST(PricingValues, WholeNumbersTruncateTowardZero)
{
    struct Case
    {
        const char* name;
        QVariant value;
        qint64 expected;
    };
    // The fraction is cut, not rounded: 7.99 gives 7 and -2.9 gives -2. 1e30 is far above the
    // qint64 limit of about 9.2e18, where a direct conversion would be undefined, so the fallback
    // 42 is returned.
    const Case cases[] = {
        {"2.9 text", QStringLiteral("2.9"), 2},
        {"comma text", QStringLiteral("1,9"), 1},
        {"negative", QStringLiteral("-2.9"), -2},
        {"double", QVariant(7.99), 7},
        {"zero", QStringLiteral("0"), 0},
        {"letters", QStringLiteral("abc"), 42},
        {"missing", QVariant(), 42},
        {"beyond any count", QStringLiteral("1e30"), 42},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(_int(row.value, 42), row.expected);
    }
}

TEST(PricingValues, PercentAndSizeTexts)
{
    // Whole percents print without decimals, others with two, an exact half going to the even
    // digit. Negative zero loses its sign.
    EXPECT_EQ(_format_pct(30.0), QStringLiteral("30"));
    EXPECT_EQ(_format_pct(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(_format_pct(0.125), QStringLiteral("0.12"));
    EXPECT_EQ(_format_pct(-0.0), QStringLiteral("0"));
    EXPECT_EQ(_format_pct(-10.0), QStringLiteral("-10"));

    // Six significant digits are kept: 999999 still fits, while 1234567 switches to an exponent.
    // Trailing zeros are dropped.
    EXPECT_EQ(_size_text(100), QStringLiteral("100"));
    EXPECT_EQ(_size_text(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(_size_text(33.333333), QStringLiteral("33.3333"));
    EXPECT_EQ(_size_text(999999), QStringLiteral("999999"));
    EXPECT_EQ(_size_text(1234567), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(_size_text(0.5), QStringLiteral("0.5"));
}

TEST(PricingValues, MissingPriceCountsAsZero)
{
    const PriceMap prices{{QStringLiteral("min_uv_dtf"), 700}};
    EXPECT_EQ(_price(prices, QStringLiteral("min_uv_dtf")), 700);
    // An unknown key gives 0 rather than an error, which lets an order be priced from a map
    // without minimums.
    EXPECT_EQ(_price(prices, QStringLiteral("no_such_rule")), 0);
}

TEST(PricingValues, FlagsFromStoredValuesAndText)
{
    EXPECT_TRUE(_flag(1));
    EXPECT_TRUE(_flag(QStringLiteral("1")));
    EXPECT_TRUE(_flag(true));
    // A word can count as set without being a number, yet "false" does not; "0,0" is read with its
    // comma as zero.
    EXPECT_TRUE(_flag(QStringLiteral("да")));
    EXPECT_FALSE(_flag(0));
    EXPECT_FALSE(_flag(QStringLiteral("0")));
    EXPECT_FALSE(_flag(QStringLiteral("0,0")));
    EXPECT_FALSE(_flag(QStringLiteral("false")));
    EXPECT_FALSE(_flag(QString()));
    EXPECT_FALSE(_flag(QVariant()));
}
