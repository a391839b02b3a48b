/*
 * Checks the small rules behind the input forms by calling them directly with tables of inputs and
 * expected results: reading and showing dates and numbers, box widths, clipboard keys, font sizes
 * and wheel steps. No window is opened. Only the date tests share state, a replaced clock that is
 * set before each of them and cleared after it.
 */
#include "app/adaptive_fonts.h"
#include "app/clipboard_bindings.h"
#include "app/widgets/form_helpers.h"
#include "app/widgets/form_values.h"
#include "base/clock.h"
#include "tests/test_support/qstring_printer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using app::ClipboardAction;

class FixedToday : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Text that is no date falls back to today, so today has to be a known day for the
        // fallback to be compared.
        app_clock::set_now_function([] { return QDateTime(QDate(2026, 12, 20), QTime(10, 0)); });
    }
    void TearDown() override { app_clock::set_now_function({}); }
};

TEST_F(FixedToday, DateInputForms)
{
    struct Case
    {
        QString text;
        QString normalized; // empty: rejected
    };
    // Day and month may have one digit, but the year needs exactly four. The year may come first
    // only with dashes, and the two separators must match. The day must exist: 29 February passes
    // in 2028, a leap year, and fails in 2026.
    const Case cases[] = {
        {"27-06-2026", "27-06-2026"},
        {"1-2-2026", "01-02-2026"},
        {"2026-06-27", "27-06-2026"},
        {"2026-6-7", "07-06-2026"},
        {"27.06.2026", "27-06-2026"},
        {"27/06/2026", "27-06-2026"},
        {"  5.3.2026 ", "05-03-2026"},
        {"29-02-2028", "29-02-2028"},
        {"27-06-26", ""},
        {"31-02-2026", ""},
        {"29-02-2026", ""},
        {"00-01-2026", ""},
        {"27-13-2026", ""},
        {"27-06-02026", ""},
        {"27 06 2026", ""},
        {"2026/06/27", ""},
        {"27-06.2026", ""},
        {"завтра", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        // The three functions treat a bad date differently: normalizing throws, display returns
        // the trimmed text as it was, and conversion to a date gives today.
        if (row.normalized.isEmpty()) {
            EXPECT_THROW(app::_normalize_date_input(row.text), app::DateInputError);
            EXPECT_EQ(app::_format_date_for_display(row.text), row.text.trimmed());
            EXPECT_EQ(app::_date_from_text(row.text), QDate(2026, 12, 20));
        } else {
            EXPECT_EQ(app::_normalize_date_input(row.text), row.normalized);
            EXPECT_EQ(app::_format_date_for_display(row.text), row.normalized);
            EXPECT_EQ(app::_date_for_input(app::_date_from_text(row.text)), row.normalized);
        }
    }
}

TEST_F(FixedToday, EmptyDates)
{
    EXPECT_EQ(app::_normalize_date_input("  ", true), "");
    try {
        app::_normalize_date_input("");
        FAIL() << "an empty order date must be rejected";
    } catch (const app::DateInputError& error) {
        EXPECT_STREQ(error.what(), "Введите дату в формате dd-mm-yyyy, например 27-06-2026.");
    }
    EXPECT_EQ(app::_format_date_for_display(QVariant()), "");
    EXPECT_EQ(app::_format_date_for_display(" "), "");
    EXPECT_EQ(app::_date_from_text(""), QDate(2026, 12, 20));
    EXPECT_EQ(app::_date_for_input(QDate(2026, 6, 7)), "07-06-2026");
}

TEST(NumberText, StoredNumbersComeBackUnchanged)
{
    // Whole numbers get no decimals and fractions at least two, but longer fractions are kept:
    // 12.5 becomes 12.50 while 12.345 stays. Rounding here would change the stored number on a
    // re-save.
    const std::pair<double, QString> formatted[] = {
        {12345.67, "12345.67"}, {1234567.0, "1234567"},          {12.5, "12.50"},
        {12.345, "12.345"},     {33.333333, "33.333333"},        {0.1, "0.10"},
        {-30.0, "-30"},         {1e20, "100000000000000000000"}, {0.000125, "0.000125"},
    };
    for (const auto& [value, text] : formatted) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(app::_format_stored_number(value), text);
        EXPECT_EQ(app::_number_from_var(text), value) << "a re-save stores the same value";
    }
}

