/*
 * Checks the conversions between values and the text a user sees or types. formatNumber,
 * formatDateTime, formatDate and formatTime render a value with a picture format, and numbers also
 * use the caller's decimal mark. parseDecimal, parseWholeNumber and the parseDisplay functions
 * read typed text back and return nullopt for text they refuse. Each table pairs an input with its
 * exact expected result, and the streamed text names the failing case.
 */
#include "platform/db/DisplayFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::db;

TEST(DisplayFormat, NumbersFollowTheFormatAndTheCallersDecimalMark)
{
    // The cases cover values that fall just below a half in binary (2.675, 1.005), a carry into a
    // new digit (9.9999 gives 10,00), an optional integer digit (#.000 shows 0.5 as ,500), text
    // after the number, sections split by semicolons for negative and zero values, and an empty
    // format that writes the shortest form.
    struct Case {
        double value;
        const char* format;
        // The decimal mark to write. The grouping comma in #,##0.00 becomes the other mark, which
        // gives 1.234.567,89 with a comma and 1,234,567.89 with a point.
        char separator;
        const char* shown;
    } cases[] = {
        {1234.5, "#0.00", ',', "1234,50"},
        {1234.5, "#0.00", '.', "1234.50"},
        {2.675, "#0.00", ',', "2,68"},  // half away from zero on the decimal value, not the binary one
        {-2.675, "#0.00", ',', "-2,68"},
        {1.005, "#0.00", ',', "1,01"},
        {0.1 + 0.2, "#0.00", ',', "0,30"},
        {0, "#0.00", ',', "0,00"},
        {-0.001, "#0.00", ',', "0,00"},  // no "-0,00"
        {12.34567, "#0.0000", ',', "12,3457"},
        {0.5, "#.000", ',', ",500"},
        {12.3456, "#.000", ',', "12,346"},
        {7, "#0.000", ',', "7,000"},
        {9.9999, "#0.00", ',', "10,00"},
        {1234567.891, "#,##0.00", ',', "1.234.567,89"},
        {1234567.891, "#,##0.00", '.', "1,234,567.89"},
        {42, "#0", ',', "42"},
        {42.5, "#0", ',', "43"},
        {5, "#0.00 €", ',', "5,00 €"},
        {-5, "#0.00;(#0.00)", ',', "(5,00)"},
        {0, "#0.00;-#0.00;'cero'", ',', "cero"},
        {1e20, "#0", ',', "100000000000000000000"},
        {1.5, "", ',', "1,5"},
        {0.1 + 0.2, "", ',', "0,3"},
        {-3, "", '.', "-3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.format, c.separator), c.shown) << c.value << " " << c.format;
    // NaN has no text and shows as empty instead of throwing.
    EXPECT_EQ(formatNumber(std::nan(""), "#0.00", ','), "");
}

TEST(DisplayFormat, DatesAndTimes)
{
    // After hh, mm means minutes (09:07), and elsewhere it means the month, while nn always means
    // minutes. dd and hh pad to two digits where d and m do not, and quoted text such as día is
    // copied as written.
    const DateTime moment{{2026, 1, 5}, {9, 7, 3}};
    struct Case {
        const char* format;
        const char* shown;
    } cases[] = {
        {"dd/mm/yy", "05/01/26"},     {"dd/mm/yyyy", "05/01/2026"}, {"d/m/yyyy", "5/1/2026"},
        {"yyyy-mm-dd", "2026-01-05"}, {"hh:nn:ss", "09:07:03"},     {"dd/mm/yy hh:mm", "05/01/26 09:07"},
        {"'día' d", "día 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDateTime(moment, c.format), c.shown) << c.format;
    EXPECT_EQ(formatDate({1999, 12, 31}, "dd/mm/yy"), "31/12/99");
    EXPECT_EQ(formatDate({}, "dd/mm/yy"), "");  // the database's "no date"
    // Hours do not wrap at 24, so 125 hours show as 125:00.
    EXPECT_EQ(formatTime({125, 0, 0}, "hh:nn"), "125:00");
}

TEST(DisplayFormat, TypedNumbersWithEitherDecimalMark)
{
    struct Case {
        const char* typed;
        // A lone mark of either kind is the decimal one. When both kinds appear, the last is
        // decimal and each earlier group must have three digits, so 1.23,4 and 1,5.3 are refused,
        // and so is 1,2,3. Spaces around the number, a sign and an exponent are accepted, but inf,
        // nan, hex and inner spaces are not.
        std::optional<double> read;
    } cases[] = {
        {"1,5", 1.5},         {"1.5", 1.5},           {" -2,25 ", -2.25},     {"+3", 3.0},
        {"1.234,5", 1234.5},  {"1,234.5", 1234.5},    {"1.234.567,8", 1234567.8},
        {",5", 0.5},          {"0.0", 0.0},           {"1e3", 1000.0},        {"12", 12.0},
        {"", std::nullopt},   {"abc", std::nullopt},  {"1,2,3", std::nullopt}, {"1.23,4", std::nullopt},
        {"1,5.3", std::nullopt}, {"12,34.567,8", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1 5", std::nullopt}, {"-", std::nullopt},  {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDecimal(c.typed), c.read) << '"' << c.typed << '"';

    EXPECT_EQ(parseWholeNumber(" 42 "), 42);
    EXPECT_EQ(parseWholeNumber("-7"), -7);
    // Whole numbers refuse any decimal mark, and a value out of range gives nullopt instead of
    // wrapping.
    EXPECT_EQ(parseWholeNumber("1.5"), std::nullopt);
    EXPECT_EQ(parseWholeNumber("1,0"), std::nullopt);
    EXPECT_EQ(parseWholeNumber("99999999999999999999"), std::nullopt);
}

TEST(DisplayFormat, TypedDates)
{
    struct Case {
        const char* typed;
        // Two-digit years pivot, so 69 reads as 2069 and 70 as 1970. Impossible days, all-zero
        // dates, three-digit years, a missing year and trailing text are refused.
        std::optional<Date> read;
    } cases[] = {
        {"05/01/26", Date{2026, 1, 5}},   {"5/1/2026", Date{2026, 1, 5}},   {"05-01-2026", Date{2026, 1, 5}},
        {"2026-01-05", Date{2026, 1, 5}}, {"31/12/69", Date{2069, 12, 31}}, {"01/01/70", Date{1970, 1, 1}},
        {"29/02/2024", Date{2024, 2, 29}}, {"29/02/2026", std::nullopt},    {"31/04/2026", std::nullopt},
        {"00/00/00", std::nullopt},       {"5/1/202", std::nullopt},        {"5/1", std::nullopt},
        {"05/01/26x", std::nullopt},      {"2026-13-01", std::nullopt},     {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDisplayDate(c.typed), c.read) << '"' << c.typed << '"';

    EXPECT_EQ(parseDisplayDateTime("05/01/2026 10:30"), (DateTime{{2026, 1, 5}, {10, 30, 0}}));
    EXPECT_EQ(parseDisplayDateTime("2026-01-05 10:30:15"), (DateTime{{2026, 1, 5}, {10, 30, 15}}));
    // Hour 25 is refused here, although formatTime writes hours past 24.
    EXPECT_EQ(parseDisplayDateTime("05/01/2026 25:00"), std::nullopt);
    EXPECT_EQ(parseDisplayTime("7:05"), (Time{7, 5, 0}));
    EXPECT_EQ(parseDisplayTime("7:65"), std::nullopt);
    // Text made only of separators and spaces or underscores counts as blank, and a single digit
    // makes it not blank.
    EXPECT_TRUE(isBlankDateText("  /  /  "));
    EXPECT_TRUE(isBlankDateText("__/__/__"));
    EXPECT_FALSE(isBlankDateText("1 /  /  "));
}