TEST(NumberText, FormatAndRead)
{
    // Unlike the stored form, this one rounds to two places. Whether a number is whole is decided
    // before rounding, so 2.999 gives 3.00 and not 3. Negative zero loses its sign.
    const std::pair<double, QString> formatted[] = {
        {3.0, "3"},
        {2.5, "2.50"},
        {12.0, "12"},
        {0.0, "0"},
        {-0.0, "0"},
        {-4.0, "-4"},
        {1234567.891, "1234567.89"},
        {2.999, "3.00"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : formatted) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(app::_format_number_for_input(value), text);
    }

    struct Read
    {
        QString text;
        double expected;
    };
    const Read read[] = {
        {"1,5", 1.5},     {"1.5", 1.5}, {" 42 ", 42.0}, {"", 7.0},       {"abc", 7.0}, {"1,2,3", 7.0},
        {"-3,25", -3.25}, {"nan", 7.0}, {"inf", 7.0},   {"1e3", 1000.0}, {"   ", 7.0},
    };
    for (const Read& row : read) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(app::_number_from_var(row.text, 7.0), row.expected);
    }
    EXPECT_EQ(app::_number_from_var(QString()), 0.0);
}

TEST(ComboboxWidth, LongestPlusTwoWithinLimits)
{
    struct Case
    {
        int longest;
        int max_width;
        int expected;
    };
    // The width is the longest text plus 2, at least 18 and at most max_width: 3 gives 5, raised
    // to 18; 17 gives 19; 50 gives 52, cut to 36 or 34.
    const Case cases[] = {{3, 36, 18},  {16, 36, 18}, {17, 36, 19}, {20, 36, 22},
                          {34, 36, 36}, {50, 36, 36}, {50, 34, 34}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.longest);
        const QStringList values = {"а", QString(row.longest, QChar(0x0436)), "бб"};
        EXPECT_EQ(app::_combobox_width_chars(values, row.max_width), row.expected);
    }
    EXPECT_EQ(app::_combobox_width_chars({}), std::nullopt);
}

TEST(ClipboardKeys, ActionFromKey)
{
    struct Case
    {
        const char* name;
        QString keysym;
        QString character;
        int keycode;
        ClipboardAction expected;
    };
    // The character decides first, then the key name, then the key code. So м with the name
    // cyrillic_es pastes, and ω with code 86 pastes by its key. A Latin key name has to stop the
    // code check, or code 86 would make the plain v paste here as well as in Qt.
    const Case cases[] = {
        {"м pastes", "cyrillic_em", "м", 86, ClipboardAction::Paste},
        {"с copies", "cyrillic_es", "с", 67, ClipboardAction::Copy},
        {"ч cuts", "cyrillic_che", "ч", 88, ClipboardAction::Cut},
        {"ф selects all", "cyrillic_ef", "ф", 65, ClipboardAction::SelectAll},
        {"capital letter is case-folded", "cyrillic_em", "М", 0, ClipboardAction::Paste},
        {"character decides before the key name", "cyrillic_es", "м", 0, ClipboardAction::Paste},
        {"key name without character", "Cyrillic_CHE", "", 0, ClipboardAction::Cut},
        {"key name alone", "cyrillic_ef", "", 0, ClipboardAction::SelectAll},
        {"physical V key on another layout", "greek_omega", "ω", 86, ClipboardAction::Paste},
        {"physical C key", "", "", 67, ClipboardAction::Copy},
        {"physical X key", "", "", 88, ClipboardAction::Cut},
        {"physical A key", "", "", 65, ClipboardAction::SelectAll},
        {"Latin v is left to Qt", "v", "\x16", 86, ClipboardAction::None},
        {"Latin A is left to Qt", "A", "\x01", 65, ClipboardAction::None},
        {"other key", "s", "\x13", 83, ClipboardAction::None},
        {"other Cyrillic letter", "cyrillic_ka", "к", 0, ClipboardAction::None},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(app::_clipboard_action_from_key(row.keysym, row.character, row.keycode), row.expected);
    }
}

TEST(ClipboardKeys, KeyNamesAndPhysicalKeys)
{
    // 0x0424 and 0x0444 are the capital and small form of one letter and share a name. 0x0401 lies
    // outside the continuous Unicode run 0x0410 to 0x042F of the other capitals.
    const std::pair<int, QString> names[] = {
        {Qt::Key_V, "v"},         {Qt::Key_A, "a"},        {0x041C, "cyrillic_em"}, {0x0421, "cyrillic_es"},
        {0x0427, "cyrillic_che"}, {0x0424, "cyrillic_ef"}, {0x0444, "cyrillic_ef"}, {0x0401, "cyrillic_io"},
        {0x042F, "cyrillic_ya"},  {Qt::Key_Insert, "ins"},
    };
    for (const auto& [key, name] : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(app::_keysym_for_key(key), name);
    }

    struct Physical
    {
        const char* platform;
        quint32 scan_code;
        quint32 virtual_key;
        int expected;
    };
    // On windows the virtual key is the answer; on xcb and wayland the scan code is mapped, 55 to
    // 86 for example, and the virtual key is ignored. An unmapped scan code or another platform
    // gives 0, even when a number happens to be 86.
    const Physical physical[] = {
        {"windows", 47, 86, 86}, {"xcb", 55, 0x6cd, 86}, {"xcb", 54, 0x6d3, 67}, {"xcb", 53, 0, 88},
        {"xcb", 38, 0, 65},      {"xcb", 86, 0, 0},      {"wayland", 55, 0, 86}, {"offscreen", 55, 86, 0},
    };
    for (const Physical& row : physical) {
        SCOPED_TRACE(std::string(row.platform) + " " + std::to_string(row.scan_code));
        EXPECT_EQ(app::_virtual_key_code(row.platform, row.scan_code, row.virtual_key), row.expected);
    }
}

TEST(AdaptiveFonts, WidthBandsAndFloor)
{
    const std::pair<int, int> bands[] = {{980, -2}, {1049, -2}, {1050, -1}, {1139, -1}, {1140, 0}, {1920, 0}};
    for (const auto& [width, delta] : bands) {
        SCOPED_TRACE(width);
        EXPECT_EQ(app::_font_delta_for_width(width), delta);
    }
    // 9 - 2 would be 7, but sizes stop at 8.
    EXPECT_EQ(app::_adapted_font_size(9, -2), 8);
    EXPECT_EQ(app::_adapted_font_size(10, -1), 9);
    for (const int delta : {-2, -1, 0}) {
        EXPECT_EQ(app::_adapted_font_size(8, delta), 8);
    }
}

TEST(WheelRules, PanelAndTable)
{
    // Units are the negated delta divided by 120, with the fraction dropped: -250 gives 2 and -119
    // gives 0.
    const std::pair<int, int> panel[] = {{-120, 1}, {120, -1}, {-360, 3}, {-119, 0}, {60, 0}, {-250, 2}};
    for (const auto& [delta, units] : panel) {
        SCOPED_TRACE(delta);
        EXPECT_EQ(app::_panel_wheel_units(delta), units);
    }
    // Tables differ in small turns: a delta under 120 still moves one row in its direction, so -30
    // gives 1.
    const std::pair<int, int> table[] = {{-120, 1}, {120, -1}, {-360, 3}, {-30, 1}, {30, -1}, {-250, 2}};
    for (const auto& [delta, rows] : table) {
        SCOPED_TRACE(delta);
        EXPECT_EQ(app::_table_wheel_rows(delta), rows);
    }
}

} // namespace
